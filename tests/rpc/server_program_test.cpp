// The retorno-server program itself: init a database, serve it, log in, stop on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/net/net_connection.h"
#include "services/version.h"
#include "tests/rpc/raw_http.h"

namespace {

namespace fs = std::filesystem;

// Drives the built executable from outside, through its arguments, environment, output and exit
// code. Run waits for a command to finish, while Serve leaves a server running and learns its port
// from the first line it prints; Stop must then end that process. Each test has a scratch folder
// holding its database and settings, and most tests run init first because serve needs an existing
// schema. Settings passed through the environment reach the child processes by inheritance.
class ServerProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("server_program_" + std::to_string(::getpid()));
        fs::create_directories(dir / "cfg");
        // This only names the file. It does not exist until a test runs init or writes it, and
        // some tests depend on that.
        database = "sqlite:" + (dir / "retorno.db").string();
        ::setenv("XDG_CONFIG_HOME", (dir / "cfg").c_str(), 1);  // no settings file of the user
        ::setenv("RETORNO_DEMO_PASSWORD", "demo-senha-42", 1);
    }
    // The environment belongs to the whole test process, so a listen address left behind would
    // change where servers in later tests start.
    void TearDown() override {
        ::unsetenv("RETORNO_SERVER_LISTEN");
        ::unsetenv("RETORNO_SERVER_PORT");
        fs::remove_all(dir);
    }

    // Runs the program to its end, stopped after `seconds`; gives its exit code (124 when
    // it was stopped) and what it printed.
    std::pair<int, std::string> Run(const std::string& args, int seconds = 60) {
        // timeout sends SIGTERM when the time is up and SIGKILL 5 seconds later if the program is
        // still there. The arguments pass through the shell unquoted, so a space separates them.
        // Standard error is merged into the output, because the tests look for messages in one
        // string.
        std::string command = "timeout -k 5 " + std::to_string(seconds) + " " +
                              std::string(RETORNO_SERVER_PROGRAM) + " " + args + " 2>&1";
        FILE* p = ::popen(command.c_str(), "r");
        std::string out;
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        // The output has been read to its end by now, so the child cannot be stuck on a full pipe
        // while this waits for it.
        int status = ::pclose(p);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }

    // Starts `serve` on the address (none: where the settings say); gives its process and
    // the port it printed.
    std::pair<pid_t, int> Serve(const std::string& listen) {
        // The child's standard output becomes the write end of this pipe, and the parent reads the
        // announced port from the other end.
        int out[2];
        EXPECT_EQ(::pipe(out), 0);
        pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            // The vector holds bare pointers into strings that outlive the execv call. The null
            // added at the end is the terminator execv requires.
            std::vector<const char*> args = {RETORNO_SERVER_PROGRAM, "serve",       "--database",
                                             database.c_str(),       "--log-level", "error"};
            if (!listen.empty()) args.insert(args.end(), {"--listen", listen.c_str()});
            args.push_back(nullptr);
            ::execv(RETORNO_SERVER_PROGRAM, const_cast<char* const*>(args.data()));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has closed its own write end, so a child that dies without printing ends the
        // read instead of blocking it. The line is then empty, the expectation fails and the port
        // comes back as 0. Reading a byte at a time stops exactly at the newline, with the server
        // still running.
        std::string line;
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        EXPECT_EQ(line.rfind("retorno-server: escutando em 127.0.0.1:", 0), 0u) << line;
        const std::size_t colon = line.rfind(':');
        return {pid, colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1)};
    }
    // Stops a server with SIGTERM; gives its exit code.
    static int Stop(pid_t pid) {
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A process killed by the signal itself gives -1, so an expected 0 proves that the server
        // caught SIGTERM and ended normally.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path dir;
    std::string database;
};

// Port 0 asks the system for a free port, so the test needs no fixed one and takes the real number
// from what Serve returns.
TEST_F(ServerProgramTest, InitThenServeAnswersALoginAndStopsOnSigterm) {
    auto [initCode, initOut] = Run("init --demo --database " + database);
    ASSERT_EQ(initCode, 0) << initOut;
    EXPECT_NE(initOut.find("dados de demonstração carregados"), std::string::npos) << initOut;

    auto [pid, port] = Serve("127.0.0.1:0");
    ASSERT_GT(port, 0);

    svc::TNetConnection net("netRetornoCNAB");
    net.Host = "127.0.0.1";
    net.Port = port;
    svc::TLoginContext context = net.Login("DEMO", "demo-senha-42");
    EXPECT_EQ(context.Companies, std::vector<std::string>{"01"});
    EXPECT_TRUE(net.Connected());
    EXPECT_THROW(svc::TNetConnection().Login("DEMO", "errada"), svc::EServerError);

    net.Disconnect();  // an open keep-alive connection would hold the stop back a while
    EXPECT_EQ(Stop(pid), 0);
}

TEST_F(ServerProgramTest, APortAnotherServerListensOnRefusesTheStart) {
    auto [initCode, initOut] = Run("init --demo --database " + database);
    ASSERT_EQ(initCode, 0) << initOut;
    auto [pid, port] = Serve("127.0.0.1:0");
    ASSERT_GT(port, 0);
    const std::string address = "127.0.0.1:" + std::to_string(port);

    // The first server still holds the port here. Should the second one start after all, the 20
    // second limit ends it and the exit code is no longer 1.
    auto [code, out] = Run("serve --database " + database + " --listen " + address, 20);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("não foi possível escutar em " + address + ": a porta está ocupada"),
              std::string::npos)
        << out;
    EXPECT_EQ(Stop(pid), 0);
}

// Without --listen, server.listen says where; a port in it beats server.port, and a value
// that names no address stops the start before anything listens.
TEST_F(ServerProgramTest, ListensWhereTheSettingSays) {
    auto [initCode, initOut] = Run("init --demo --database " + database);
    ASSERT_EQ(initCode, 0) << initOut;
    // In the first row the 0 inside the address must win over server.port, or the server would try
    // port 1. In the second the address has no port, so the 0 comes from server.port. Both end on
    // a port the system picks, hence the check for more than 1.
    const struct {
        const char* listen;
        const char* port;
    } served[] = {{"127.0.0.1:0", "1"}, {"127.0.0.1", "0"}};
    for (const auto& c : served) {
        SCOPED_TRACE(c.listen);
        ::setenv("RETORNO_SERVER_LISTEN", c.listen, 1);
        ::setenv("RETORNO_SERVER_PORT", c.port, 1);
        auto [pid, port] = Serve("");
        EXPECT_GT(port, 1);
        // Without a usable port the login is skipped, but the process is still stopped below.
        if (port > 1) {
            svc::TNetConnection net("netRetornoCNAB");
            net.Host = "127.0.0.1";
            net.Port = port;
            EXPECT_EQ(net.Login("DEMO", "demo-senha-42").Companies, std::vector<std::string>{"01"});
            net.Disconnect();
        }
        EXPECT_EQ(Stop(pid), 0);
    }
    ::unsetenv("RETORNO_SERVER_PORT");

    // One port is above 65535, one address is made of colons with no clear port, and one port is
    // not a number. Exit code 2 marks a bad setting, where the occupied port above gave 1.
    for (const char* bad : {"127.0.0.1:99999", "::1", "127.0.0.1:porta"}) {
        SCOPED_TRACE(bad);
        ::setenv("RETORNO_SERVER_LISTEN", bad, 1);
        auto [code, out] = Run("serve --database " + database, 20);
        EXPECT_EQ(code, 2) << out;
        EXPECT_NE(out.find("variável de ambiente RETORNO_SERVER_LISTEN: server.listen deve ser um "
                           "endereço ou ENDEREÇO:PORTA"),
                  std::string::npos)
            << out;
    }
}

// GET /health needs no login and is answered from the headers: the body announced here is
// never sent. The database stops answering while its file holds no database.
TEST_F(ServerProgramTest, HealthGivesTheVersionAndWhetherTheDatabaseAnswers) {
    auto [initCode, initOut] = Run("init --demo --database " + database);
    ASSERT_EQ(initCode, 0) << initOut;
    auto [pid, port] = Serve("127.0.0.1:0");
    ASSERT_GT(port, 0);
    // Every probe opens its own connection, since the body it announces never follows and the
    // connection could not carry another request.
    auto health = [port] {
        retorno_server::rpc::testing::RawHttp http(port);
        EXPECT_TRUE(
            http.Send("GET /health HTTP/1.1\r\nHost: x\r\nContent-Length: 1048576\r\n\r\n"));
        return http.Read(std::chrono::seconds(30));
    };

    // The file is overwritten in place under the running server, after its bytes are saved, to
    // make the database fail without a restart.
    const fs::path file = dir / "retorno.db";
    std::string saved;
    {
        std::ifstream in(file, std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The temporary stream closes at the end of the statement, so the 8192 bytes are in the file
    // before the probe is sent.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    auto answer = health();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    // The whole object is compared, so an extra member in this answer, which needs no login, would
    // fail the test.
    EXPECT_EQ(nlohmann::json::parse(answer->body),
              (nlohmann::json{{"version", svc::kVersion}, {"database", false}}));

    // Putting the saved bytes back must be enough for the same process to report a working
    // database again.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << saved;
    answer = health();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer->body),
              (nlohmann::json{{"version", svc::kVersion}, {"database", true}}));
    EXPECT_EQ(Stop(pid), 0);
}

// The program speaks Portuguese, its parser included, and --help and --version answer
// past a broken settings file that stops every command (exit 2) unless --config names
// another.
TEST_F(ServerProgramTest, SpeaksPortugueseAndAnswersHelpPastABrokenSettingsFile) {
    fs::create_directories(dir / "cfg" / "retorno");
    std::ofstream(dir / "cfg" / "retorno" / "retorno.conf") << "database.url\n";
    std::ofstream(dir / "outro.conf") << "database.url = " << database << "\n";
    // The last two rows are a pair: naming the database on the command line does not get past the
    // broken file, while --config replaces that file and init succeeds.
    const struct {
        std::string args;
        int exitCode;
        std::string says;
    } cases[] = {
        {"--version", 0, std::string("retorno-server ") + svc::kVersion},
        {"--help", 0, "Uso: retorno-server [OPÇÕES] COMANDO"},
        {"serve --help", 0, "Endereço em que o servidor de aplicação escuta"},
        {"carregar --help", 0, "ocorrencias-banco"},
        {"operador --help", 0, "Comandos:\n  incluir"},
        {"", 2, "informe um comando: init, serve, operador, carregar ou exportar"},
        {"operador", 2, "informe um comando: incluir, alterar, senha, desativar, ativar ou listar"},
        {"init --sobra", 2, "argumento não esperado: --sobra"},
        {"init --database " + database, 2, "retorno.conf:1: esperado \"chave = valor\""},
        {"init --config " + (dir / "outro.conf").string(), 0, "esquema na versão"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto [code, out] = Run(c.args);
        EXPECT_EQ(code, c.exitCode) << out;
        EXPECT_NE(out.find(c.says), std::string::npos) << out;
        // These words would show up if a text of the argument parser were left untranslated. They
        // are searched for in every case, errors as well as help.
        for (const char* english : {"Usage", "Options", "Subcommands", "required", "Run with",
                                    "print the version", "schema version"})
            EXPECT_EQ(out.find(english), std::string::npos) << english << "\n" << out;
    }
}

// A folder that does not exist is named, and not created by trying.
TEST_F(ServerProgramTest, InitAndServeNameAFolderThatDoesNotExist) {
    // Two levels are missing, so the check after the loop looks at the upper one: creating even
    // part of the path would fail it.
    const fs::path folder = dir / "nao-existe" / "dados";
    for (const char* command : {"init", "serve"}) {
        auto [code, out] =
            Run(std::string(command) + " --database sqlite:" + (folder / "retorno.db").string());
        EXPECT_EQ(code, 1) << command;
        EXPECT_NE(out.find("a pasta " + folder.string() + " não existe"), std::string::npos)
            << command << ": " << out;
    }
    EXPECT_FALSE(fs::exists(dir / "nao-existe"));
}

TEST_F(ServerProgramTest, RefusesWhatItCannotUse) {
    auto [code, out] = Run("serve --database " + database + " --listen 127.0.0.1:99999");
    EXPECT_NE(code, 0);
    EXPECT_NE(out.find("--listen"), std::string::npos) << out;

    // A certificate without a key is refused for the missing half, so the path need not exist.
    std::tie(code, out) = Run("serve --database " + database + " --tls-cert /none.pem");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("o TLS exige o certificado e a sua chave privada"), std::string::npos)
        << out;

    // This test never runs init, so the file is absent. The order of the next steps matters: first
    // no file, then an empty one.
    std::tie(code, out) = Run("serve --database " + database);  // no such file
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("Não foi possível abrir o banco de dados SQLite"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir / "retorno.db"));  // and not created by trying
    // SQLite opens a file of zero bytes as an empty database, so the start gets past opening and
    // stops at the missing tables.
    std::ofstream(dir / "retorno.db").close();     // a database without the schema
    std::tie(code, out) = Run("serve --database " + database);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("não tem o esquema de contas a receber: rode antes retorno-server init"),
              std::string::npos)
        << out;

    // The settings file is written and given its mode first, then moved to the folder where the
    // program looks. A rename keeps the mode, so others can still read it there, which is what
    // init must refuse with the chmod advice.
    std::ofstream(dir / "cfg" / "retorno.conf") << "database.url = postgresql://u:segredo@h/db\n";
    fs::permissions(dir / "cfg" / "retorno.conf", fs::perms::owner_read | fs::perms::others_read);
    fs::create_directories(dir / "cfg" / "retorno");
    fs::rename(dir / "cfg" / "retorno.conf", dir / "cfg" / "retorno" / "retorno.conf");
    std::tie(code, out) = Run("init");
    EXPECT_EQ(code, 2);
    EXPECT_NE(out.find("chmod 600"), std::string::npos) << out;
    // The refusal must not print the password held in the database URL.
    EXPECT_EQ(out.find("segredo"), std::string::npos);
}

}  // namespace

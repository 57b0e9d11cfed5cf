// `retorno importar` as a scheduled job runs it: on a fresh machine (the server in the
// process, the embedded database created with the demo data), and against a running
// server it logs in to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "server/core/server_core.h"
#include "server/storage/init_database.h"
#include "services/db/database.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tools/brasil_lines.h"
#include "tools/itau_demo.h"
#include "tools/itau_lines.h"

namespace importflow {
namespace {

using testsupport::ProcessResult;
using testsupport::RunProcess;

// Runs the command line program as a child process, with its data and settings directories inside
// the case's own temporary directory. The child inherits the environment set here, and the tests
// judge it by exit code, output and what it left in the database.
class CliImport : public ::testing::Test {
  protected:
    // Must run before the first child starts. The two RETORNO_ variables are removed because a
    // value from the caller's shell, or from an earlier case in this process, would send the run
    // to another database or settings file.
    void SetUp() override {
        ::setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir.Path() / "config").c_str(), 1);
        ::unsetenv("RETORNO_DATABASE_URL");
        ::unsetenv("RETORNO_CONFIG");
    }
    // Takes the arguments without the program name, which is put in front of them here.
    ProcessResult Retorno(std::vector<std::string> args) {
        args.insert(args.begin(), RETORNO_CLI);
        return RunProcess(args);
    }
    // Makes the return file with the program itself. The check is an EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    std::string Demo() {
        const std::string path = dir.File("CN140325.RET").string();
        ProcessResult made = Retorno({"gerar-demo", "--banco", "341", path});
        EXPECT_EQ(made.exitCode, 0) << made.output;
        return path;
    }
    // Where the program puts its default database under the XDG_DATA_HOME of SetUp; the two have
    // to agree.
    std::string Embedded() const {
        return (dir.Path() / "data" / "retorno" / "retorno.db").string();
    }
    // Opens its own connection for each query and returns the first value as text, so counts are
    // compared with strings such as "4". No value reads as "".
    std::string DbText(const std::string& file, const std::string& sql) {
        auto db = svc::db::Open("sqlite:" + file);
        return db->QueryText(sql).value_or("");
    }

    testsupport::TempDir dir{"retorno-cli-import"};
};

TEST_F(CliImport, FreshMachineImportsTheDemoFileOnTheEmbeddedDatabase) {
    const std::string file = Demo();
    // Making the demo file must not create the database, or the creation message expected below
    // would not come from the import.
    ASSERT_FALSE(std::filesystem::exists(Embedded()));
    ProcessResult run =
        Retorno({"importar", "--banco", "341", "--empresa", "1", file, "--log", "--confirmar"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("banco de demonstração criado em " + Embedded()), std::string::npos);
    EXPECT_NE(run.output.find("O arquivo CNAB foi importado com sucesso"), std::string::npos);
    EXPECT_NE(run.output.find("Resumo: 8 boletos lidos, 7 aceitos, 4 baixados, 3 ocorrências"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("0009   Boleto não encontrado no sistema"), std::string::npos);
    // Counts the .cds files that --log leaves beside the return file. The iterator does not
    // descend, so files in the data directory are not counted.
    int logs = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        logs += entry.path().extension() == ".cds";
    EXPECT_EQ(logs, 2);
    // The rows settled in the database match the "4 baixados" of the summary.
    EXPECT_EQ(DbText(Embedded(), "SELECT COUNT(*) FROM BOLETOREC WHERE IDSITUCNABR = '90'"), "4");
    // The return is recorded under the full path given on the command line.
    EXPECT_EQ(DbText(Embedded(), "SELECT DSARQCNABREC FROM CNABREC"), file);

    // --resumo: the summary and nothing else on standard output.
    ProcessResult resumo =
        RunProcess({"/bin/sh", "-c",
                    std::string(RETORNO_CLI) + " importar --banco 341 --empresa 1 --resumo " +
                        file + " 2>/dev/null"});
    // The shell drops standard error, so the output holds standard output alone. The rfind from
    // position 0 below means "starts with", and the count is "0 aceitos" because the file was
    // imported above.
    EXPECT_EQ(resumo.exitCode, 0) << resumo.output;
    EXPECT_EQ(resumo.output.rfind("Resumo: 8 boletos lidos, 0 aceitos", 0), 0u) << resumo.output;
    EXPECT_EQ(resumo.output.find("Boletos:"), std::string::npos) << resumo.output;

    // Once imported, the same content is refused line by line and nothing more is settled.
    ProcessResult again = Retorno({"importar", "--banco", "341", "--empresa", "01", file});
    // Without --confirmar a refused repeat still exits 0; with it the same repeat exits 3, as a
    // later test shows.
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("já foi importado"), std::string::npos);
    EXPECT_NE(again.output.find("0 aceitos, 0 baixados"), std::string::npos);
}

// Every case here exits 1 and names its reason: an unsupported bank, a missing path, a folder, a
// company closed to the operator, a file of another layout, and a remittance.
TEST_F(CliImport, FilesThatCannotBeImportedFailTheRunAndSayWhy) {
    const std::string file = Demo();
    const std::string cnab240 = dir.File("BRASIL.RET").string();
    cnabgen::WriteFile(cnab240,
                       cnabgen::File({cnabgen::BrasilFileHeader(), cnabgen::BrasilBatchHeader(),
                                      cnabgen::BrasilSegmentT(), cnabgen::BrasilSegmentU()}));
    const std::string remittance = dir.File("REMESSA.REM").string();
    // Position 2 of a CNAB 400 header tells a remittance, "1", from a return, "2"; changing it is
    // enough to turn the file into a remittance.
    cnabgen::WriteFile(remittance,
                       cnabgen::File({cnabgen::ItauHeader().at(2, "1"), cnabgen::ItauDetail()}));
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // The last case leaves out --banco, so the 341 in its message comes from the file's header.
    for (const Case& c : {
             Case{{"--banco", "077", "--empresa", "01", file},
                  "Retorno não está disponível para o banco informado."},
             Case{{"--banco", "341", "--empresa", "01", dir.File("nada.ret").string()},
                  "Arquivo não existe."},
             Case{{"--banco", "341", "--empresa", "01", dir.Path().string()},
                  "é uma pasta, não um arquivo de retorno"},
             Case{{"--banco", "341", "--empresa", "02", file},
                  "o operador DEMO não pode trabalhar na empresa 02"},
             Case{{"--banco", "341", "--empresa", "01", cnab240},
                  "arquivo do banco 001, CNAB 240; o leitor Retorno_Itau lê CNAB 400"},
             Case{{"--empresa", "01", remittance},
                  "é uma remessa CNAB 400 do banco 341, não um arquivo de retorno"},
         }) {
        std::vector<std::string> args{"importar"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessResult run = Retorno(args);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }
    // Nothing was imported by any of them.
    EXPECT_EQ(DbText(Embedded(), "SELECT COUNT(*) FROM CNABREC"), "0");
}

// Exit code 3 means that --confirmar was given and nothing was imported. It is shown for an empty
// file, a file of another bank and a repeat.
TEST_F(CliImport, AConfirmationThatImportsNothingExitsThree) {
    const std::string file = Demo();
    const std::string other = dir.File("OUTRO.RET").string();
    // The lines are Itaú's but the header says bank 237, which does not match --banco 341.
    cnabgen::WriteFile(other, cnabgen::File({cnabgen::ItauHeader("237"), cnabgen::ItauDetail(),
                                             cnabgen::ItauTrailer()}));
    const std::vector<std::string> base{"importar", "--banco", "341", "--empresa", "01"};
    auto importar = [&](const std::string& path) {
        std::vector<std::string> args = base;
        args.push_back(path);
        args.push_back("--confirmar");
        return Retorno(args);
    };
    const std::string empty = dir.File("VAZIO.RET").string();
    cnabgen::WriteFile(empty, "");
    EXPECT_EQ(importar(empty).exitCode, 3);
    ProcessResult refused = importar(other);
    EXPECT_EQ(refused.exitCode, 3) << refused.output;
    EXPECT_NE(refused.output.find("Importação não permitida"), std::string::npos);
    EXPECT_NE(refused.output.find("(arquivo do banco 237, CNAB 400)"), std::string::npos)
        << refused.output;

    // An ASSERT, since the next run is a repeat only if this one imported the file.
    ASSERT_EQ(importar(file).exitCode, 0);
    ProcessResult again = importar(file);
    EXPECT_EQ(again.exitCode, 3) << again.output;
    // The repeat added no second return.
    EXPECT_EQ(DbText(Embedded(), "SELECT COUNT(*) FROM CNABREC"), "1");
}

// --json: one object a line per file, the tables as `ler --json` gives them with the
// server's findings; the bank from the file's header.
TEST_F(CliImport, JsonGivesEachFilesTablesAndTheServersFindings) {
    const std::string file = Demo();
    const std::string empty = dir.File("VAZIO.RET").string();
    cnabgen::WriteFile(empty, "");
    // The paths go into a shell command unquoted, so they must hold no spaces. Standard error is
    // dropped because each line of the output is parsed as JSON.
    ProcessResult run =
        RunProcess({"/bin/sh", "-c",
                    std::string(RETORNO_CLI) + " importar --empresa 01 --json --confirmar " + file +
                        " " + empty + " 2>/dev/null"});
    // One imported file is enough for exit 0, though the empty one beside it could not be read.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::vector<nlohmann::json> files;
    // A line that is not JSON makes parse throw, which fails the test.
    for (std::string line; std::getline(lines, line);) files.push_back(nlohmann::json::parse(line));
    // An ASSERT, because files[0] and files[1] are used below.
    ASSERT_EQ(files.size(), 2u) << run.output;

    // On a const json, operator[] does not add a missing key, so the keys read here have to exist.
    const nlohmann::json& read = files[0];
    EXPECT_EQ(read["arquivo"], file);
    EXPECT_EQ(read["lido"], true);
    EXPECT_EQ(read["banco"], "341");
    EXPECT_EQ(read["boConfirma"], true);
    EXPECT_EQ(read["importado"], true);
    EXPECT_EQ(
        read["resumo"],
        (nlohmann::json{{"boletos", 8}, {"aceitos", 7}, {"baixados", 4}, {"ocorrencias", 3}}));
    int accepted = 0;
    // Rows marked "S" are the accepted ones; their number has to equal "aceitos" in the summary.
    for (const auto& r : read["cdsRetorno"]) accepted += r["SITUACAO"] == "S";
    EXPECT_EQ(accepted, 7);
    // A table without rows is given as an empty array, not left out.
    EXPECT_EQ(read["cdsBolCartorio"], nlohmann::json::array());
    // The server's findings, and the error lines the form made of them.
    const auto finding = [&](const char* table, const char* field, const std::string& text) {
        for (const auto& r : read[table])
            if (r[field] == text) return r["CDLINHA"].get<std::string>();
        return std::string("none");
    };
    EXPECT_EQ(finding("cdsOcorrencia", "DSERRCNABR", "Boleto não encontrado no sistema"),
              "0000000009");
    EXPECT_EQ(finding("cdsErro", "DESCRICAO", "Boleto não encontrado no sistema"), "0000000009");
    EXPECT_EQ(finding("cdsOcorrencia", "ORIGEM", "B"), "0000000006");

    // Compares the whole object, so a file that was not read must carry no tables and no summary.
    // The order of the keys does not matter.
    EXPECT_EQ(
        files[1],
        (nlohmann::json{{"arquivo", empty},
                        {"lido", false},
                        {"erros", nlohmann::json::array({"o arquivo está vazio: não é um arquivo "
                                                         "de retorno"})}}));
}

TEST_F(CliImport, ABrokenSettingsFileBlocksOnlyWhatReadsIt) {
    const std::string file = Demo();
    std::filesystem::create_directories(dir.Path() / "config" / "retorno");
    // The line lacks "= value". The unnamed stream closes at the end of the statement, so the text
    // is on disk before the program starts.
    std::ofstream(dir.Path() / "config" / "retorno" / "retorno.conf") << "database.url\n";
    ProcessResult help = Retorno({"importar", "--help"});
    EXPECT_EQ(help.exitCode, 0) << help.output;
    EXPECT_NE(help.output.find("--config"), std::string::npos);

    // A settings error exits 2, apart from the 1 of a failed file and the 3 of a confirmation
    // without an import.
    ProcessResult broken = Retorno({"importar", "--banco", "341", "--empresa", "01", file});
    EXPECT_EQ(broken.exitCode, 2) << broken.output;
    EXPECT_NE(broken.output.find("retorno.conf:1: esperado \"chave = valor\""), std::string::npos)
        << broken.output;

    // The file named by --config is read instead, and its database is the one used.
    const auto other = dir.File("outro.db");
    const auto config = dir.File("outro.conf");
    std::ofstream(config) << "database.url = sqlite:" << other.string() << "\n";
    // The broken default file is still in place, so success here shows that it is not read when
    // --config names another.
    ProcessResult run = Retorno(
        {"importar", "--banco", "341", "--empresa", "01", file, "--config", config.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(std::filesystem::exists(other));
    // Holds for the broken run too: it stopped before creating the default database.
    EXPECT_FALSE(std::filesystem::exists(Embedded()));
}

// A server on loopback over its own demo database whose operators have a known password.
class LoopbackServer {
  public:
    // The order matters: the database is created and filled before the core is given its URL, the
    // core makes the server, and the port is known only once Start returns.
    explicit LoopbackServer(const std::filesystem::path& file) : url_("sqlite:" + file.string()) {
        using namespace retorno_server;
        storage::InitOptions init;
        init.demo = true;
        init.demoOptions.operatorPassword = kPassword;
        storage::InitDatabase(url_, init);
        ServerCoreOptions options;
        options.databaseUrl = url_;
        // Far longer than the runs take, so a session found gone afterwards was ended by a logout
        // and not by idling.
        options.sessionIdle = std::chrono::minutes(5);
        options.log = &logText_;
        options.logLevel = rpc::LogLevel::Off;
        core_ = std::make_unique<ServerCore>(std::move(options));
        server_ = core_->MakeServer(rpc::RpcServerOptions{});
        port_ = server_->Start();
    }
    // Stops the server before the members are destroyed; then server_ goes first, core_ next and
    // the log text after them.
    ~LoopbackServer() { server_->Stop(); }
    static constexpr const char* kPassword = "Senha-Do-Teste-81";
    int Port() const { return port_; }

  private:
    std::string url_;
    // The core holds a pointer to this stream, so it is declared before core_ and outlives it.
    std::ostringstream logText_;
    std::unique_ptr<retorno_server::ServerCore> core_;
    std::unique_ptr<retorno_server::rpc::RpcServer> server_;
    int port_ = 0;
};

// The server runs in the test's process and the program reaches it over TCP from a child. Its
// database is a file apart from the embedded default, so the checks can tell which of the two was
// used.
TEST_F(CliImport, RunningServerIsReachedWithALogin) {
    const std::string file = Demo();
    const auto serverDb = dir.File("servidor.db");
    LoopbackServer server(serverDb);
    // The lookups read the server's database, as the settings name it.
    ::setenv("RETORNO_DATABASE_URL", ("sqlite:" + serverDb.string()).c_str(), 1);
    const std::vector<std::string> args{"importar",
                                        "--banco",
                                        "341",
                                        "--empresa",
                                        "01",
                                        file,
                                        "--confirmar",
                                        "--servidor",
                                        "127.0.0.1",
                                        "--server-port",
                                        std::to_string(server.Port())};

    ::setenv("RETORNO_PASSWORD", "errada", 1);
    ProcessResult refused = Retorno(args);
    // A wrong password fails the run with 1, and no return is recorded.
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(DbText(serverDb.string(), "SELECT COUNT(*) FROM CNABREC"), "0");

    ::setenv("RETORNO_PASSWORD", LoopbackServer::kPassword, 1);
    ProcessResult run = Retorno(args);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("4 baixados"), std::string::npos) << run.output;
    // Read through a second connection while the server still has the database open. The count
    // equals that of the embedded run.
    EXPECT_EQ(DbText(serverDb.string(), "SELECT COUNT(*) FROM BOLETOREC WHERE IDSITUCNABR = '90'"),
              "4");
    // Nothing of the embedded default was touched.
    EXPECT_FALSE(std::filesystem::exists(Embedded()));

    // Each run logs out as it ends, also one that fails after its login.
    std::vector<std::string> unknownCompany = args;
    // Index 4 is the value after "--empresa"; a change to the order of args has to be followed
    // here.
    unknownCompany[4] = "99";
    ProcessResult failed = Retorno(unknownCompany);
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    // No session may be left by the successful run either, as both used this server.
    EXPECT_EQ(DbText(serverDb.string(), "SELECT COUNT(*) FROM SESSAO"), "0");
}

}  // namespace
}  // namespace importflow

// retorno-host as a program: a non-interactive start logs in to a real server, opens the
// "Retorno" screen through the module and renders the window; refusals end with a clear
// message and exit 1, a bad command line or bad settings with exit 2.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <filesystem>
#include <fstream>
#include <regex>

#include "host/host_options.h"
#include "services/db/database.h"
#include "services/version.h"
#include "tests/host/demo_server.h"

namespace {

// One server serves the whole executable. Its database is therefore shared by the tests, which
// compare session counts before and after a run and never expect an absolute number.
hosttest::DemoServer* server = nullptr;

// gtest builds the fixture anew for each test, so dir_ starts fresh and no screenshot of an
// earlier test can be taken for this one's.
class HostProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The check keeps the running server when the suite is set up again, as with
        // --gtest_repeat.
        if (!server) server = new hosttest::DemoServer;
    }

    // Runs retorno-host with the arguments, the password in the environment unless
    // stdinPassword is given.
    hosttest::RunResult Host(std::vector<std::string> args, const std::string& password,
                             std::optional<std::string> stdinPassword = {}) {
        // ChildProcess takes argv[0] as the path of the program, so the binary goes in front of
        // the options.
        args.insert(args.begin(), RETORNO_HOST_BIN);
        auto env = hosttest::IsolatedEnvironment(dir_);
        env["QT_QPA_PLATFORM"] = "offscreen";
        env["RETORNO_DATABASE_URL"] = server->DatabaseUrl();
        // When stdinPassword is given, the password argument is ignored. An empty password also
        // leaves the variable out, because ChildProcess removes a variable whose value is "".
        if (!stdinPassword) env["RETORNO_PASSWORD"] = password;
        // The default timeout of Run applies: a host that hangs is killed after 60 seconds and
        // cannot block the suite.
        return hosttest::Run(args, env, dir_.File("host.log"), stdinPassword);
    }

    std::string Shot() const { return dir_.File("tela.png").string(); }
    // The sessions open on the server: a run ends its own as it ends.
    static std::int64_t Sessions() {
        // The database is opened again for each count, read-only because the server is using the
        // same file.
        svc::db::OpenOptions readOnly;
        readOnly.readOnly = true;
        return svc::db::Open(server->DatabaseUrl(), readOnly)
            ->QueryInt("SELECT COUNT(*) FROM SESSAO")
            .value_or(-1);
    }

    testsupport::TempDir dir_{"retorno-host-run"};
};

TEST_F(HostProgram, LogsInOpensRetornoAndWritesAScreenshot) {
#ifndef RETORNO_MODULE_FILE
    // The skip returns from the test here; the rest is still compiled but does not run.
    GTEST_SKIP() << "the module library is not part of this build";
#endif
    const std::int64_t sessions = Sessions();
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--empresa", "01",
                     "--filial", "0001", "--abrir-retorno", "--screenshot", Shot()},
                    server->Password());
    // A fatal check, since everything below reads the picture. The server's log is added because
    // the cause may lie on that side.
    ASSERT_EQ(run.ExitCode, host::ExitCode::Ok) << run.Output << "\nserver:\n" << server->Log();
    EXPECT_EQ(run.Output.find(server->Password()), std::string::npos) << "password in the log";
    // The search finds the pattern anywhere in the output: 64 or more lower-case hex digits in a
    // row fail, 63 pass.
    EXPECT_FALSE(std::regex_search(run.Output, std::regex("[0-9a-f]{64}"))) << "token in the log";
    // The screen opened without complaint: nothing had to be answered for the operator.
    EXPECT_EQ(run.Output.find("mensagem mostrada:"), std::string::npos) << run.Output;

    ASSERT_TRUE(std::filesystem::exists(Shot()));
    EXPECT_GT(std::filesystem::file_size(Shot()), 10'000u);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Shot()), "PNG"));
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 600);
    // The host's state is read from text entries stored in the PNG, which spares the test from
    // recognising anything in the pixels.
    EXPECT_EQ(image.text("Windows"), "Retorno");
    EXPECT_TRUE(image.text("Title").contains("Empresa 01 / Filial 0001 - DEMO"))
        << image.text("Title").toStdString();
    // A drawn window, not a blank canvas.
    QSet<QRgb> colours;
    // Every fourth pixel in both directions is enough: an 800 x 600 picture gives 200 x 150 =
    // 30,000 samples. The set keeps each colour once, and at least 9 must turn up.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
    EXPECT_EQ(Sessions(), sessions);
}

TEST_F(HostProgram, PasswordCanComeFromStandardInput) {
    // No --filial is passed, yet the title below must show 0002: the host settles the branch
    // itself.
    auto run = Host({"--server", server->Address(), "--operador", "GERENTE", "--empresa", "02",
                     "--senha-stdin", "--screenshot", Shot()},
                    "", server->Password() + "\n");
    ASSERT_EQ(run.ExitCode, host::ExitCode::Ok) << run.Output;
    QImage image(QString::fromStdString(Shot()));
    EXPECT_TRUE(image.text("Title").contains("Empresa 02 / Filial 0002 - GERENTE"));
    // QImage::text also gives an empty string for a key that is absent, so either form passes.
    EXPECT_EQ(image.text("Windows"), "") << "nothing asked to open";
}

TEST_F(HostProgram, WrongPasswordIsRefusedClearly) {
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--abrir-retorno",
                     "--screenshot", Shot()},
                    "senha-errada");
    EXPECT_EQ(run.ExitCode, host::ExitCode::Failure) << run.Output;
    EXPECT_NE(run.Output.find("Operador ou senha inválidos."), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("senha-errada"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(Shot()));
}

TEST_F(HostProgram, CompanyOutsideTheOperatorsAccessIsRefused) {
    const std::int64_t sessions = Sessions();
    // The password is right, so the refusal comes after the login. GERENTE enters company 02 in
    // another test, which shows that the company itself exists.
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--empresa", "02",
                     "--screenshot", Shot()},
                    server->Password());
    EXPECT_EQ(run.ExitCode, host::ExitCode::Failure) << run.Output;
    EXPECT_NE(run.Output.find("Empresa 02 não liberada para o operador DEMO."), std::string::npos)
        << run.Output;
    EXPECT_EQ(Sessions(), sessions);  // the login that led nowhere ended too
}

TEST_F(HostProgram, MissingModuleIsAClearMessage) {
    // The directory exists but is empty, so the message has to name the library file expected
    // inside it.
    const std::string missing = dir_.File("sem-modulo").string();
    std::filesystem::create_directories(missing);
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--module-path", missing,
                     "--abrir-retorno", "--screenshot", Shot()},
                    server->Password());
    EXPECT_EQ(run.ExitCode, host::ExitCode::Failure) << run.Output;
    EXPECT_NE(run.Output.find("Módulo não encontrado: " + missing + "/libPKG_REC00200.so"),
              std::string::npos)
        << run.Output;
}

TEST_F(HostProgram, NonInteractiveStartWithoutCredentialsSaysWhatIsMissing) {
    auto run = Host({"--server", server->Address(), "--screenshot", Shot()}, "");
    EXPECT_EQ(run.ExitCode, host::ExitCode::Usage) << run.Output;
    EXPECT_NE(run.Output.find("exige --operador e a senha"), std::string::npos) << run.Output;
}

// The command line speaks Portuguese and ends with the system's codes: 2 for a bad
// command line or bad settings; --help and --version work past a broken settings file,
// and a file named by --config is read in place of it.
TEST_F(HostProgram, CommandLineAndSettingsProblemsAreUsageErrors) {
    // This must be the place where IsolatedEnvironment makes the host look for its settings; the
    // case expecting this path with ":1:" depends on it.
    const auto defaultFile = dir_.File("config") / "retorno" / "retorno.conf";
    std::filesystem::create_directories(defaultFile.parent_path());
    const std::string good = dir_.File("bom.conf").string();
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // program reads it.
    std::ofstream(good) << "log.level = warn\n";
    struct Case {
        std::vector<std::string> args;
        bool brokenFile;
        int exit;
        std::string shown;
    };
    const Case cases[] = {
        {{"--help"}, true, 0, "Uso: retorno-host [OPÇÕES]"},
        {{"--help"}, false, 0, "Código de saída: 0 sucesso, 1 falha"},
        {{"--version"}, true, 0, std::string("retorno-host ") + svc::kVersion + "\n"},
        {{"--screenshot", Shot()}, true, 2, defaultFile.string() + ":1: esperado"},
        {{"--config", good, "--screenshot", Shot()}, true, 2, "exige --operador e a senha"},
        {{"--opcao-errada"}, false, 2, "opção desconhecida: --opcao-errada\nUse --help"},
        {{"-xyz"}, false, 2, "opção desconhecida: -xyz\n"},
        {{"--server-port", "abc"}, false, 2, "deve ser um número de porta"},
        {{"--operador"}, false, 2, "--operador: falta o valor"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const auto& a : c.args) args += " " + a;
        // The file is written or removed for each case, so none inherits the state of the one
        // before. Removing a file that is already gone is no error.
        if (c.brokenFile)
            std::ofstream(defaultFile) << "isto não é uma configuração\n";
        else
            std::filesystem::remove(defaultFile);
        auto run = Host(c.args, "");
        EXPECT_EQ(run.ExitCode, c.exit) << args << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.shown), std::string::npos) << args << "\n" << run.Output;
        // The help is headed "Uso:", so an English "Usage" would mean text that was not
        // translated.
        EXPECT_EQ(run.Output.find("Usage"), std::string::npos) << args << "\n" << run.Output;
    }
}

// Each program gives the one version of the build, the same way.
TEST_F(HostProgram, EveryProgramGivesItsVersion) {
    const std::pair<const char*, const char*> programs[] = {
        {RETORNO_HOST_BIN, "retorno-host"},
        {RETORNO_SERVER_BIN, "retorno-server"},
        {RETORNO_CLI, "retorno"},
    };
    for (const auto& [path, name] : programs) {
        // Run is called directly because Host can start only retorno-host.
        auto run = hosttest::Run({path, "--version"}, hosttest::IsolatedEnvironment(dir_),
                                 dir_.File("version.txt"));
        EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Output;
        // The whole output is compared, standard error included, so one extra warning line fails.
        EXPECT_EQ(run.Output, std::string(name) + " " + svc::kVersion + "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The result is kept so that the server can be deleted before returning.
    int rc = RUN_ALL_TESTS();
    // Deleting it terminates the server process. The pointer is still null when no test of the
    // suite ran, and deleting null does nothing.
    delete server;
    return rc;
}

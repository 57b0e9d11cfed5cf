// retorno-host as a program: a non-interactive start logs in to a real server, opens the
// "Retorno" screen through the module and renders the window; refusals end with a clear
// message and their own exit status.
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>

#include <filesystem>
#include <regex>

#include "host/host_options.h"
#include "services/version.h"
#include "tests/host/demo_server.h"

namespace {

// Created by the suite's setup, shared by its tests and deleted in main, whose delete runs the
// destructor that stops the server process.
hosttest::DemoServer* server = nullptr;

// Runs the real program once or more per test and judges it by exit status, captured output and
// screenshot. Each test has its own temporary directory, so a picture left by one cannot satisfy
// another.
class HostProgram : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!server) server = new hosttest::DemoServer;
    }

    // Runs retorno-host with the arguments, the password in the environment unless
    // stdinPassword is given.
    hosttest::RunResult Host(std::vector<std::string> args, const std::string& password,
                             std::optional<std::string> stdinPassword = {}) {
        args.insert(args.begin(), RETORNO_HOST_BIN);
        auto env = hosttest::IsolatedEnvironment(dir_);
        env["QT_QPA_PLATFORM"] = "offscreen";
        env["RETORNO_DATABASE_URL"] = server->DatabaseUrl();
        // Otherwise the variable keeps the empty value from IsolatedEnvironment and is removed,
        // leaving standard input as the source. An empty password has the same effect, which the
        // test without credentials uses.
        if (!stdinPassword) env["RETORNO_PASSWORD"] = password;
        return hosttest::Run(args, env, dir_.File("host.log"), stdinPassword);
    }

    std::string Shot() const { return dir_.File("tela.png").string(); }

    testsupport::TempDir dir_{"retorno-host-run"};
};

TEST_F(HostProgram, LogsInOpensRetornoAndWritesAScreenshot) {
#ifndef RETORNO_MODULE_FILE
    // The skip returns from the test here, so nothing below runs in a build without the module.
    GTEST_SKIP() << "the module library is not part of this build";
#endif
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--empresa", "01",
                     "--filial", "0001", "--abrir-retorno", "--screenshot", Shot()},
                    server->Password());
    // Checked first and fatally, since a failed run leaves no picture worth examining; the
    // server's log is added to help find the cause.
    ASSERT_EQ(run.ExitCode, host::ExitCode::Ok) << run.Output << "\nserver:\n" << server->Log();
    EXPECT_EQ(run.Output.find(server->Password()), std::string::npos) << "password in the log";
    // A session token has 64 characters, so a run of 64 hexadecimal digits in the output is
    // treated as a leaked one.
    EXPECT_FALSE(std::regex_search(run.Output, std::regex("[0-9a-f]{64}"))) << "token in the log";
    // The screen opened without complaint: nothing had to be answered for the operator.
    EXPECT_EQ(run.Output.find("message shown:"), std::string::npos) << run.Output;

    ASSERT_TRUE(std::filesystem::exists(Shot()));
    EXPECT_GT(std::filesystem::file_size(Shot()), 10'000u);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(Shot()), "PNG"));
    EXPECT_GE(image.width(), 800);
    EXPECT_GE(image.height(), 600);
    // The names of open windows and the title travel as text entries inside the PNG, so they can
    // be checked without reading pixels.
    EXPECT_EQ(image.text("Windows"), "Retorno");
    EXPECT_TRUE(image.text("Title").contains("Empresa 01 / Filial 0001 - DEMO"))
        << image.text("Title").toStdString();
    // A drawn window, not a blank canvas.
    QSet<QRgb> colours;
    // Sampling every fourth pixel both ways keeps this quick: an 800 by 600 picture gives 200
    // times 150, or 30,000 samples. The set drops repeats, and a plain canvas would leave a single
    // colour.
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
}

// No branch is passed, so the title also shows that company 02's 0002 was filled in. The newline
// ends the password line.
TEST_F(HostProgram, PasswordCanComeFromStandardInput) {
    auto run = Host({"--server", server->Address(), "--operador", "GERENTE", "--empresa", "02",
                     "--senha-stdin", "--screenshot", Shot()},
                    "", server->Password() + "\n");
    ASSERT_EQ(run.ExitCode, host::ExitCode::Ok) << run.Output;
    QImage image(QString::fromStdString(Shot()));
    EXPECT_TRUE(image.text("Title").contains("Empresa 02 / Filial 0002 - GERENTE"));
    EXPECT_EQ(image.text("Windows"), "") << "nothing asked to open";
}

TEST_F(HostProgram, WrongPasswordIsRefusedClearly) {
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--abrir-retorno",
                     "--screenshot", Shot()},
                    "senha-errada");
    EXPECT_EQ(run.ExitCode, host::ExitCode::LoginRefused) << run.Output;
    EXPECT_NE(run.Output.find("Operador ou senha inválidos."), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("senha-errada"), std::string::npos);
    // No picture may be written when the login fails, even though one was asked for.
    EXPECT_FALSE(std::filesystem::exists(Shot()));
}

// The password is right here, so the refusal comes from checking the workplace after the login,
// yet it shares the exit status of a wrong password.
TEST_F(HostProgram, CompanyOutsideTheOperatorsAccessIsRefused) {
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--empresa", "02",
                     "--screenshot", Shot()},
                    server->Password());
    EXPECT_EQ(run.ExitCode, host::ExitCode::LoginRefused) << run.Output;
    EXPECT_NE(run.Output.find("Empresa 02 não liberada para o operador DEMO."), std::string::npos)
        << run.Output;
}

TEST_F(HostProgram, MissingModuleIsAClearMessage) {
    const std::string missing = dir_.File("sem-modulo").string();
    // The folder has to exist to be taken as a folder; the module's file name is then appended,
    // which gives the path expected in the message.
    std::filesystem::create_directories(missing);
    auto run = Host({"--server", server->Address(), "--operador", "DEMO", "--module-path", missing,
                     "--abrir-retorno", "--screenshot", Shot()},
                    server->Password());
    EXPECT_EQ(run.ExitCode, host::ExitCode::ModuleFailed) << run.Output;
    EXPECT_NE(run.Output.find("Módulo não encontrado: " + missing + "/libPKG_REC00200.so"),
              std::string::npos)
        << run.Output;
}

// The empty password is dropped from the environment and no operator is given, so the run must end
// with a usage error instead of waiting for input.
TEST_F(HostProgram, NonInteractiveStartWithoutCredentialsSaysWhatIsMissing) {
    auto run = Host({"--server", server->Address(), "--screenshot", Shot()}, "");
    EXPECT_EQ(run.ExitCode, host::ExitCode::Usage) << run.Output;
    EXPECT_NE(run.Output.find("needs --operador and a password"), std::string::npos) << run.Output;
}

// Each program gives the one version of the build, the same way.
TEST_F(HostProgram, EveryProgramGivesItsVersion) {
    const std::pair<const char*, const char*> programs[] = {
        {RETORNO_HOST_BIN, "retorno-host"},
        {RETORNO_SERVER_BIN, "retorno-server"},
        {RETORNO_CLI, "retorno"},
    };
    for (const auto& [path, name] : programs) {
        auto run = hosttest::Run({path, "--version"}, hosttest::IsolatedEnvironment(dir_),
                                 dir_.File("version.txt"));
        EXPECT_EQ(run.ExitCode, 0) << name << ": " << run.Output;
        // The capture holds standard error as well, so a stray warning would break this exact
        // comparison.
        EXPECT_EQ(run.Output, std::string(name) + " " + svc::kVersion + "\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    // Stops the server before the process ends. The pointer is still null if a filter left out the
    // whole suite, and deleting null does nothing.
    delete server;
    return rc;
}

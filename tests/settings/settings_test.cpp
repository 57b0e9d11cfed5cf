#include "services/settings/settings.h"
#include "services/settings/settings_bootstrap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>

namespace svc {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("settings_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "cfg" / "retorno");
        env["HOME"] = (dir / "home").string();
        env["XDG_CONFIG_HOME"] = (dir / "cfg").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    EnvLookup Env() {
        return [this](const std::string& name) -> std::optional<std::string> {
            auto it = env.find(name);
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
    }
    fs::path Write(const std::string& text,
                   fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
        fs::path file = dir / "cfg" / "retorno" / "retorno.conf";
        std::ofstream(file) << text;
        fs::permissions(file, perms);
        return file;
    }
    std::string LoadError() {
        try {
            TSettings::Load(Env());
        } catch (const ESettingsError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir;
    std::map<std::string, std::string> env;
};

TEST_F(SettingsTest, FlagBeatsEnvironmentBeatsFileBeatsDefault) {
    Write("# the office server\nserver.url = srv01\nserver.port=9000\n\nlog.level = warn\n");
    env["RETORNO_SERVER_PORT"] = "9100";
    env["RETORNO_LOG_LEVEL"] = "debug";
    TSettings s = TSettings::Load(Env());
    s.SetFlag("log.level", "error");

    EXPECT_EQ(s.ServerUrl(), "srv01");
    EXPECT_EQ(s.SourceOf("server.url"), "file");
    EXPECT_EQ(s.ServerPort(), 9100);
    EXPECT_EQ(s.SourceOf("server.port"), "environment");
    EXPECT_EQ(s.LogLevel(), "error");
    EXPECT_EQ(s.SourceOf("log.level"), "flag");
    EXPECT_EQ(s.SessionIdleMinutes(), 30);
    EXPECT_EQ(s.SourceOf("session.idle_minutes"), "default");
    EXPECT_EQ(s.RpcMaxRequestBytes(), std::uint64_t{512} << 20);
    EXPECT_EQ(s.DatabaseUrl(),
              "sqlite:" + (dir / "home" / ".local/share/retorno/retorno.db").string());
}

TEST_F(SettingsTest, FileLocationFollowsXdgAndRetornoConfig) {
    EXPECT_EQ(TSettings(Env()).DefaultFile(), dir / "cfg" / "retorno" / "retorno.conf");
    env.erase("XDG_CONFIG_HOME");
    EXPECT_EQ(TSettings(Env()).DefaultFile(),
              dir / "home" / ".config" / "retorno" / "retorno.conf");
    env["RETORNO_CONFIG"] = (dir / "other.conf").string();
    EXPECT_EQ(TSettings(Env()).DefaultFile(), dir / "other.conf");
    // A file named on purpose must exist; the default one may be missing.
    EXPECT_NE(LoadError().find("não existe"), std::string::npos);
    env.erase("RETORNO_CONFIG");
    EXPECT_EQ(LoadError(), "");
}

TEST_F(SettingsTest, BadLinesAndValuesAreRefusedWithWhereTheyAre) {
    struct Case {
        std::string file;
        std::string error;
    };
    const Case cases[] = {
        {"server.url = a\nserver.prot = 1\n",
         "retorno.conf:2: configuração desconhecida \"server.prot\""},
        {"server.url srv01\n", "retorno.conf:1: esperado \"chave = valor\""},
        {"server.port = 80a\n", "server.port deve ser um número de porta"},
        {"server.port = 70000\n", "server.port deve ser um número de porta"},
        {"session.idle_minutes = 0\n", "session.idle_minutes deve ser um número inteiro"},
        {"rpc.max_request_bytes = -1\n", "rpc.max_request_bytes deve ser um número de bytes"},
        {"log.level = verbose\n", "log.level deve ser um de"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Write(c.file);
        EXPECT_NE(LoadError().find(c.error), std::string::npos) << LoadError();
    }
    Write("");
    env["RETORNO_SERVER_PORT"] = "x";
    EXPECT_NE(LoadError().find("variável de ambiente RETORNO_SERVER_PORT"), std::string::npos);
}

TEST_F(SettingsTest, DatabasePasswordOnlyInAFileForItsOwnerAlone) {
    const std::string url = "database.url = postgresql://retorno:S3nha@db01/receber\n";
    Write(url, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::others_read);
    std::string error = LoadError();
    EXPECT_NE(error.find("contém a senha do banco, mas outros podem lê-lo"), std::string::npos);
    EXPECT_NE(error.find("chmod 600"), std::string::npos);
    EXPECT_EQ(error.find("S3nha"), std::string::npos);

    Write(url, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write);
    EXPECT_NE(LoadError(), "");

    Write(url);
    TSettings s = TSettings::Load(Env());
    EXPECT_EQ(s.DatabaseUrl(), "postgresql://retorno:S3nha@db01/receber");
    EXPECT_EQ(s.Describe().find("S3nha"), std::string::npos);
    EXPECT_NE(s.Describe().find("database.url = postgresql://retorno:***@db01/receber (file)"),
              std::string::npos)
        << s.Describe();

    // No other setting may carry one, whatever the file's mode.
    Write("server.url = https://op:segredo@srv01\n");
    error = LoadError();
    EXPECT_NE(error.find("server.url não pode conter senha"), std::string::npos) << error;
    EXPECT_EQ(error.find("segredo"), std::string::npos);
    // A file without a password may be readable by all.
    Write("database.url = postgresql://retorno@db01/receber\n",
          fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(LoadError(), "");
}

// A broken file waits until a command needs the settings, and --config stands in for it;
// a bad environment variable stays wrong whatever file is named.
TEST_F(SettingsTest, BootstrapKeepsTheErrorsForTheCommands) {
    Write("server.port = 9000\n");
    EXPECT_EQ(TSettingsBootstrap(Env()).Error(false), std::nullopt);
    EXPECT_EQ(TSettingsBootstrap(Env()).Settings().ServerPort(), 9000);

    Write("server.port\n");
    const TSettingsBootstrap broken(Env());
    EXPECT_NE(broken.Error(false).value_or("").find("retorno.conf:1"), std::string::npos);
    EXPECT_EQ(broken.Error(true), std::nullopt);

    env["RETORNO_SERVER_PORT"] = "porta";
    const TSettingsBootstrap environment(Env());
    EXPECT_NE(environment.Error(true).value_or("").find("RETORNO_SERVER_PORT"), std::string::npos);
}

TEST(SecretsTest, PasswordsAreFoundAndMasked) {
    struct Case {
        std::string value;
        std::string masked;
    };
    const Case cases[] = {
        {"postgresql://u:pw@h:5432/db", "postgresql://u:***@h:5432/db"},
        {"postgres://u:p@ss@h/db", "postgres://u:***@h/db"},
        {"postgresql://h/db?user=u&password=pw&sslmode=require",
         "postgresql://h/db?user=u&password=***&sslmode=require"},
        {"host=h dbname=db password='a b' user=u", "host=h dbname=db password=*** user=u"},
        {"host=h PASSWORD = pw", "host=h PASSWORD = ***"},
        {"postgresql://u@h/db", "postgresql://u@h/db"},
        {"sqlite:/var/lib/retorno/retorno.db", "sqlite:/var/lib/retorno/retorno.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MaskSecrets(c.value), c.masked);
        EXPECT_EQ(HoldsSecret(c.value), c.masked != c.value);
    }
}

TEST_F(SettingsTest, CommandLineFlagsBindToTheKeys) {
    Write("server.url = srv01\n");
    fs::path other = dir / "other.conf";
    std::ofstream(other) << "server.url = srv02\nlog.level = warn\n";
    TSettings s = TSettings::Load(Env());
    CLI::App app("test");
    s.BindFlags(app, {"database.url", "server.url", "log.level"}, {{"database.url", "--database"}});
    std::vector<std::string> args = {"--log-level",      "debug",    "--database",
                                     "sqlite:/tmp/x.db", "--config", other.string()};
    std::reverse(args.begin(), args.end());
    app.parse(args);
    EXPECT_EQ(s.ServerUrl(), "srv02");  // from the file --config named
    EXPECT_EQ(s.LogLevel(), "debug");
    EXPECT_EQ(s.DatabaseUrl(), "sqlite:/tmp/x.db");
    EXPECT_EQ(s.SourceOf("database.url"), "flag");
    EXPECT_EQ(app.get_option_no_throw("--server-port"), nullptr);  // only the keys asked for

    CLI::App bad("test");
    TSettings t(Env());
    t.BindFlags(bad);
    std::vector<std::string> badArgs = {"70000", "--server-port"};
    EXPECT_THROW(bad.parse(badArgs), CLI::ValidationError);
    EXPECT_NE(bad.help().find("RETORNO_SESSION_IDLE_MINUTES"), std::string::npos);
}

}  // namespace
}  // namespace svc

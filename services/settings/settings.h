// One settings file for the host, the command line and the server: "key = value" lines
// ('#' starts a comment line), at $XDG_CONFIG_HOME/retorno/retorno.conf (default
// ~/.config/retorno/retorno.conf; RETORNO_CONFIG or --config names another).
//
// Each key can be overridden by an environment variable (RETORNO_ + the key in capitals,
// '.' as '_': server.url -> RETORNO_SERVER_URL) and by a command-line flag (--server-url);
// a flag beats the environment, which beats the file, which beats the default.
//
// The file may hold no secret but a database password inside database.url; a file that
// does must be readable by its owner only, or it is refused. Values that may carry a
// secret are masked wherever settings are shown (Describe, MaskSecrets).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace svc {

class ESettingsError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct TSettingKey {
    std::string_view name;          // "server.url"
    std::string_view help;          // what --help says
    std::string_view defaultValue;  // "" = none; a few defaults depend on the home folder
};
const std::vector<TSettingKey>& SettingKeys();
std::string EnvironmentName(std::string_view key);  // "RETORNO_SERVER_URL"
std::string FlagName(std::string_view key);         // "--server-url"

// A database URL with its password (user:PASS@ or password=PASS) replaced by "***".
std::string MaskSecrets(std::string_view value);
// True when the value holds a password.
bool HoldsSecret(std::string_view value);

using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;
EnvLookup ProcessEnvironment();

class TSettings {
  public:
    // Defaults only.
    explicit TSettings(EnvLookup env = ProcessEnvironment());

    // The file used when none is named: RETORNO_CONFIG, else the XDG location.
    std::filesystem::path DefaultFile() const;
    // Reads the file. A missing file is fine unless required. Throws ESettingsError for
    // an unreadable file, a malformed line, an unknown key, a bad value, or a password in
    // a file that others may read.
    void LoadFile(const std::filesystem::path& file, bool required = false);
    // Defaults, then the default file, then the environment.
    static TSettings Load(EnvLookup env = ProcessEnvironment());
    // Takes RETORNO_* variables (called by Load). Throws ESettingsError for a bad value.
    void ApplyEnvironment();
    // A value given on the command line (highest precedence). Throws ESettingsError.
    void SetFlag(std::string_view key, const std::string& value);

    // Adds --config and a flag per key (all keys when none are named) to a CLI11 app.
    // names maps a key to the flag spelling the program uses ("database.url" ->
    // "--database"); the default spelling stays as an alias.
    void BindFlags(CLI::App& app, const std::vector<std::string_view>& keys = {},
                   const std::map<std::string_view, std::string>& names = {});

    // The effective value; "" when unset.
    std::string Get(std::string_view key) const;
    // Where the effective value came from: "flag", "environment", "file", "default".
    std::string SourceOf(std::string_view key) const;

    std::string ServerUrl() const { return Get("server.url"); }
    int ServerPort() const;
    std::string DatabaseUrl() const { return Get("database.url"); }
    std::string TlsCert() const { return Get("tls.cert"); }
    std::string TlsKey() const { return Get("tls.key"); }
    std::string TlsCa() const { return Get("tls.ca"); }
    std::string LogLevel() const { return Get("log.level"); }
    std::string ModulePath() const { return Get("module.path"); }
    int SessionIdleMinutes() const;
    std::uint64_t RpcMaxRequestBytes() const;
    std::vector<std::string> RpcTrustedProxies() const;

    // Every key with its effective value and source, secrets masked; for logs and --help.
    std::string Describe() const;

  private:
    enum Layer { Default, File, Environment, Flag, Layers };
    void Put(Layer layer, std::string_view key, std::string value, const std::string& where);
    EnvLookup env_;
    std::map<std::string, std::string, std::less<>> values_[Layers];
};

}  // namespace svc

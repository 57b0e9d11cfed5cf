#include "services/settings/settings.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

#include "services/settings/listen_address.h"

namespace svc {
namespace {

// The help every program shows for the key's flag, followed by the key and its variable.
const std::vector<TSettingKey> kKeys = {
    {"server.url", "Servidor de aplicação: máquina, endereço ou URL http(s)://", "127.0.0.1"},
    {"server.port", "Porta do servidor de aplicação", "8200"},
    {"server.listen",
     "Endereço em que o servidor de aplicação escuta, ou ENDEREÇO:PORTA (IPv6 entre colchetes; "
     "sem porta, a de server.port; a porta 0 escolhe uma livre e a mostra)",
     "127.0.0.1"},
    {"database.url",
     "Banco de dados: sqlite:CAMINHO ou postgresql://... (padrão: sqlite na pasta de dados do "
     "usuário)",
     ""},
    {"tls.cert", "Arquivo do certificado TLS (PEM) que o servidor apresenta", ""},
    {"tls.key", "Arquivo da chave privada (PEM) do certificado TLS", ""},
    {"tls.ca", "Certificado (PEM) da autoridade em que se confia para o certificado do servidor",
     ""},
    {"log.level", "Mensagens no erro padrão: debug, info, warn, error ou off", "info"},
    {"module.path", "Pasta ou arquivo do módulo libPKG_REC00200.so", ""},
    {"session.idle_minutes", "Minutos que uma sessão pode ficar sem uso antes de terminar", "30"},
    {"rpc.max_request_bytes", "Maior corpo de requisição que uma sessão pode enviar, em bytes",
     "536870912"},
    {"rpc.trusted_proxies",
     "Endereços dos proxies reversos cujo X-Forwarded-For nomeia o cliente (separados por "
     "vírgula)",
     ""},
};

const TSettingKey* FindKey(std::string_view name) {
    for (const auto& k : kKeys)
        if (k.name == name) return &k;
    return nullptr;
}

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && !text.empty();
}

// The reason a value does not fit its key, or "".
std::string Invalid(std::string_view key, const std::string& value) {
    if (key == "server.port") {
        int port;
        if (!ParseNumber(value, port) || port < 0 || port > 65535)
            return "um número de porta de 0 a 65535";
    } else if (key == "server.listen") {
        if (!ParseListenAddress(value))
            return "um endereço ou ENDEREÇO:PORTA (IPv6 entre colchetes), com a porta de 0 a "
                   "65535";
    } else if (key == "session.idle_minutes") {
        int minutes;
        if (!ParseNumber(value, minutes) || minutes < 1)
            return "um número inteiro de minutos, 1 ou mais";
    } else if (key == "rpc.max_request_bytes") {
        std::uint64_t bytes;
        if (!ParseNumber(value, bytes) || bytes < 1024) return "um número de bytes, 1024 ou mais";
    } else if (key == "log.level") {
        if (value != "debug" && value != "info" && value != "warn" && value != "error" &&
            value != "off")
            return "um de debug, info, warn, error, off";
    }
    return {};
}

std::filesystem::path Home(const EnvLookup& env, const char* xdg, const char* fallback) {
    if (auto x = env(xdg); x && !x->empty() && x->front() == '/') return *x;
    auto home = env("HOME");
    return std::filesystem::path(home ? *home : ".") / fallback;
}

}  // namespace

const std::vector<TSettingKey>& SettingKeys() {
    return kKeys;
}

std::string EnvironmentName(std::string_view key) {
    std::string out = "RETORNO_";
    for (char c : key) out += c == '.' ? '_' : static_cast<char>(std::toupper(c));
    return out;
}

std::string FlagName(std::string_view key) {
    std::string out = "--";
    for (char c : key) out += (c == '.' || c == '_') ? '-' : c;
    return out;
}

EnvLookup ProcessEnvironment() {
    return [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    };
}

TSettings::TSettings(EnvLookup env) : env_(std::move(env)) {
    for (const auto& k : kKeys) values_[Default][std::string(k.name)] = std::string(k.defaultValue);
    values_[Default]["database.url"] =
        "sqlite:" +
        (Home(env_, "XDG_DATA_HOME", ".local/share") / "retorno" / "retorno.db").string();
}

std::filesystem::path TSettings::DefaultFile() const {
    if (auto named = env_("RETORNO_CONFIG"); named && !named->empty()) return *named;
    return Home(env_, "XDG_CONFIG_HOME", ".config") / "retorno" / "retorno.conf";
}

void TSettings::Put(Layer layer, std::string_view key, std::string value,
                    const std::string& where) {
    if (!FindKey(key))
        throw ESettingsError(where + ": configuração desconhecida \"" + std::string(key) + "\"");
    if (std::string why = Invalid(key, value); !why.empty())
        throw ESettingsError(where + ": " + std::string(key) + " deve ser " + why + ", não \"" +
                             MaskSecrets(value) + "\"");
    values_[layer][std::string(key)] = std::move(value);
}

void TSettings::LoadFile(const std::filesystem::path& file, bool required) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (required)
            throw ESettingsError("o arquivo de configurações " + file.string() + " não existe");
        values_[File].clear();
        return;
    }
    std::ifstream in(file);
    if (!in)
        throw ESettingsError("não foi possível ler o arquivo de configurações " + file.string());

    TSettings staged(env_);  // a refused file leaves the settings as they were
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string text = Trim(line);
        if (text.empty() || text.front() == '#') continue;
        std::string where = file.string() + ":" + std::to_string(number);
        auto eq = text.find('=');
        if (eq == std::string::npos) throw ESettingsError(where + ": esperado \"chave = valor\"");
        staged.Put(File, Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)), where);
    }

    for (const auto& [key, value] : staged.values_[File]) {
        if (!HoldsSecret(value)) continue;
        if (key != "database.url")
            throw ESettingsError("arquivo de configurações " + file.string() + ": " + key +
                                 " não pode conter senha; só database.url pode");
        auto perms = std::filesystem::status(file, ec).permissions();
        using std::filesystem::perms;
        if (ec || (perms & (perms::group_all | perms::others_all)) != perms::none)
            throw ESettingsError("o arquivo de configurações " + file.string() +
                                 " contém a senha do banco, mas outros podem lê-lo; "
                                 "deixe-o legível só pelo dono (chmod 600 " +
                                 file.string() + ")");
    }
    values_[File] = std::move(staged.values_[File]);
}

TSettings TSettings::Load(EnvLookup env) {
    TSettings s(std::move(env));
    s.LoadFile(s.DefaultFile(), s.env_("RETORNO_CONFIG").has_value());
    s.ApplyEnvironment();
    return s;
}

void TSettings::ApplyEnvironment() {
    values_[Environment].clear();
    for (const auto& k : kKeys) {
        std::string name = EnvironmentName(k.name);
        if (auto v = env_(name)) Put(Environment, k.name, *v, "variável de ambiente " + name);
    }
}

void TSettings::SetFlag(std::string_view key, const std::string& value) {
    Put(Flag, key, value, "opção " + FlagName(key));
}

void TSettings::BindFlags(CLI::App& app, const std::vector<std::string_view>& keys,
                          const std::map<std::string_view, std::string>& names) {
    app.add_option_function<std::string>(
           "--config",
           [this](const std::string& file) {
               try {
                   LoadFile(file, true);
               } catch (const ESettingsError& e) {
                   throw CLI::ValidationError("--config", e.what());
               }
           },
           "Arquivo de configurações, lido no lugar do padrão (" + DefaultFile().string() + ")")
        ->type_name("FILE");
    for (const auto& k : kKeys) {
        if (!keys.empty() && std::find(keys.begin(), keys.end(), k.name) == keys.end()) continue;
        std::string flags = FlagName(k.name);
        std::string shown = flags;  // errors name the spelling the program documents
        if (auto n = names.find(k.name); n != names.end()) {
            shown = n->second;
            flags = n->second + "," + flags;
        }
        std::string key(k.name);
        std::string help = std::string(k.help) + " [" + key + ", " + EnvironmentName(key) + "]";
        app.add_option_function<std::string>(
               flags,
               [this, key, shown](const std::string& value) {
                   try {
                       Put(Flag, key, value, "opção " + shown);
                   } catch (const ESettingsError& e) {
                       throw CLI::ValidationError(shown, e.what());
                   }
               },
               help)
            ->type_name("VALUE");
    }
}

std::string TSettings::Get(std::string_view key) const {
    for (int layer = Flag; layer >= Default; --layer) {
        auto it = values_[layer].find(key);
        if (it != values_[layer].end()) return it->second;
    }
    return {};
}

std::string TSettings::SourceOf(std::string_view key) const {
    static const char* names[] = {"default", "file", "environment", "flag"};
    for (int layer = Flag; layer >= Default; --layer)
        if (values_[layer].contains(key)) return names[layer];
    return "default";
}

int TSettings::ServerPort() const {
    return std::stoi(Get("server.port"));
}
int TSettings::SessionIdleMinutes() const {
    return std::stoi(Get("session.idle_minutes"));
}
std::uint64_t TSettings::RpcMaxRequestBytes() const {
    return std::stoull(Get("rpc.max_request_bytes"));
}
std::vector<std::string> TSettings::RpcTrustedProxies() const {
    std::vector<std::string> proxies;
    std::string list = Get("rpc.trusted_proxies");
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t comma = std::min(list.find(',', at), list.size());
        if (std::string one = Trim(std::string_view(list).substr(at, comma - at)); !one.empty())
            proxies.push_back(one);
        at = comma + 1;
    }
    return proxies;
}

std::string TSettings::Describe() const {
    std::string out;
    for (const auto& k : kKeys)
        out += std::string(k.name) + " = " + MaskSecrets(Get(k.name)) + " (" + SourceOf(k.name) +
               ")\n";
    return out;
}

}  // namespace svc

/*
 * Sets up everything an import needs from a server: a connection, a lookup source, the login
 * globals and the company's name. The constructor picks one of two routes by the server address:
 * StartLocal builds a server core in this process, LogIn reaches a remote one. Both end in the
 * same query for the company, so the lookups must be open by then. The lookup source and the login
 * are process-wide, not members, and Release clears them on destruction and on a failed
 * construction alike.
 */
#include "cli/server_session.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "server/core/server_core.h"
#include "server/rpc/local_transport.h"
#include "server/storage/init_database.h"
#include "server/storage/schema.h"
#include "services/db/adoib_query.h"
#include "services/db/lookup_database.h"
#include "services/db/lookup_queries.h"
#include "services/net/login_context.h"
#include "services/net/server_lookups.h"
#include "services/util/morvala.h"

namespace cli {

namespace rs = retorno_server;

// Defined here so that the header need not include the server's core.
struct ServerSession::Local {
    explicit Local(const std::string& url)
        : core({.databaseUrl = url, .logLevel = rs::rpc::LogLevel::Warn}) {}
    rs::ServerCore core;
};

namespace {

// The file of a "sqlite:PATH" URL; empty for any other database.
std::filesystem::path SqliteFile(const std::string& url) {
    constexpr std::string_view prefix = "sqlite:";
    // Searching backwards from position 0 only tests the start: "sqlite:dados/x.db" gives
    // "dados/x.db", while a URL of another scheme gives an empty path.
    if (url.rfind(prefix, 0) != 0) return {};
    return std::filesystem::path(url.substr(prefix.size()));
}

}  // namespace

ServerSession::ServerSession(const svc::TSettings& settings, const SessionOptions& options,
                             std::ostream& notes) {
    try {
        const std::string server = ServerAddress(settings, options);
        if (server.empty()) {
            const std::string url = settings.DatabaseUrl();
            StartLocal(url, options, notes);
            // Comes after StartLocal, which may have just created the database file.
            svc::db::OpenLookupDatabase(url);
        } else {
            LogIn(settings, server, options);
            OpenRemoteLookups(settings);
        }

        svc::TADOIBQuery qryEmpresa("qryEmpresa");
        svc::lookups::DefineQryEmpresa(qryEmpresa);
        qryEmpresa.ParamByName("P_CDEMPRESA").SetString(options.empresa);
        qryEmpresa.Open();
        // Through this query an unknown company is refused on both routes, before the caller gets
        // a session.
        if (qryEmpresa.IsEmpty())
            throw std::runtime_error("empresa " + options.empresa + " não cadastrada");
        companyName_ = std::string(qryEmpresa.FieldByName("NMEMPRESA").AsStringView());
    } catch (...) {
        // The lookups' source may name this session's connection.
        Release();
        // The destructor does not run for an object whose constructor throws, hence the Release in
        // this handler.
        throw;
    }
}

std::string ServerSession::ServerAddress(const svc::TSettings& settings,
                                         const SessionOptions& options) {
    if (!options.servidor.empty()) return options.servidor;
    // Only a server the settings name: the default address is no choice of anyone's.
    return settings.SourceOf("server.url") == "default" ? std::string() : settings.ServerUrl();
}

void ServerSession::OpenRemoteLookups(const svc::TSettings& settings) {
    // The source of the value decides, not its text: a database.url that was set explicitly is
    // opened directly even if it equals the default.
    if (settings.SourceOf("database.url") == "default") {
        svc::db::UseLookupSource(std::make_shared<svc::TServerLookups>(net_));
        return;
    }
    // A site that gives the client a lookup database reads it straight.
    const std::string url = settings.DatabaseUrl();
    try {
        svc::db::OpenLookupDatabase(url);
    } catch (const svc::db::DbError& e) {
        // Both the URL and the driver's message may carry a password, so both are masked.
        throw std::runtime_error("não foi possível abrir o banco de dados de consultas " +
                                 svc::MaskSecrets(url) + ": " + svc::MaskSecrets(e.what()));
    }
}

ServerSession::~ServerSession() {
    Release();
}

// Order matters: Logout needs the transport that the last step removes. net_ is declared before
// local_ and so outlives it; dropping the transport here lets go of the local dispatcher while its
// core still exists.
void ServerSession::Release() {
    // A session left open would count on the server until it expires.
    net_.Logout();
    svc::db::CloseLookupDatabase();
    svc::Morvala::ClearLogin();
    net_.SetTransport(nullptr);
}

void ServerSession::StartLocal(const std::string& url, const SessionOptions& options,
                               std::ostream& notes) {
    const std::filesystem::path file = SqliteFile(url);
    std::error_code ec;
    // Only a missing SQLite file is created. An existing file, or a database of another kind, goes
    // to the schema check and is never initialized here.
    if (!file.empty() && !std::filesystem::exists(file, ec)) {
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
        rs::storage::InitDatabase(url, true);
        notes << "retorno: banco de demonstração criado em " << file.string() << "\n";
    } else {
        svc::db::OpenOptions readOnly;
        // Checking the version must not change the database; an older schema is refused with the
        // command that updates it, and a newer one passes.
        readOnly.readOnly = true;
        const int version = rs::storage::SchemaVersion(*svc::db::Open(url, readOnly));
        if (version < rs::storage::LatestSchemaVersion())
            throw std::runtime_error("o banco " + svc::MaskSecrets(url) +
                                     " não tem o esquema atual: rode retorno-server init");
    }

    local_ = std::make_unique<Local>(url);
    rs::storage::DbOperatorDirectory& directory = local_->core.Directory();
    // The command runs as the operator, who still needs the right to the company.
    if (!directory.MayAccessCompany(options.operador, options.empresa))
        throw std::runtime_error("o operador " + options.operador +
                                 " não pode trabalhar na empresa " + options.empresa);
    svc::TLoginContext login = directory.Context(options.operador);
    svc::Morvala::SetLogin(svc::ToMorvala(login, options.empresa));
    // Calls on net_ go straight to the core's dispatcher under the operator's name, with no
    // password asked.
    net_.SetTransport(
        std::make_shared<rs::rpc::LocalTransport>(local_->core.Dispatcher(), options.operador));
}

void ServerSession::LogIn(const svc::TSettings& settings, const std::string& server,
                          const SessionOptions& options) {
    net_.Host = server;
    net_.Port = settings.ServerPort();
    net_.CAFile = settings.TlsCa();
    const std::string password = ReadPassword();
    // From here a session exists on the server; if a later step throws, the constructor's handler
    // logs it out.
    svc::TLoginContext login = net_.Login(options.operador, password);
    try {
        // ToMorvala's invalid_argument is reported as the operator lacking the company, the same
        // wording StartLocal uses.
        svc::Morvala::SetLogin(svc::ToMorvala(login, options.empresa));
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("o operador " + options.operador +
                                 " não pode trabalhar na empresa " + options.empresa);
    }
    svc::Morvala::SetServer(net_.Host, net_.Port);
}

std::string ReadPassword() {
    if (const char* value = std::getenv("RETORNO_PASSWORD")) {
        // Copied before the variable is removed, since the pointer from getenv need not stay valid
        // after that. A variable set to empty text counts as an answer and is returned as it is.
        std::string password = value;
        ::unsetenv("RETORNO_PASSWORD");
        return password;
    }
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        // The prompt goes to standard error, keeping standard output for the command's results.
        std::cerr << "Senha: " << std::flush;
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string password;
    const bool got = static_cast<bool>(std::getline(std::cin, password));
    // The echo is restored before the failure check below, so the terminal is usable again even
    // when reading failed. The line break stands in for the Enter key that was not echoed.
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    // Fails at the end of input with nothing read; an empty line is accepted as an empty password.
    if (!got)
        throw std::runtime_error("sem senha: defina RETORNO_PASSWORD ou informe-a na entrada");
    // Piped input with CRLF line ends leaves the carriage return in the line: "abc\r" becomes
    // "abc".
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return password;
}

}  // namespace cli

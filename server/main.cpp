// retorno-server: the application server of the Retorno screen, server object
// "REC00200.rdmRetornoCNAB".
//   retorno-server init  --database URL [--demo]
//   retorno-server serve --database URL [--listen 127.0.0.1:PORT] [--tls-cert F --tls-key F]
//     (POST /rpc, and GET /health without a login)
//   retorno-server operador|carregar|exportar ...   (server/admin/admin_commands.h)
// Every option can also come from the settings file or the environment (see --help).
#include <signal.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstring>
#include <iostream>
#include <memory>

#include "server/admin/admin_commands.h"
#include "server/methods/database_check.h"
#include "server/methods/register_methods.h"
#include "server/rpc/call_log.h"
#include "server/rpc/dispatcher.h"
#include "server/rpc/method_registry.h"
#include "server/rpc/rpc_server.h"
#include "server/rpc/session_table.h"
#include "server/storage/init_database.h"
#include "server/storage/operator_directory_db.h"
#include "server/storage/schema.h"
#include "services/db/database.h"
#include "services/settings/settings.h"
#include "services/version.h"

namespace {

using namespace retorno_server;

constexpr const char* kServerObject = "REC00200.rdmRetornoCNAB";

struct Listen {
    std::string address;
    int port = 0;
};

// "ADDR:PORT", "[v6]:PORT" or ":PORT" (loopback).
Listen ParseListen(const std::string& text) {
    // The last colon separates the port, so the colons of an IPv6 address stay in the address:
    // "[::1]:8080" gives "::1" and 8080.
    auto colon = text.rfind(':');
    if (colon == std::string::npos) throw CLI::ValidationError("--listen", "expected ADDR:PORT");
    Listen l{text.substr(0, colon), 0};
    if (l.address.size() >= 2 && l.address.front() == '[' && l.address.back() == ']')
        l.address = l.address.substr(1, l.address.size() - 2);
    // Text such as ":8080" binds to loopback only; listening on other interfaces takes an explicit
    // address.
    if (l.address.empty()) l.address = "127.0.0.1";
    std::string_view digits(text.data() + colon + 1, text.size() - colon - 1);
    // from_chars stops at the first character that is no digit, so the end must be compared too:
    // "80x" would otherwise pass as 80. Zero is accepted and asks for a free port.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), l.port);
    if (ec != std::errc{} || end != digits.data() + digits.size() || digits.empty() || l.port < 0 ||
        l.port > 65535)
        throw CLI::ValidationError("--listen", "the port must be a number from 0 to 65535");
    return l;
}

int RunInit(const svc::TSettings& settings, bool demo) {
    // The URL can carry a password, so it goes through MaskSecrets before it is printed.
    std::string url = settings.DatabaseUrl();
    storage::InitReport report = storage::InitDatabase(url, demo);
    std::cout << "database " << svc::MaskSecrets(url) << ": schema version " << report.toVersion;
    if (report.migrationsApplied > 0)
        std::cout << " (" << report.migrationsApplied << " migration(s) applied from version "
                  << report.fromVersion << ")";
    else
        std::cout << " (already current)";
    if (demo)
        std::cout << (report.demoLoaded ? "; demo data loaded" : "; demo data already present");
    std::cout << "\n";
    return 0;
}

// Serving a database that init has not brought up to date would fail call by call.
void CheckSchema(const std::string& url) {
    // The check only reads the version, so the connection is opened read-only; bringing the schema
    // up to date is left to init.
    svc::db::OpenOptions readOnly;
    readOnly.readOnly = true;
    std::unique_ptr<svc::db::Connection> db = svc::db::Open(url, readOnly);
    int version = storage::SchemaVersion(*db);
    // Only an older schema stops the start; one with a higher version than this program knows
    // passes. Version 0 gets its own wording.
    if (version < storage::LatestSchemaVersion())
        throw std::runtime_error(
            "database " + svc::MaskSecrets(url) +
            (version == 0 ? " has no receivables schema"
                          : " has an older schema (version " + std::to_string(version) + ")") +
            ": run retorno-server init first");
}

// The order matters: options and schema are checked first, then the objects that answer calls are
// built, then signals are blocked, and only then does the server start. Locals are destroyed in
// reverse order, so the server goes before the dispatcher, and the dispatcher before the registry,
// directory, sessions and log it was built with.
int RunServe(const svc::TSettings& settings, const std::string& listenText) {
    // A level name that ParseLogLevel does not recognise falls back to Info instead of stopping
    // the start.
    rpc::LogLevel level = rpc::ParseLogLevel(settings.LogLevel()).value_or(rpc::LogLevel::Info);
    rpc::CallLog log(std::clog, level);
    Listen listen =
        listenText.empty() ? Listen{"127.0.0.1", settings.ServerPort()} : ParseListen(listenText);

    rpc::RpcServerOptions options;
    options.listenAddress = listen.address;
    options.port = listen.port;
    options.tlsCert = settings.TlsCert();
    options.tlsKey = settings.TlsKey();
    options.maxRequestBytes = settings.RpcMaxRequestBytes();
    options.trustedProxies = settings.RpcTrustedProxies();
    rpc::RpcServer::CheckOptions(options);
    CheckSchema(settings.DatabaseUrl());

    storage::DbOperatorDirectory directory(settings.DatabaseUrl());
    rpc::MethodRegistry registry;
    auto pool = std::make_shared<methods::ConnectionPool>(settings.DatabaseUrl());
    methods::RegisterServerMethods(registry, pool);
    // Set before the server is built from the options. The lambda holds its own share of the pool,
    // which therefore lives as long as any copy of the options.
    options.databaseAnswers = [pool] { return methods::DatabaseAnswers(*pool); };
    rpc::SessionTable sessions(std::chrono::minutes(settings.SessionIdleMinutes()));
    rpc::Dispatcher dispatcher(registry, directory, sessions, log, kServerObject);

    // Signals are taken by this thread only: block them before the workers start.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A new thread inherits the mask of the thread that creates it, so workers started later leave
    // these signals pending for the sigwait below. Blocked after Start, a signal could reach a
    // worker and end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    rpc::RpcServer server(options, dispatcher);
    // The returned port is the one to print, since listen.port is still 0 when a free port was
    // asked for.
    int port = server.Start();
    log.Write(rpc::LogLevel::Info, "database " + svc::MaskSecrets(settings.DatabaseUrl()));
    // endl flushes, so a program reading this line through a pipe gets the port at once.
    std::cout << "retorno-server: listening on " << listen.address << ":" << port
              << (server.TLS() ? " (TLS)" : "") << std::endl;

    int signal = 0;
    // Holds this thread until SIGINT or SIGTERM arrives; calls are served by other threads
    // meanwhile.
    sigwait(&stopSignals, &signal);
    log.Write(rpc::LogLevel::Info, std::string("stopping on ") + strsignal(signal));
    server.Stop();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Settings load before the command line is parsed, because the help text and the option
    // bindings below use them. A failure here exits with 2, while an exception from a command
    // exits with 1.
    svc::TSettings settings = [] {
        try {
            return svc::TSettings::Load();
        } catch (const svc::ESettingsError& e) {
            std::cerr << "retorno-server: " << e.what() << "\n";
            std::exit(2);
        }
    }();

    CLI::App app("retorno-server: the application server of the Retorno screen (server object " +
                 std::string(kServerObject) + ").\nSettings come from " +
                 settings.DefaultFile().string() +
                 ", then RETORNO_* environment variables, then these options.");
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("retorno-server ") + svc::kVersion,
                         "print the version and exit");
    // Gives one setting a flag name of its own. The keys are views of string literals, which live
    // for the whole run.
    const std::map<std::string_view, std::string> names = {{"database.url", "--database"}};

    CLI::App* init = app.add_subcommand("init", "create or migrate the receivables database");
    bool demo = false;
    init->add_flag("--demo", demo,
                   "also add the demo data (the demo operators' password comes from "
                   "RETORNO_DEMO_PASSWORD; without it they cannot log in)");
    settings.BindFlags(*init, {"database.url", "log.level"}, names);

    CLI::App* serve = app.add_subcommand("serve", "serve the server object over JSON-RPC");
    std::string listen;
    serve
        ->add_option("--listen", listen,
                     "address and port to listen on, ADDR:PORT (default 127.0.0.1 and "
                     "server.port; port 0 picks a free one and prints it)")
        ->type_name("ADDR:PORT");
    settings.BindFlags(*serve,
                       {"database.url", "tls.cert", "tls.key", "log.level", "session.idle_minutes",
                        "rpc.max_request_bytes", "rpc.trusted_proxies"},
                       names);
    // Built before the parse because it takes the app and adds its subcommands to it.
    retorno_server::admin::AdminCommands admin(app, settings, names);

    // The macro returns from main on a parse error, and also after --help or --version, so the
    // code below runs only with one subcommand chosen.
    CLI11_PARSE(app, argc, argv);
    try {
        if (init->parsed()) return RunInit(settings, demo);
        // An empty result means that none of the admin commands was chosen. With exactly one
        // subcommand required and init handled above, serve is what remains.
        if (std::optional<int> code = admin.Run(settings)) return *code;
        return RunServe(settings, listen);
    } catch (const CLI::Error& e) {
        return app.exit(e);
    } catch (const std::exception& e) {
        // Messages can quote the database URL, as a failed open might, so they are masked too.
        std::cerr << "retorno-server: " << svc::MaskSecrets(e.what()) << "\n";
        return 1;
    }
}

// retorno-server: the application server of the Retorno screen, server object
// "REC00200.rdmRetornoCNAB".
//   retorno-server init  --database URL [--demo]
//   retorno-server serve --database URL [--listen ADDR[:PORT]] [--tls-cert F --tls-key F]
//     (POST /rpc, and GET /health without a login)
//   retorno-server operador|carregar|exportar ...   (server/admin/admin_commands.h)
// Every option can also come from the settings file or the environment (see --help).
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstring>
#include <iostream>
#include <memory>

#include "server/admin/admin_commands.h"
#include "server/core/server_core.h"
#include "server/storage/init_database.h"
#include "server/storage/schema.h"
#include "services/db/database.h"
#include "services/settings/listen_address.h"
#include "services/settings/settings.h"
#include "services/settings/settings_bootstrap.h"
#include "services/util/parser_text.h"
#include "services/version.h"

namespace {

using namespace retorno_server;

// Brings the database up to date and reports the outcome as one line on stdout, put together piece
// by piece. A failure leaves as an exception, which main turns into exit code 1, so the 0 returned
// here always means that InitDatabase finished.
int RunInit(const svc::TSettings& settings, bool demo) {
    std::string url = settings.DatabaseUrl();
    storage::InitReport report = storage::InitDatabase(url, demo);
    std::cout << "banco de dados " << svc::MaskSecrets(url) << ": esquema na versão "
              << report.toVersion;
    // Three migrations from version 2 print "(3 migração(ões) aplicada(s) desde a versão 2)"; with
    // none applied the line says "(já atualizado)".
    if (report.migrationsApplied > 0)
        std::cout << " (" << report.migrationsApplied
                  << " migração(ões) aplicada(s) desde a versão " << report.fromVersion << ")";
    else
        std::cout << " (já atualizado)";
    // Without --demo the line says nothing of demonstration data; with it, demoLoaded tells a load
    // made now from data already there.
    if (demo)
        std::cout << (report.demoLoaded ? "; dados de demonstração carregados"
                                        : "; dados de demonstração já presentes");
    std::cout << "\n";
    return 0;
}

// Serving a database that init has not brought up to date would fail call by call.
void CheckSchema(const std::string& url) {
    // The check has a read-only connection of its own, closed on return, so a refused serve leaves
    // the database as it was.
    svc::db::OpenOptions readOnly;
    readOnly.readOnly = true;
    std::unique_ptr<svc::db::Connection> db = svc::db::Open(url, readOnly);
    int version = storage::SchemaVersion(*db);
    // Only an older schema stops the server. Version 3 against a latest of 5 is reported as
    // "esquema antigo (versão 3)", while version 0 gets the wording for a database without the
    // schema.
    if (version < storage::LatestSchemaVersion())
        throw std::runtime_error(
            "o banco de dados " + svc::MaskSecrets(url) +
            (version == 0 ? " não tem o esquema de contas a receber"
                          : " tem um esquema antigo (versão " + std::to_string(version) + ")") +
            ": rode antes retorno-server init");
}

// Runs until SIGINT or SIGTERM and then returns 0; a failure on the way up leaves as an exception
// for main to report. The order matters: check options and schema, build the core, block the
// signals, start the server, wait, stop.
int RunServe(const svc::TSettings& settings) {
    // Checked as the setting was taken.
    svc::TListenAddress listen = svc::ParseListenAddress(settings.Get("server.listen")).value();

    rpc::RpcServerOptions options;
    options.listenAddress = listen.address;
    // A port written in server.listen wins; without one the separate port setting applies.
    options.port = listen.port.value_or(settings.ServerPort());
    options.tlsCert = settings.TlsCert();
    options.tlsKey = settings.TlsKey();
    options.maxRequestBytes = settings.RpcMaxRequestBytes();
    options.trustedProxies = settings.RpcTrustedProxies();
    // Both checks come before the core is built, so a bad option or an old database ends the
    // command before any port is opened.
    rpc::RpcServer::CheckOptions(options);
    CheckSchema(settings.DatabaseUrl());

    ServerCoreOptions coreOptions;
    coreOptions.databaseUrl = settings.DatabaseUrl();
    coreOptions.sessionIdle = std::chrono::minutes(settings.SessionIdleMinutes());
    // A level name that cannot be parsed falls back to Info instead of stopping the server.
    coreOptions.logLevel = rpc::ParseLogLevel(settings.LogLevel()).value_or(rpc::LogLevel::Info);
    ServerCore core(std::move(coreOptions));
    rpc::CallLog& log = core.Log();

    // Signals are taken by this thread only: block them before the workers start.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit this mask. A worker without it could receive SIGTERM with its default
    // action, which ends the process before Stop() runs. A signal that arrives before sigwait
    // stays pending, so an early stop request is not lost.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Declared after core, so it is destroyed before core on every way out.
    std::unique_ptr<rpc::RpcServer> server = core.MakeServer(options);
    int port = server->Start();
    log.Write(rpc::LogLevel::Info, "banco de dados " + svc::MaskSecrets(settings.DatabaseUrl()));
    // Shows the port Start() returned, not the one asked for. std::endl flushes, as this thread
    // sleeps next and a buffered line could stay unseen in a pipe.
    std::cout << "retorno-server: escutando em " << listen.address << ":" << port
              << (server->TLS() ? " (TLS)" : "") << std::endl;

    int signal = 0;
    // sigwait hands the signal over in ordinary code, where logging and Stop() are allowed; a
    // signal handler could do neither safely.
    sigwait(&stopSignals, &signal);
    log.Write(rpc::LogLevel::Info, signal == SIGTERM ? "parando (SIGTERM)" : "parando (SIGINT)");
    server->Stop();
    return 0;
}

}  // namespace

// Whether the command given names its own settings file.
bool ConfigNamed(const CLI::App& app) {
    // Goes down through the subcommands actually given, at any depth. A command without a --config
    // option yields a null pointer, and its own subcommands are still searched.
    for (const CLI::App* given : app.get_subcommands()) {
        const CLI::Option* config = given->get_option_no_throw("--config");
        if ((config && config->count() > 0) || ConfigNamed(*given)) return true;
    }
    return false;
}

int main(int argc, char** argv) {
    // Comes first because the help text needs the default file's path and the flags below bind to
    // these settings. A problem with the file is held back until after the parse.
    svc::TSettingsBootstrap bootstrap;
    svc::TSettings& settings = bootstrap.Settings();

    CLI::App app("retorno-server: o servidor de aplicação da tela Retorno (objeto " +
                     std::string(kServerObject) + ").\nAs configurações vêm de " +
                     settings.DefaultFile().string() +
                     ", depois das variáveis de ambiente RETORNO_*, depois destas opções.",
                 "retorno-server");
    svc::UsePortuguese(app);
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("retorno-server ") + svc::kVersion,
                         "Mostra a versão do programa e sai");
    const std::map<std::string_view, std::string> names = {{"database.url", "--database"},
                                                           {"server.listen", "--listen"}};

    CLI::App* init =
        app.add_subcommand("init", "cria o banco de contas a receber ou o atualiza (migrações)");
    // The flag writes into this variable during the parse, so its value counts only afterwards.
    bool demo = false;
    init->add_flag("--demo", demo,
                   "carrega também os dados de demonstração (a senha dos operadores de "
                   "demonstração vem de RETORNO_DEMO_PASSWORD; sem ela eles não entram)");
    settings.BindFlags(*init, {"database.url", "log.level"}, names);

    CLI::App* serve =
        app.add_subcommand("serve", "atende o objeto do servidor por JSON-RPC (POST /rpc)");
    settings.BindFlags(*serve,
                       {"database.url", "server.listen", "tls.cert", "tls.key", "log.level",
                        "session.idle_minutes", "rpc.max_request_bytes", "rpc.trusted_proxies"},
                       names);
    retorno_server::admin::AdminCommands admin(app, settings, names);

    svc::GroupInPortuguese(app);
    app.footer(
        "Código de saída: 0 sucesso, 1 falha, 2 linha de comando ou configurações inválidas.");
    try {
        // CLI11 also reports --help and --version as a ParseError, so they end in the handler
        // below and never reach the settings check.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return svc::ParseExit(app, e);
    }
    // A broken default settings file stops the commands, never --help or --version.
    if (auto error = bootstrap.Error(ConfigNamed(app))) {
        std::cerr << "retorno-server: " << svc::MaskSecrets(*error) << "\n";
        return svc::kUsageExit;
    }
    try {
        // require_subcommand(1) guarantees one command. After init and the administration commands
        // have had their turn, serve is the one left.
        if (init->parsed()) return RunInit(settings, demo);
        if (std::optional<int> code = admin.Run(settings)) return *code;
        return RunServe(settings);
    } catch (const CLI::ParseError& e) {
        // Must stand before the std::exception handler, which would otherwise take this error too
        // and answer 1 instead of the parse error's own exit code.
        return svc::ParseExit(app, e);
    } catch (const std::exception& e) {
        std::cerr << "retorno-server: " << svc::MaskSecrets(e.what()) << "\n";
        return 1;
    }
}

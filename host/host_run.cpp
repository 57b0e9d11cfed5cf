/*
 * Carries one run from login to exit code. A session comes from a direct login or from the dialog;
 * it is applied before the lookups are opened and the window is built. An interactive run then
 * stays in the event loop, while a non-interactive one saves its picture and ends. Both log the
 * session out before the window is destroyed.
 */
#include "host/host_run.h"

#include <sodium.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <memory>

#include "host/host_log.h"
#include "host/login_again.h"
#include "host/login_dialog.h"
#include "host/login_flow.h"
#include "host/main_window.h"
#include "host/module_loader.h"
#include "host/screenshot.h"
#include "host/unattended.h"
#include "services/db/database.h"
#include "services/db/lookup_database.h"
#include "services/net/server_lookups.h"
#include "services/settings/settings.h"

namespace host {
namespace {

// An address that cannot be parsed is passed on as the setting has it, so the login still gets the
// text that was configured.
std::string DefaultServer(const svc::TSettings& settings) {
    auto address = ParseServerAddress(settings.ServerUrl(), settings.ServerPort());
    return address ? FormatServerAddress(*address) : settings.ServerUrl();
}

// A login without the dialog. Gives the refusal's message when it fails.
std::optional<LoginSession> LogInDirectly(const HostOptions& options, const std::string& server,
                                          std::string& password,
                                          const ConnectionOptions& connection,
                                          std::string& refusal) {
    Credentials credentials{server, options.Operator, password};
    // The caller's string is wiped before the server is contacted, so the password cannot serve a
    // second attempt. The compiler may not drop sodium_memzero, as it may a plain memset.
    sodium_memzero(password.data(), password.size());
    password.clear();
    LoginSession session;
    session.Auth = Authenticate(credentials, connection);
    if (!session.Auth.Ok) {
        refusal = session.Auth.Message;
        return std::nullopt;
    }
    session.Place = ChooseWorkplace(session.Auth.Context, options.Company, options.Branch);
    if (!session.Place.Ok) {
        refusal = session.Place.Message;
        // Authentication has already succeeded here, so without this the refused start would leave
        // its session open on the server.
        LogOut(session.Auth, connection);
        return std::nullopt;
    }
    return session;
}

std::optional<LoginSession> LogInWithDialog(const HostOptions& options, const std::string& server,
                                            const ConnectionOptions& connection,
                                            const std::string& refusal) {
    LoginDialog dialog(connection);
    dialog.SetServer(QString::fromStdString(server));
    dialog.SetOperator(QString::fromStdString(options.Operator));
    dialog.SetCompany(QString::fromStdString(options.Company));
    dialog.SetBranch(QString::fromStdString(options.Branch));
    // The refusal is empty unless a direct login was tried first; the operator then sees why it
    // failed as the dialog opens.
    if (!refusal.empty()) dialog.ShowRefusal(LoginField::None, refusal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return LoginSession{dialog.Auth(), dialog.Chosen()};
}

// The screens' lookup lists (companies, banks, ...) come from the application server of
// the login, unless the settings name a lookup database, read straight and read-only.
// Without it they still open and report each failed lookup themselves.
std::string OpenLookups(const svc::TSettings& settings) {
    // Looks at where the setting came from, not at its text.
    if (settings.SourceOf("database.url") == "default") {
        svc::db::UseLookupSource(svc::TServerLookups::FollowingLogin());
        Log(LogLevel::Info, "consultas respondidas pelo servidor de aplicação");
        return {};
    }
    const std::string url = settings.DatabaseUrl();
    try {
        svc::db::OpenLookupDatabase(url);
        Log(LogLevel::Info, "consultas lidas de " + svc::MaskSecrets(url));
        return {};
    } catch (const std::exception& e) {
        // The exception's text is masked as well as the address, since it may repeat the address
        // with its password.
        return "Não foi possível abrir o banco de dados de consultas " + svc::MaskSecrets(url) +
               ": " + svc::MaskSecrets(e.what());
    }
}

}  // namespace

int RunHost(QApplication& app, const svc::TSettings& settings, const HostOptions& options,
            std::optional<std::string> password, ModuleLoader& loader) {
    const std::string server = options.Server.empty() ? DefaultServer(settings) : options.Server;
    const ConnectionOptions connection{settings.ServerPort(), settings.TlsCa()};

    std::optional<LoginSession> session;
    std::string refusal;
    // Without an operator or a password no login is tried and refusal stays empty, which the
    // branch below relies on to tell the two cases apart.
    if (!options.Operator.empty() && password) {
        session = LogInDirectly(options, server, *password, connection, refusal);
        if (!session) Log(LogLevel::Error, "acesso recusado: " + refusal);
    }
    if (!session) {
        if (options.NonInteractive()) {
            if (refusal.empty())
                Log(LogLevel::Error,
                    "uma execução sem interação exige --operador e a senha em "
                    "RETORNO_PASSWORD ou na entrada padrão (--senha-stdin)");
            // Nothing to log in with is a usage error; a login that was tried and refused is a
            // failure.
            return refusal.empty() ? ExitCode::Usage : ExitCode::Failure;
        }
        session = LogInWithDialog(options, server, connection, refusal);
        if (!session) return ExitCode::Ok;  // the operator gave up at the login
    }
    ApplyLogin(session->Auth, session->Place);
    Log(LogLevel::Info, "sessão do operador " + session->Auth.Context.OperatorCode + ", empresa " +
                            session->Place.Company + ", filial " + session->Place.Branch + " em " +
                            FormatServerAddress(session->Auth.Address));

    // The lookups' connection goes with the window, not at the process's exit.
    struct LookupsClosed {
        // Declared before the window, so it runs after the window is gone, and also when opening
        // the lookups failed.
        ~LookupsClosed() { svc::db::CloseLookupDatabase(); }
    } lookupsClosed;
    // A failed lookup database is no reason to stop. Only an interactive run shows the box, which
    // would otherwise wait for an answer nobody gives.
    if (std::string problem = OpenLookups(settings); !problem.empty()) {
        Log(LogLevel::Warn, problem);
        if (!options.NonInteractive())
            QMessageBox::warning(nullptr, "Contas a Receber", QString::fromStdString(problem));
    }

    const auto modulePath =
        ResolveModulePath(settings.ModulePath(), app.applicationDirPath().toStdString());
    MainWindow window(loader, modulePath);
    window.ShowSession(SummaryOf(*session));

    bool moduleFailed = false;
    if (options.NonInteractive()) {
        AnswerDialogsUnattended(&window);
        // Set before OpenRetorno, so that a failure there is logged and remembered instead of
        // being shown.
        window.SetErrorReport([&moduleFailed](const QString& message) {
            moduleFailed = true;
            Log(LogLevel::Error, message.toStdString());
        });
    }
    window.show();
    if (options.OpenRetorno) window.OpenRetorno();
    if (!options.NonInteractive()) {
        // The session is moved away here and must not be read afterwards; the logout takes the one
        // that again holds when the loop ends.
        LoginAgain again(window, connection, std::move(*session));
        const int code = app.exec();
        LogOut(again.Session().Auth, connection);
        return code;
    }
    // The run's session ends with it, however it ends.
    struct LoggedOut {
        // Holds references only, and is the last of the guards declared, so it logs out before the
        // window and the lookups close. The early return below passes through it too.
        const LoginSession& session;
        const ConnectionOptions& connection;
        ~LoggedOut() { LogOut(session.Auth, connection); }
    } loggedOut{*session, connection};

    // A module that failed leaves nothing worth a picture, so the run ends before the event loop
    // and writes no file.
    if (moduleFailed) return ExitCode::Failure;
    int status = ExitCode::Ok;
    // After the event loop has laid out and painted what start-up opened.
    QTimer::singleShot(0, &window, [&] {
        // Handles what is still pending, such as layout and paint events, before the window is
        // captured.
        QApplication::processEvents();
        QString error;
        if (SaveScreenshot(window, QString::fromStdString(options.Screenshot), error)) {
            Log(LogLevel::Info, "imagem gravada em " + options.Screenshot);
        } else {
            Log(LogLevel::Error, error.toStdString());
            status = ExitCode::Failure;
        }
        window.close();
        app.exit(status);
    });
    app.exec();
    // Returns status rather than the loop's own code: closing the last window can end the loop
    // with 0 even after a failed picture.
    return status;
}

}  // namespace host

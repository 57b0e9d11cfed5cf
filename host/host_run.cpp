/*
 * Takes the host from a parsed command line to a running or photographed main window. A session
 * comes from a direct login or from the dialog, and counts only once the server accepted the
 * operator and a company and branch were chosen. It is then applied, the lookup database is
 * opened, and the window is built and shown. An interactive start stays in the event loop; a
 * non-interactive one shows no login dialog, saves its picture and reports the outcome through the
 * exit status.
 */
#include "host/host_run.h"

#include <sodium.h>

#include <QApplication>
#include <QDate>
#include <QMessageBox>
#include <QTimer>

#include <cmath>

#include "host/host_log.h"
#include "host/login_dialog.h"
#include "host/login_flow.h"
#include "host/main_window.h"
#include "host/module_loader.h"
#include "host/screenshot.h"
#include "host/unattended.h"
#include "services/db/database.h"
#include "services/db/lookup_database.h"
#include "services/settings/settings.h"

namespace host {
namespace {

struct Session {
    AuthOutcome Auth;
    Workplace Place;
};

// The number counts days from 30 December 1899, with the time of day as its fraction. floor drops
// the time: 45708.75 gives 20/02/2025. The zero date gives an empty text.
QString DateText(svc::TDateTime date) {
    if (date == svc::kZeroDate) return {};
    return QDate(1899, 12, 30)
        .addDays(static_cast<qint64>(std::floor(date)))
        .toString("dd/MM/yyyy");
}

SessionSummary Summarize(const Session& s) {
    SessionSummary summary;
    summary.OperatorCode = QString::fromStdString(s.Auth.Context.OperatorCode);
    summary.OperatorName = QString::fromStdString(s.Auth.Context.OperatorName);
    summary.Company = QString::fromStdString(s.Place.Company);
    summary.Branch = QString::fromStdString(s.Place.Branch);
    // Company and code must both match, since a branch code alone need not be unique across
    // companies. With no match the processing date stays empty.
    for (const auto& b : s.Auth.Context.Branches)
        if (b.Company == s.Place.Company && b.Code == s.Place.Branch)
            summary.ProcessingDate = DateText(b.ProcessingDate);
    summary.Server = QString::fromStdString(FormatServerAddress(s.Auth.Address));
    return summary;
}

// An address that cannot be parsed is passed on as written, so the login still has the configured
// text to show or refuse.
std::string DefaultServer(const svc::TSettings& settings) {
    auto address = ParseServerAddress(settings.ServerUrl(), settings.ServerPort());
    return address ? FormatServerAddress(*address) : settings.ServerUrl();
}

// A login without the dialog. Gives the refusal's message when it fails.
std::optional<Session> LogInDirectly(const HostOptions& options, const std::string& server,
                                     std::string& password, const ConnectionOptions& connection,
                                     std::string& refusal) {
    Credentials credentials{server, options.Operator, password};
    // The credentials took their copy in the line above, so the caller's buffer can be wiped now.
    // The wipe precedes clear(), which only resets the length and leaves the bytes in memory.
    sodium_memzero(password.data(), password.size());
    password.clear();
    Session session;
    session.Auth = Authenticate(credentials, connection);
    if (!session.Auth.Ok) {
        refusal = session.Auth.Message;
        return std::nullopt;
    }
    session.Place = ChooseWorkplace(session.Auth.Context, options.Company, options.Branch);
    if (!session.Place.Ok) {
        refusal = session.Place.Message;
        return std::nullopt;
    }
    return session;
}

std::optional<Session> LogInWithDialog(const HostOptions& options, const std::string& server,
                                       const ConnectionOptions& connection,
                                       const std::string& refusal) {
    LoginDialog dialog(connection);
    dialog.SetServer(QString::fromStdString(server));
    dialog.SetOperator(QString::fromStdString(options.Operator));
    dialog.SetCompany(QString::fromStdString(options.Company));
    dialog.SetBranch(QString::fromStdString(options.Branch));
    if (!refusal.empty()) dialog.ShowRefusal(LoginField::None, refusal);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return Session{dialog.Auth(), dialog.Chosen()};
}

// The screens read their lookup lists (companies, banks, ...) straight from the database,
// read-only. Without it they still open and report each failed lookup themselves.
std::string OpenLookups(const svc::TSettings& settings) {
    const std::string url = settings.DatabaseUrl();
    try {
        svc::db::OpenLookupDatabase(url);
        Log(LogLevel::Info, "lookups read from " + svc::MaskSecrets(url));
        return {};
    } catch (const std::exception& e) {
        // The exception's text is masked as well, because a database error may quote the
        // connection URL.
        return "Não foi possível abrir o banco de dados de consultas " + svc::MaskSecrets(url) +
               ": " + svc::MaskSecrets(e.what());
    }
}

}  // namespace

int RunHost(QApplication& app, const svc::TSettings& settings, const HostOptions& options,
            std::optional<std::string> password, ModuleLoader& loader) {
    const std::string server = options.Server.empty() ? DefaultServer(settings) : options.Server;
    const ConnectionOptions connection{settings.ServerPort(), settings.TlsCa()};

    std::optional<Session> session;
    std::string refusal;
    // Tests whether a password was supplied, not whether it has characters: an empty one is still
    // tried. After a refusal an interactive start goes on to the dialog, which shows the message.
    if (!options.Operator.empty() && password) {
        session = LogInDirectly(options, server, *password, connection, refusal);
        if (!session) Log(LogLevel::Error, "login refused: " + refusal);
    }
    if (!session) {
        if (options.NonInteractive()) {
            if (refusal.empty())
                Log(LogLevel::Error,
                    "a non-interactive start needs --operador and a password in "
                    "RETORNO_PASSWORD or on standard input (--senha-stdin)");
            // An empty refusal means no login was tried, for want of an operator or a password, so
            // this counts as a usage error.
            return refusal.empty() ? ExitCode::Usage : ExitCode::LoginRefused;
        }
        session = LogInWithDialog(options, server, connection, refusal);
        if (!session) return ExitCode::Ok;  // the operator gave up at the login
    }
    ApplyLogin(session->Auth, session->Place);
    Log(LogLevel::Info, "logged in as " + session->Auth.Context.OperatorCode + ", company " +
                            session->Place.Company + ", branch " + session->Place.Branch + " at " +
                            FormatServerAddress(session->Auth.Address));

    // Not fatal: the window opens anyway. The box is limited to interactive starts, as the
    // unattended answering of dialogs is set up only further down and this one would wait for a
    // click.
    if (std::string problem = OpenLookups(settings); !problem.empty()) {
        Log(LogLevel::Warn, problem);
        if (!options.NonInteractive())
            QMessageBox::warning(nullptr, "Contas a Receber", QString::fromStdString(problem));
    }

    const auto modulePath =
        ResolveModulePath(settings.ModulePath(), app.applicationDirPath().toStdString());
    MainWindow window(loader, modulePath);
    window.ShowSession(Summarize(*session));

    bool moduleFailed = false;
    if (options.NonInteractive()) {
        // Both hooks must be in place before OpenRetorno, which may raise a dialog or report an
        // error. The report sets moduleFailed, checked below before the event loop starts.
        AnswerDialogsUnattended(&window);
        window.SetErrorReport([&moduleFailed](const QString& message) {
            moduleFailed = true;
            Log(LogLevel::Error, message.toStdString());
        });
    }
    window.show();
    if (options.OpenRetorno) window.OpenRetorno();
    if (!options.NonInteractive()) return app.exec();

    if (moduleFailed) return ExitCode::ModuleFailed;
    int status = ExitCode::Ok;
    // After the event loop has laid out and painted what start-up opened.
    QTimer::singleShot(0, &window, [&] {
        QApplication::processEvents();
        QString error;
        if (SaveScreenshot(window, QString::fromStdString(options.Screenshot), error)) {
            Log(LogLevel::Info, "screenshot written to " + options.Screenshot);
        } else {
            Log(LogLevel::Error, error.toStdString());
            status = ExitCode::ScreenshotFailed;
        }
        window.close();
        app.exit(status);
    });
    app.exec();
    // Returns status rather than the result of exec(), since closing the last window can also end
    // the loop, with 0.
    return status;
}

}  // namespace host

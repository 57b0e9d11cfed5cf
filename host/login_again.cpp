#include "host/login_again.h"

#include <QApplication>

#include <utility>

#include "host/host_log.h"
#include "host/login_dialog.h"
#include "host/main_window.h"
#include "services/forms/application.h"

namespace host {

LoginAgain::LoginAgain(MainWindow& window, ConnectionOptions options, LoginSession session)
    : window_(window), options_(std::move(options)), session_(std::move(session)) {
    svc::Application().OnLogInAgain = [this] { return Run(); };
}

LoginAgain::~LoginAgain() {
    svc::Application().OnLogInAgain = nullptr;
}

bool LoginAgain::Run() {
    // Over whatever is modal now (an import in progress), else over the main window.
    QWidget* parent = QApplication::activeModalWidget();
    LoginDialog dialog(options_, parent ? parent : &window_);
    dialog.setWindowTitle("Entrar novamente");
    dialog.SetServer(QString::fromStdString(FormatServerAddress(session_.Auth.Address)));
    dialog.SetOperator(QString::fromStdString(session_.Auth.Context.OperatorCode));
    dialog.SetCompany(QString::fromStdString(session_.Place.Company));
    dialog.SetBranch(QString::fromStdString(session_.Place.Branch));
    dialog.KeepIdentity();
    if (dialog.exec() != QDialog::Accepted) return false;
    LoginSession old = std::exchange(session_, LoginSession{dialog.Auth(), dialog.Chosen()});
    ApplyLogin(session_.Auth, session_.Place);
    // The session given up ends on the server too, should it still be alive there.
    LogOut(old.Auth, options_);
    window_.ShowSession(SummaryOf(session_));
    Log(LogLevel::Info, "nova sessão do operador " + session_.Auth.Context.OperatorCode +
                            ", empresa " + session_.Place.Company + ", filial " +
                            session_.Place.Branch);
    return true;
}

}  // namespace host

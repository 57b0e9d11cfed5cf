// Logging in again while the host runs, when the server lost the session (it expired or
// was ended) or the operator asks for a new one: the login dialog comes back with the
// running session's server, operator, company and branch; a new session goes to the
// login globals, the main window and every open form, and no window closes.
#pragma once

#include "host/login_flow.h"
#include "host/session.h"

namespace host {

class MainWindow;

class LoginAgain {
  public:
    // Becomes the application's way to log in again for as long as it lives.
    LoginAgain(MainWindow& window, ConnectionOptions options, LoginSession session);
    ~LoginAgain();
    LoginAgain(const LoginAgain&) = delete;
    LoginAgain& operator=(const LoginAgain&) = delete;

    // Shows the dialog; true when it opened a new session.
    bool Run();
    const LoginSession& Session() const { return session_; }

  private:
    MainWindow& window_;
    ConnectionOptions options_;
    LoginSession session_;
};

}  // namespace host

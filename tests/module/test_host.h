// A small host for the module tests: the main window with its MDI area, the module
// loaded with dlopen and its IniProc, a real application server on loopback over a
// demo database that the lookups read too, and a watcher that answers modal dialogs.
#pragma once

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "server/core/server_core.h"
#include "tests/support/temp_dir.h"

namespace module_test {

inline constexpr const char* kProcessingDateIso = "2024-03-15";

// The server with its methods over the demo database, which the lookups read too, and
// every call it answered in its log.
class DemoServer {
  public:
    DemoServer();
    ~DemoServer();
    // Logs in and fills the login globals the module reads.
    void Login(const std::string& operatorCode, const std::string& company);
    int Port() const { return port_; }
    std::string DatabaseUrl() const { return url_; }
    // Times a connection opened ("rpc.connect" answered).
    int Connects() const;

  private:
    testsupport::TempDir dir_{"retorno-module"};
    std::string url_;
    std::ostringstream log_text_;
    std::unique_ptr<retorno_server::ServerCore> core_;
    std::unique_ptr<retorno_server::rpc::RpcServer> server_;
    int port_ = 0;
};

// Answers whatever modal widget comes up: the handler, or else it records the
// widget's text and closes it.
class ModalWatcher : public QObject {
  public:
    ModalWatcher();
    std::function<bool(QWidget*)> Handler;  // true: handled
    std::vector<std::string> Closed;        // texts of what was closed unasked

  private:
    void Check();
    QTimer timer_;
};

class TestHost {
  public:
    TestHost();
    ~TestHost();

    bool Load(std::string& error);
    void Unload();
    void IniProc();
    void* Symbol(const char* name) const;

    QMdiArea* Mdi() const { return mdi_; }
    QMainWindow& Main() { return main_; }
    std::vector<QMdiSubWindow*> Windows(const QString& title) const;

  private:
    QMainWindow main_;
    QMdiArea* mdi_;
    void* handle_ = nullptr;
    void (*entry_)() = nullptr;
};

// Runs the event loop until cond holds or the time is up.
bool WaitFor(const std::function<bool()>& cond, int ms = 3000);

}  // namespace module_test

/*
 * Runs what the module's tests need around it: a server over a fresh demo database, a main window
 * with an MDI area, and the module itself loaded from its shared library. The server's port and
 * login go into process-wide state through Morvala, and the lookup database opens on the same URL
 * the server uses. A polling timer answers modal windows that would otherwise block a test.
 */
#include "tests/module/test_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <dlfcn.h>

#include "server/storage/init_database.h"
#include "services/db/lookup_database.h"
#include "services/net/net_connection.h"
#include "services/util/morvala.h"

namespace module_test {

using namespace retorno_server;

namespace {
constexpr const char* kPassword = "Modulo-Teste-5531";  // the demo operators' of this test
}  // namespace

// The database is filled before the core gets its URL, and the port is known only once Start
// returns.
DemoServer::DemoServer() {
    url_ = "sqlite:" + dir_.File("retorno.db").string();
    storage::InitOptions init;
    init.demo = true;
    init.demoOptions.operatorPassword = kPassword;
    init.demoOptions.processingDate = kProcessingDateIso;
    storage::InitDatabase(url_, init);
    ServerCoreOptions options;
    options.databaseUrl = url_;
    options.log = &log_text_;
    core_ = std::make_unique<ServerCore>(std::move(options));
    server_ = core_->MakeServer(rpc::RpcServerOptions{});
    port_ = server_->Start();
    svc::db::OpenLookupDatabase(url_);
}

DemoServer::~DemoServer() {
    svc::Morvala::ClearLogin();
    svc::db::CloseLookupDatabase();
    server_->Stop();
}

void DemoServer::Login(const std::string& operatorCode, const std::string& company) {
    svc::TNetConnection net("netLogin");
    net.Host = "127.0.0.1";
    net.Port = port_;
    svc::Morvala::SetLogin(svc::ToMorvala(net.Login(operatorCode, kPassword), company));
    svc::Morvala::SetServer("127.0.0.1", port_);
}

int DemoServer::Connects() const {
    std::string text = log_text_.str();
    int n = 0;
    // Each connect entry is judged by the first outcome after its method, so a connect that ended
    // in anything but ok is not counted.
    for (size_t at = text.find("method=\"rpc.connect\""); at != std::string::npos;
         at = text.find("method=\"rpc.connect\"", at + 1))
        if (text.compare(text.find(" outcome=", at), 11, " outcome=ok") == 0) ++n;
    return n;
}

ModalWatcher::ModalWatcher() {
    connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Check);
    timer_.start(10);
}

// The timer also fires inside a modal window's own event loop, so the dialog can be answered while
// the code that opened it still waits. Handler goes first; returning false leaves the window to be
// recorded in Closed and dismissed.
void ModalWatcher::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (Handler && Handler(modal)) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        Closed.push_back(box->text().toStdString());
        box->done(QMessageBox::Cancel);
        return;
    }
    Closed.push_back(modal->objectName().toStdString());
    modal->close();
}

TestHost::TestHost() {
    mdi_ = new QMdiArea;
    mdi_->setObjectName("mdiArea");
    main_.setCentralWidget(mdi_);
    main_.resize(1000, 700);
    main_.show();
}

TestHost::~TestHost() {
    Unload();
}

bool TestHost::Load(std::string& error) {
    // RTLD_NOW makes an unresolved symbol fail here, with a message from dlerror, instead of at a
    // later call.
    handle_ = dlopen(RETORNO_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error = dlerror();
        return false;
    }
    entry_ = reinterpret_cast<void (*)()>(dlsym(handle_, "IniProc"));
    if (!entry_) error = "no IniProc";
    return entry_ != nullptr;
}

// Clearing the handle makes a second call do nothing, as when the destructor follows a test that
// already unloaded.
void TestHost::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    entry_ = nullptr;
}

void TestHost::IniProc() {
    entry_();
}

void* TestHost::Symbol(const char* name) const {
    return dlsym(handle_, name);
}

std::vector<QMdiSubWindow*> TestHost::Windows(const QString& title) const {
    std::vector<QMdiSubWindow*> out;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->windowTitle() == title) out.push_back(w);
    return out;
}

// The condition is tested before the clock, so one already true succeeds even with ms at 0.
bool WaitFor(const std::function<bool()>& cond, int ms) {
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace module_test

#include "host/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

#include <exception>

#include "host/module_loader.h"
#include "services/forms/application.h"

namespace host {
namespace {
constexpr const char* kAppTitle = "Contas a Receber";
}

MainWindow::MainWindow(ModuleLoader& loader, std::filesystem::path modulePath, QWidget* parent)
    : QMainWindow(parent), loader_(loader), modulePath_(std::move(modulePath)) {
    setObjectName("mainWindow");
    setWindowTitle(kAppTitle);
    mdi_ = new QMdiArea;
    mdi_->setObjectName("mdiArea");
    // An MDI area has its scroll bars off by default; a child window moved past the edge would
    // then be out of reach.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    // The window menu connects its actions to mdi_, so the area must exist by now.
    BuildMenus();
    // Has no timeout, so it stays until ShowSession clears it.
    statusBar()->showMessage("Não conectado");
    resize(1024, 720);
}

void MainWindow::BuildMenus() {
    QMenu* receivables = menuBar()->addMenu("&Contas a Receber");
    QAction* retorno = receivables->addAction("&Retorno");
    retorno->setObjectName("actionRetorno");
    retorno->setStatusTip("Importa e consulta os arquivos de retorno dos bancos (REC00200)");
    connect(retorno, &QAction::triggered, this, [this] { OpenRetorno(); });

    QMenu* windows = menuBar()->addMenu("&Janela");
    windows->addAction("Em &cascata", mdi_, &QMdiArea::cascadeSubWindows);
    windows->addAction("&Lado a lado", mdi_, &QMdiArea::tileSubWindows);
    windows->addAction("&Próxima", QKeySequence::NextChild, mdi_, &QMdiArea::activateNextSubWindow);
    windows->addSeparator();
    windows->addAction("&Fechar todas", mdi_, &QMdiArea::closeAllSubWindows);

    QMenu* system = menuBar()->addMenu("&Sistema");
    QAction* again = system->addAction("&Entrar novamente");
    again->setObjectName("actionEntrarNovamente");
    again->setStatusTip("Abre uma nova sessão no servidor sem fechar as janelas");
    connect(again, &QAction::triggered, this, [] { svc::Application().LogInAgain(); });
    system->addSeparator();
    QAction* quit = system->addAction("Sai&r", this, &QWidget::close);
    quit->setShortcut(QKeySequence::Quit);
}

// May be called again for another session: the label is looked up by its object name, created the
// first time and given new text after that.
void MainWindow::ShowSession(const SessionSummary& s) {
    setWindowTitle(QString("%1 - Empresa %2 / Filial %3 - %4")
                       .arg(kAppTitle, s.Company, s.Branch, s.OperatorCode));
    QString who =
        s.OperatorName.isEmpty() ? s.OperatorCode : s.OperatorCode + " - " + s.OperatorName;
    statusBar()->clearMessage();
    auto* label = findChild<QLabel*>("sessionLabel");
    if (!label) {
        label = new QLabel;
        label->setObjectName("sessionLabel");
        statusBar()->addPermanentWidget(label, 1);
    }
    // One arg call with all the values replaces the markers in a single pass, so a name containing
    // "%2" is shown as it is.
    label->setText(QString("Operador: %1   Empresa: %2   Filial: %3   Data: %4   Servidor: %5")
                       .arg(who, s.Company, s.Branch, s.ProcessingDate, s.Server));
}

// An empty function brings back the message box.
void MainWindow::SetErrorReport(std::function<void(const QString&)> report) {
    report_ = std::move(report);
}

void MainWindow::ReportError(const QString& message) {
    if (report_)
        report_(message);
    else
        QMessageBox::critical(this, kAppTitle, message);
}

bool MainWindow::OpenRetorno() {
    std::string error;
    // Cheap on repeated use: Load returns at once when this path is already loaded. After a
    // failure the next click tries again.
    if (!loader_.Load(modulePath_, error)) {
        ReportError(QString::fromStdString(error));
        return false;
    }
    ModuleLoader::Entry entry = loader_.Find(kEntryName, error);
    if (!entry) {
        ReportError(QString::fromStdString(error));
        return false;
    }
    // This usually runs from a menu signal, and Qt does not support exceptions passing through its
    // event loop. Standard exceptions therefore become a report and the window goes on.
    try {
        entry();
    } catch (const std::exception& e) {
        ReportError(QString("Falha ao abrir a tela Retorno: %1").arg(e.what()));
        return false;
    }
    return true;
}

QStringList MainWindow::OpenWindowTitles() const {
    QStringList titles;
    // Windows that were closed but not deleted are still in the list, hence the visibility test. A
    // child counts as visible only while the main window is shown too.
    for (QMdiSubWindow* w : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (w->isVisible()) titles << w->windowTitle();
    return titles;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The module's windows close first (each one disconnects from the server); one that
    // refuses keeps the host open.
    mdi_->closeAllSubWindows();
    // A child that refused to close is still visible. An empty list is not required, since a
    // closed window may remain in it hidden. Children that did close stay closed even when the
    // host remains open.
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
        if (w->isVisible()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

}  // namespace host

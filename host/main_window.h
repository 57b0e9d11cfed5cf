// The host's multiple-document main window: the screens of the modules open as child
// windows of its central MDI area.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <filesystem>
#include <functional>

#include "host/session.h"

class QMdiArea;

namespace host {

class ModuleLoader;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // The loader must outlive the window and every window the module opens in it.
    MainWindow(ModuleLoader& loader, std::filesystem::path modulePath, QWidget* parent = nullptr);

    void ShowSession(const SessionSummary& session);

    // Opens the "Retorno" screen through the module's IniProc. A missing module or entry
    // is reported, not fatal; gives whether the entry ran.
    bool OpenRetorno();

    // How failures reach the operator; a message box unless replaced (non-interactive
    // runs write them to the log instead).
    void SetErrorReport(std::function<void(const QString&)> report);

    QMdiArea* MdiArea() const { return mdi_; }
    // Titles of the open child windows, in the MDI area's creation order.
    QStringList OpenWindowTitles() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void ReportError(const QString& message);

    ModuleLoader& loader_;
    std::filesystem::path modulePath_;
    QMdiArea* mdi_;
    std::function<void(const QString&)> report_;
};

}  // namespace host

// The main window: the menu entry loads the module and calls its IniProc; a missing
// module or entry is a message box, never a crash.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "host/login_flow.h"
#include "host/main_window.h"
#include "host/module_loader.h"
#include "host/unattended.h"
#include "services/db/lookup_database.h"
#include "tests/host/ui_test_main.h"
#include "tests/support/modal_dialog.h"

namespace host {
namespace {

// Runs the action and answers the message box it shows; gives the box's text.
QString MessageShownBy(const std::function<void()>& action) {
    QString text;
    testsupport::ModalAnswer answer([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
    action();
    return text;
}

TEST(MainWindow, MissingModuleIsAMessageBox) {
    testsupport::TempDir dir;
    ModuleLoader loader;
    MainWindow window(loader, dir.File(kModuleFileName));
    window.show();
    auto* entry = window.findChild<QAction*>("actionRetorno");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "&Retorno");

    QString shown = MessageShownBy([&] { entry->trigger(); });
    EXPECT_EQ(shown, "Módulo não encontrado: " +
                         QString::fromStdString(dir.File(kModuleFileName).string()));
    EXPECT_TRUE(window.OpenWindowTitles().isEmpty());
    EXPECT_TRUE(window.isVisible());
}

TEST(MainWindow, LibraryWithoutTheEntryIsAMessageBox) {
    ModuleLoader loader;
    MainWindow window(loader, RETORNO_SERVICES_LIBRARY);
    window.show();
    bool opened = true;
    QString shown = MessageShownBy([&] { opened = window.OpenRetorno(); });
    EXPECT_FALSE(opened);
    EXPECT_EQ(shown,
              QString("O módulo %1 não tem a entrada IniProc.").arg(RETORNO_SERVICES_LIBRARY));
}

TEST(Unattended, MessageBoxesGetTheirDefaultAnswerAndDialogsAreCancelled) {
    testsupport::ModalWatchdog watchdog;  // should the unattended answers fail
    QObject watch;
    AnswerDialogsUnattended(&watch);
    auto answer = QMessageBox::question(nullptr, "Retorno", "Confirma?",
                                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    EXPECT_EQ(answer, QMessageBox::No);
    QDialog dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

#ifdef RETORNO_MODULE_FILE
// Loaded once for the executable: the module's units live until the process ends.
ModuleLoader& Module() {
    static ModuleLoader* loader = new ModuleLoader;
    return *loader;
}

TEST(MainWindow, IniProcOpensOneRetornoChildWindow) {
    auto& server = hosttest::SharedServer();
    Credentials credentials{server.Address(), "DEMO", server.Password()};
    AuthOutcome auth = Authenticate(credentials, {8200, {}});
    ASSERT_TRUE(auth.Ok) << auth.Message;
    Workplace place = ChooseWorkplace(auth.Context, "01", "0001");
    ASSERT_TRUE(place.Ok) << place.Message;
    ApplyLogin(auth, place);
    svc::db::OpenLookupDatabase(server.DatabaseUrl());

    MainWindow window(Module(), RETORNO_MODULE_FILE);
    QString shown;
    window.SetErrorReport([&](const QString& m) { shown = m; });
    // Whatever the screen shows modally is noted and closed, so a fault fails the test
    // instead of waiting forever.
    QStringList modal;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            modal << (box ? box->text() : w->windowTitle());
            w->close();
        }
    });
    watch.start(20);
    window.show();
    ASSERT_TRUE(window.OpenRetorno()) << shown.toStdString();
    QApplication::processEvents();
    EXPECT_EQ(window.OpenWindowTitles(), QStringList{"Retorno"});
    QMdiSubWindow* child = window.MdiArea()->subWindowList().value(0);
    ASSERT_NE(child, nullptr);

    // A second call brings the same window back from minimized.
    child->showMinimized();
    ASSERT_TRUE(window.OpenRetorno());
    QApplication::processEvents();
    EXPECT_EQ(window.OpenWindowTitles(), QStringList{"Retorno"});
    EXPECT_FALSE(window.MdiArea()->subWindowList().value(0)->isMinimized());

    EXPECT_TRUE(modal.isEmpty()) << modal.join(" | ").toStdString();

    // Closing the host closes the screen with it.
    EXPECT_TRUE(window.close());
    QApplication::processEvents();
    EXPECT_TRUE(window.OpenWindowTitles().isEmpty());
}
#endif

}  // namespace
}  // namespace host

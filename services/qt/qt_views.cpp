#include "services/qt/qt_views.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>

#include <map>

#include "services/forms/application.h"
#include "services/qt/qt_form_view.h"
#include "services/qt/widget_builder.h"

namespace svc::ui {

namespace {

std::map<std::string, TContentBuilder>& Builders() {
    static std::map<std::string, TContentBuilder> builders;
    return builders;
}

// A QPointer, so an area destroyed by its host reads as null and MdiArea goes back to searching.
QPointer<QMdiArea>& ChosenArea() {
    static QPointer<QMdiArea> area;
    return area;
}

bool g_wait_cursor = false;
// Posted work runs in this object's name, so that deleting it drops what is still queued.
QObject* g_context = nullptr;

}  // namespace

void RegisterContentBuilder(const std::string& formName, TContentBuilder builder) {
    Builders()[formName] = std::move(builder);
}

std::unique_ptr<TFormView> MakeQtView(TForm& form) {
    auto it = Builders().find(form.Name());
    QWidget* content = it != Builders().end() ? it->second(form) : BuildWidgets(form);
    return std::make_unique<TQtFormView>(form, content);
}

void InstallQtViews() {
    TApplication& app = Application();
    if (!g_context) g_context = new QObject;
    app.SetViewFactory(MakeQtView);
    app.ViewsAlive = [] { return QCoreApplication::instance() != nullptr; };
    app.SetPoster([](std::function<void()> job) {
        QMetaObject::invokeMethod(g_context, std::move(job), Qt::QueuedConnection);
    });
    app.OnCursorChanged = [](TCursor cursor) {
        if (cursor == TCursor::HourGlass && !g_wait_cursor) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            g_wait_cursor = true;
        } else if (cursor == TCursor::Default && g_wait_cursor) {
            QGuiApplication::restoreOverrideCursor();
            g_wait_cursor = false;
        }
    };
}

void UninstallQtViews() {
    TApplication& app = Application();
    app.ProcessReleases();
    app.SetViewFactory(nullptr);
    app.ViewsAlive = nullptr;
    app.SetPoster(nullptr);
    app.OnCursorChanged = nullptr;
    if (g_wait_cursor && QCoreApplication::instance()) QGuiApplication::restoreOverrideCursor();
    g_wait_cursor = false;
    delete g_context;
    g_context = nullptr;
    Builders().clear();
}

void SetMdiArea(QMdiArea* area) {
    ChosenArea() = area;
}

QMdiArea* MdiArea() {
    if (ChosenArea()) return ChosenArea();
    QMdiArea* any = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* main = qobject_cast<QMainWindow*>(top)) {
            if (auto* area = qobject_cast<QMdiArea*>(main->centralWidget())) return area;
        }
        // Only a fallback: the loop goes on, since a later main window with a central area takes
        // precedence.
        if (!any) any = top->findChild<QMdiArea*>();
    }
    return any;
}

}  // namespace svc::ui

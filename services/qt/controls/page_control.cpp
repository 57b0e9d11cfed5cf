// A page control and its pages: a QTabWidget with one tab per page; the operator's choice
// of a tab is the form's page change, and a page's state shows on its tab.
#include <QTabWidget>

#include "services/forms/pages.h"
#include "services/qt/control_kind.h"
#include "services/qt/form_binder.h"
#include "services/qt/qt_convert.h"
#include "services/qt/widget_builder.h"

namespace svc::ui {
namespace {

// Brings all tabs in line with the form's pages. Both kinds below use it, so a change to one page
// refreshes the whole page control.
void ApplyPages(TFormBinder& binder, TPageControl& pages) {
    auto* tabs = qobject_cast<QTabWidget*>(binder.WidgetOf(pages));
    if (!tabs) return;
    // Hiding a tab or changing the index can emit currentChanged; the guard keeps that from
    // reaching the form as the operator's page change.
    TFormBinder::Quiet quiet(binder);
    auto list = pages.Pages();
    // Page i belongs to tab i, as build adds them in the order of Pages(). The second bound covers
    // a tab widget with fewer tabs than the form has pages.
    for (int i = 0; i < static_cast<int>(list.size()) && i < tabs->count(); ++i) {
        tabs->setTabText(i, Q(list[i]->Caption()));
        tabs->setTabEnabled(i, list[i]->Enabled());
        tabs->setTabVisible(i, list[i]->TabVisible());
    }
    // An index without a tab, such as -1, leaves the shown tab as it is.
    int active = pages.ActivePageIndex();
    if (active >= 0 && active < tabs->count() && tabs->currentIndex() != active)
        tabs->setCurrentIndex(active);
}

const TKindRegistration kPageControl{
    {"TPageControl"},
    {
        .build = [](TControl& c, QWidget* parent) -> QWidget* {
            auto* tabs = new QTabWidget(parent);
            for (TTabSheet* page : static_cast<TPageControl&>(c).Pages()) {
                QWidget* pw = BuildContainer(*page, new QWidget(tabs));
                pw->setObjectName(Q(page->Name()));
                tabs->addTab(pw, Q(page->Caption()));
            }
            return tabs;
        },
        .bind =
            [](TFormBinder& binder, TComponent& c, QWidget* w) {
                auto* tabs = qobject_cast<QTabWidget*>(w);
                if (!tabs) return;
                auto& pages = static_cast<TPageControl&>(c);
                QObject::connect(tabs, &QTabWidget::currentChanged, &binder,
                                 [&binder, &pages](int index) {
                                     if (binder.Applying()) return;
                                     auto list = pages.Pages();
                                     if (index >= 0 && index < static_cast<int>(list.size()))
                                         binder.Form().OperatorPage(pages, *list[index]);
                                     // The widget has already switched when this runs. If the
                                     // operator goes from tab 0 to tab 2 and the form refuses,
                                     // ActivePageIndex() is still 0 and this call turns the widget
                                     // back.
                                     ApplyPages(binder, pages);
                                 });
            },
        .apply = [](TFormBinder& binder, TComponent& c,
                    QWidget*) { ApplyPages(binder, static_cast<TPageControl&>(c)); },
        .fills = true,
    }};

// A page has no build of its own, since the page control's build makes its widget and tab. Its
// apply goes through the owning page control, because caption, enabled and visible belong to the
// tab.
const TKindRegistration kTabSheet{
    {"TTabSheet"},
    {
        .apply = [](TFormBinder& binder, TComponent& c,
                    QWidget*) { ApplyPages(binder, static_cast<TTabSheet&>(c).PageControl()); },
        .ownState = true,
        .inParent = true,
    }};

}  // namespace
}  // namespace svc::ui

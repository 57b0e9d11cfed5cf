#include "services/qt/view_parts.h"

#include <QHeaderView>
#include <QMenu>
#include <QTabBar>

#include "services/forms/menu.h"
#include "services/qt/qt_convert.h"
#include "services/qt/widget_builder.h"

namespace svc::ui::parts {

namespace {

void AddItem(TMenuItem& item, QMenu* menu) {
    if (item.Items().empty()) {
        menu->addAction(MenuText(item.Caption()))->setObjectName(Q(item.Name()));
        return;
    }
    QMenu* sub = menu->addMenu(MenuText(item.Caption()));
    sub->setObjectName(Q(item.Name()));
    for (TMenuItem* child : item.Items()) AddItem(*child, sub);
}

}  // namespace

QMenuBar* BuildMenuBar(TForm& form, QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    bar->setObjectName("mnuPrincipal");
    for (TMenuItem* item : form.MenuItems()) {
        if (item->Items().empty()) {
            bar->addAction(MenuText(item->Caption()))->setObjectName(Q(item->Name()));
            continue;
        }
        QMenu* menu = bar->addMenu(MenuText(item->Caption()));
        menu->setObjectName(Q(item->Name()));
        for (TMenuItem* child : item->Items()) AddItem(*child, menu);
    }
    return bar;
}

QWidget* Widget(TControl& control, QWidget* parent, int width) {
    QWidget* w = BuildControl(control, parent);
    if (width > 0) w->setFixedWidth(width);
    return w;
}

QFrame* Panel(const TPanel& panel, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(Q(panel.Name()));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QWidget* Page(TTabSheet& page, QTabWidget* tabs) {
    auto* w = new QWidget(tabs);
    w->setObjectName(Q(page.Name()));
    tabs->addTab(w, Q(page.Caption()));
    return w;
}

QTableView* RowTable(QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->setVisible(false);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

void FocusTabsOnClick(QTabWidget* tabs) {
    tabs->tabBar()->setFocusPolicy(Qt::StrongFocus);
}

QHBoxLayout* Row(QWidget* parent, std::initializer_list<QWidget*> widgets, bool stretch) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (QWidget* w : widgets) row->addWidget(w);
    if (!stretch) row->addStretch(1);
    return row;
}

}  // namespace svc::ui::parts

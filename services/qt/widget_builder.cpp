/*
 * Builds a plain Qt widget tree from a form's controls, for forms without hand-made content.
 * BuildWidgets makes the root and the menu bar, then AddChildren and BuildControl call each other
 * down through the containers. Each widget is given its control's name. Only structure and
 * captions are set here, no data or signals.
 */
#include "services/qt/widget_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/menu.h"
#include "services/forms/pages.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {

namespace {

QBoxLayout* LayoutFor(const TWinControl& container, QWidget* widget) {
    QBoxLayout* layout;
    if (container.Arrange == TArrange::Horizontal)
        layout = new QHBoxLayout(widget);
    else
        layout = new QVBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    return layout;
}

// Spare room goes to children that fill: beside an edit (factor 0) a grid (factor 1) takes all of
// it. Where no child fills, a trailing stretch takes it instead and keeps the controls together at
// the top or left.
void AddChildren(TWinControl& container, QWidget* widget, QBoxLayout* layout) {
    bool stretched = false;
    for (TControl* child : container.Controls()) {
        if (dynamic_cast<TTabSheet*>(child)) continue;  // pages belong to their tab widget
        QWidget* w = BuildControl(*child, widget);
        bool fill = child->Align() == TAlign::Client || dynamic_cast<TDBGrid*>(child) ||
                    dynamic_cast<TPageControl*>(child);
        layout->addWidget(w, fill ? 1 : 0);
        stretched = stretched || fill;
    }
    if (!stretched) layout->addStretch(1);
}

QWidget* BuildContainer(TWinControl& container, QWidget* widget) {
    AddChildren(container, widget, LayoutFor(container, widget));
    return widget;
}

// An item without children becomes an action; one with children becomes a submenu and recurses, to
// any depth.
void AddMenu(TMenuItem& item, QMenu* menu) {
    if (item.Items().empty()) {
        QAction* action = menu->addAction(MenuText(item.Caption()));
        action->setObjectName(Q(item.Name()));
        return;
    }
    QMenu* sub = menu->addMenu(MenuText(item.Caption()));
    sub->setObjectName(Q(item.Name()));
    for (TMenuItem* child : item.Items()) AddMenu(*child, sub);
}

}  // namespace

// The first matching type wins, so the order of the tests matters. A group box is also a
// TWinControl, for instance, and would lose its title and frame if the general container branch
// came earlier.
QWidget* BuildControl(TControl& control, QWidget* parent) {
    QWidget* w = nullptr;
    if (auto* label = dynamic_cast<TLabel*>(&control)) {
        w = new QLabel(Q(label->Caption()), parent);
    } else if (dynamic_cast<TCustomEdit*>(&control)) {
        w = new QLineEdit(parent);
    } else if (auto* sb = dynamic_cast<TSpeedButton*>(&control)) {
        auto* b = new QToolButton(parent);
        b->setText(Q(sb->Caption()));
        // A click leaves the focus where it was, so the edit being filled in does not lose it.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        w = b;
    } else if (auto* btn = dynamic_cast<TButton*>(&control)) {
        w = new QPushButton(Q(btn->Caption()), parent);
    } else if (dynamic_cast<TComboBox*>(&control)) {
        w = new QComboBox(parent);
    } else if (auto* radio = dynamic_cast<TRadioButton*>(&control)) {
        auto* r = new QRadioButton(Q(radio->Caption()), parent);
        r->setAutoExclusive(false);  // the form keeps the group's choice
        w = r;
    } else if (auto* check = dynamic_cast<TCheckBox*>(&control)) {
        w = new QCheckBox(Q(check->Caption()), parent);
    } else if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
        w = BuildContainer(*group, new QGroupBox(Q(group->Caption()), parent));
    } else if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
        auto* tabs = new QTabWidget(parent);
        for (TTabSheet* page : pages->Pages()) {
            QWidget* pw = BuildContainer(*page, new QWidget(tabs));
            // Pages are built here and not through BuildControl, so their names have to be set
            // here as well.
            pw->setObjectName(Q(page->Name()));
            tabs->addTab(pw, Q(page->Caption()));
        }
        w = tabs;
    } else if (dynamic_cast<TDBGrid*>(&control)) {
        auto* table = new QTableView(parent);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        // The grid only displays; a double click or a key press opens no cell editor.
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setStretchLastSection(true);
        w = table;
    } else if (dynamic_cast<TGauge*>(&control)) {
        auto* bar = new QProgressBar(parent);
        // The bar therefore expects a percentage.
        bar->setRange(0, 100);
        w = bar;
    } else if (auto* win = dynamic_cast<TWinControl*>(&control)) {
        auto* frame = new QFrame(parent);
        if (dynamic_cast<TPanel*>(&control)) frame->setFrameShape(QFrame::StyledPanel);
        w = BuildContainer(*win, frame);
    } else {
        // A control of no known type still gets a named, empty widget, so callers never receive
        // null.
        w = new QWidget(parent);
    }
    // Controls out of the tab order take the focus only when clicked.
    if (auto* win = dynamic_cast<TWinControl*>(&control);
        win && !win->TabStop && w->focusPolicy() != Qt::NoFocus)
        w->setFocusPolicy(Qt::ClickFocus);
    w->setObjectName(Q(control.Name()));
    return w;
}

QWidget* BuildWidgets(TForm& form, QWidget* parent) {
    auto* root = new QWidget(parent);
    root->setObjectName(Q(form.Name()));
    QBoxLayout* layout = LayoutFor(form, root);
    std::vector<TMenuItem*> menus = form.MenuItems();
    if (!menus.empty()) {
        auto* bar = new QMenuBar(root);
        bar->setObjectName("mnuPrincipal");
        for (TMenuItem* item : menus) {
            // A top-level item without children acts directly from the bar; AddMenu takes over
            // from the second level, because it needs a QMenu to add to.
            if (item->Items().empty()) {
                QAction* action = bar->addAction(MenuText(item->Caption()));
                action->setObjectName(Q(item->Name()));
            } else {
                QMenu* menu = bar->addMenu(MenuText(item->Caption()));
                menu->setObjectName(Q(item->Name()));
                for (TMenuItem* child : item->Items()) AddMenu(*child, menu);
            }
        }
        // Attached as the layout's menu bar, it sits above the controls, outside the margins, and
        // takes no part in the stretch that AddChildren hands out.
        layout->setMenuBar(bar);
    }
    AddChildren(form, root, layout);
    return root;
}

}  // namespace svc::ui

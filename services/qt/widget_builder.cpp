#include "services/qt/widget_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "services/qt/control_kind.h"
#include "services/qt/qt_convert.h"
#include "services/qt/view_parts.h"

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

void AddChildren(TWinControl& container, QWidget* widget, QBoxLayout* layout) {
    bool stretched = false;
    for (TControl* child : container.Controls()) {
        const TControlKind* kind = KindOf(*child);
        if (kind && kind->inParent) continue;
        QWidget* w = BuildControl(*child, widget);
        bool fill = child->Align() == TAlign::Client || (kind && kind->fills);
        layout->addWidget(w, fill ? 1 : 0);
        stretched = stretched || fill;
    }
    if (!stretched) layout->addStretch(1);
}

}  // namespace

QWidget* BuildContainer(TWinControl& container, QWidget* widget) {
    AddChildren(container, widget, LayoutFor(container, widget));
    return widget;
}

QWidget* BuildControl(TControl& control, QWidget* parent) {
    const TControlKind* kind = KindOf(control);
    auto* win = dynamic_cast<TWinControl*>(&control);
    QWidget* w = kind && kind->build ? kind->build(control, parent)
                 : win               ? BuildContainer(*win, new QFrame(parent))
                                     : new QWidget(parent);
    // Controls out of the tab order take the focus only when clicked.
    if (win && !win->TabStop && w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::ClickFocus);
    w->setObjectName(Q(control.Name()));
    return w;
}

QWidget* BuildWidgets(TForm& form, QWidget* parent) {
    auto* root = new QWidget(parent);
    root->setObjectName(Q(form.Name()));
    QBoxLayout* layout = LayoutFor(form, root);
    if (!form.MenuItems().empty()) layout->setMenuBar(parts::BuildMenuBar(form, root));
    AddChildren(form, root, layout);
    return root;
}

}  // namespace svc::ui

#include "services/qt/form_binder.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include "services/forms/controls.h"
#include "services/forms/menu.h"
#include "services/qt/control_kind.h"
#include "services/qt/dataset_model.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {

// Remembers, application-wide, which widget the focus last left and why, so a focus-in can
// tell where its move came from (Qt sends the focus-out of a move just before its focus-in,
// with the same reason). Each binder has its own, gone with it: nothing of a module's code
// stays installed in the application once the module is unloaded.
class TFocusMoves : public QObject {
  public:
    explicit TFocusMoves(QObject* parent) : QObject(parent) { qApp->installEventFilter(this); }
    // The widget that lost the focus to the focus-in being delivered, if any.
    QWidget* Left() const { return left_; }

  protected:
    // Qt runs the application's filters before those of the receiving widget, so left_ is already
    // right when TFormBinder::eventFilter handles the same focus-in. It returns false throughout,
    // as it watches and must not swallow events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The style hears of every move too; only the widgets' own events tell.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        if (event->type() == QEvent::FocusOut) {
            lost_ = widget;
            lostReason_ = static_cast<QFocusEvent*>(event)->reason();
        } else if (event->type() == QEvent::FocusIn) {
            // A focus-out of an earlier move (the focus went nowhere then) is not this one's.
            left_ = lostReason_ == static_cast<QFocusEvent*>(event)->reason() ? lost_ : nullptr;
            // Used up by this move: a later focus-in without a focus-out before it then finds
            // nothing and sets left_ to null.
            lost_ = nullptr;
        }
        return false;
    }

  private:
    // Guarded pointers, because a widget may be deleted after it loses the focus; they then read
    // as null.
    QPointer<QWidget> lost_;
    Qt::FocusReason lostReason_ = Qt::OtherFocusReason;
    QPointer<QWidget> left_;
};

namespace {

// Qt hands the focus of a widget that is hidden or disabled to the next one as if by Tab.
bool MovedByQt(const TFocusMoves& moves, Qt::FocusReason reason) {
    // If the focused edit is disabled, Qt moves on with TabFocusReason and the widget left behind
    // is not enabled, so this gives true. When the operator presses Tab, the widget left is still
    // visible and enabled, and it gives false.
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
    QWidget* left = moves.Left();
    return left && (!left->isVisible() || !left->isEnabled());
}

}  // namespace

TFormBinder::TFormBinder(TForm& form, QWidget* root, QObject* parent)
    : QObject(parent), form_(form), root_(root), focusMoves_(new TFocusMoves(this)) {
    std::unordered_map<QString, QWidget*> byName;
    // emplace keeps the first widget found under a name, so a later duplicate stays unbound.
    for (QWidget* w : root->findChildren<QWidget*>()) byName.emplace(w->objectName(), w);
    std::unordered_map<QString, QAction*> actionsByName;
    for (QAction* a : root->findChildren<QAction*>()) actionsByName.emplace(a->objectName(), a);
    // A sub-menu is reached through the action that opens it, under the menu's own name. An action
    // that already holds the name keeps it.
    for (QMenu* m : root->findChildren<QMenu*>())
        actionsByName.emplace(m->objectName(), m->menuAction());

    for (TComponent* c : form.Components()) {
        QString name = Q(c->Name());
        // Menu items are looked up among actions alone and other components among widgets alone,
        // so a widget and an action may share a name. components_ is the way back, from the Qt
        // object to its component, used by the event filter.
        if (dynamic_cast<TMenuItem*>(c)) {
            if (auto it = actionsByName.find(name); it != actionsByName.end()) {
                actions_[c] = it->second;
                components_[it->second] = c;
            }
            continue;
        }
        if (auto it = byName.find(name); it != byName.end()) {
            widgets_[c] = it->second;
            components_[it->second] = c;
        }
    }
    for (TComponent* c : form.Components()) Bind(*c);
    // Runs after the signals are connected; the guard in Apply keeps those it sets off from
    // reaching the form.
    ApplyAll();
}

// Only the data edits' subscriptions end here, so their tables must still exist. Each grid model
// is a child of its view and ends its own.
TFormBinder::~TFormBinder() {
    for (const Subscription& s : subscriptions_) s.table->Unsubscribe(s.id);
}

// Gives null both for a component that was never linked and for one whose widget has been deleted
// since.
QWidget* TFormBinder::WidgetOf(const TComponent& component) const {
    auto it = widgets_.find(&component);
    return it == widgets_.end() ? nullptr : it->second.data();
}

QAction* TFormBinder::ActionOf(const TMenuItem& item) const {
    auto it = actions_.find(&item);
    return it == actions_.end() ? nullptr : it->second.data();
}

TDataSetModel* TFormBinder::ModelOf(const TDBGrid& grid) const {
    auto it = models_.find(&grid);
    return it == models_.end() ? nullptr : it->second;
}

// A null widget asks for the models of all bound grids. Otherwise the grid's widget must be the
// given one or lie somewhere below it.
std::vector<TDataSetModel*> TFormBinder::ModelsUnder(QWidget* widget) const {
    std::vector<TDataSetModel*> out;
    for (auto& [grid, model] : models_) {
        QWidget* w = WidgetOf(*grid);
        if (w && (!widget || widget == w || widget->isAncestorOf(w))) out.push_back(model);
    }
    return out;
}

// Key events from the window pass through the same eventFilter. A window linked to no control is
// missing from components_, and HandleKey knows it by that.
void TFormBinder::WatchWindow(QWidget* window) {
    window->installEventFilter(this);
}

void TFormBinder::SetModel(const TDBGrid& grid, TDataSetModel* model) {
    if (model)
        models_[&grid] = model;
    else
        models_.erase(&grid);
}

void TFormBinder::Follow(TComponent& edit, TClientDataSet* table) {
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if (it->edit == &edit) {
            it->table->Unsubscribe(it->id);
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
    if (!table) return;
    int id = table->Subscribe([this, &edit](DataEvent) { Apply(edit); });
    subscriptions_.push_back({table, id, &edit});
}

void TFormBinder::Bind(TComponent& component) {
    const TControlKind* kind = KindOf(component);
    QWidget* w = WidgetOf(component);
    if (!w && !(kind && kind->ownState)) return;
    if (w && dynamic_cast<TWinControl*>(&component) && w->focusPolicy() != Qt::NoFocus)
        w->installEventFilter(this);
    if (kind && kind->bind)
        kind->bind(*this, component, w);
    else if (auto* control = dynamic_cast<TControl*>(&component))
        BindClick(*this, *control, w);
}

void TFormBinder::ApplyAll() {
    for (TComponent* c : form_.Components()) Apply(*c);
}

void TFormBinder::Apply(TComponent& component) {
    Quiet quiet(*this);
    const TControlKind* kind = KindOf(component);
    QWidget* w = WidgetOf(component);
    if (kind && kind->ownState) {
        kind->apply(*this, component, w);
        return;
    }
    auto* control = dynamic_cast<TControl*>(&component);
    if (!control || !w) return;
    w->setEnabled(control->Enabled());
    if (w->isHidden() == control->Visible()) w->setVisible(control->Visible());
    w->setToolTip(Q(control->Hint()));
    if (kind && kind->apply)
        kind->apply(*this, component, w);
    else
        ApplyColors(*control, w, false);
}

void TFormBinder::ApplyFocus(TWinControl* control) {
    if (!control) return;
    QWidget* w = WidgetOf(*control);
    // Not onto a widget of a hidden page (the page is being switched): it would take the keys
    // unseen.
    if (!w || w->hasFocus() || !w->isVisibleTo(w->window())) return;
    Quiet quiet(*this);
    w->setFocus(Qt::OtherFocusReason);
}

bool TFormBinder::HandleKey(QObject* watched, QKeyEvent* event) {
    auto found = components_.find(watched);
    if (found == components_.end()) {
        // The window: only keys that no bound control saw on their way up.
        QWidget* focus = QApplication::focusWidget();
        // The focused control's filter has already offered this key to the form; passing it on
        // from the window would handle it twice.
        if (focus && components_.count(focus)) return false;
    }
    auto* control =
        found == components_.end() ? nullptr : dynamic_cast<TWinControl*>(found->second);
    // The selection is copied before the form sees the key, so its handlers read the current one.
    // With "cd" selected in "abcdef", SelStart is 2 and SelLength 2; with nothing selected,
    // SelStart is the cursor position.
    if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            if (line->hasSelectedText()) {
                edit->SelStart = line->selectionStart();
                edit->SelLength = static_cast<int>(line->selectedText().size());
            } else {
                edit->SelStart = line->cursorPosition();
                edit->SelLength = 0;
            }
        }
    }
    TKey key = ToKey(*event);
    // True swallows the key: the widget does not get it, and the key press below is not offered
    // either.
    if (key != vk::None && form_.OperatorKeyDown(control, key, ToShift(event->modifiers())))
        return true;
    QString text = event->text();
    if (!text.isEmpty()) {
        // Converting to UCS-4 joins a surrogate pair into one character. Only the first character
        // is passed on, and an absent one reads as 0.
        char32_t ch = text.toUcs4().value(0);
        if (ch != 0 && form_.OperatorKeyPress(control, ch)) return true;
    }
    return false;
}

bool TFormBinder::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            return HandleKey(watched, static_cast<QKeyEvent*>(event));
        case QEvent::FocusIn: {
            if (applying_) break;
            auto reason = static_cast<QFocusEvent*>(event)->reason();
            auto found = components_.find(watched);
            if (found == components_.end()) break;
            if (auto* control = dynamic_cast<TWinControl*>(found->second)) {
                // Only the operator moves the focus (a click, Tab, a short cut). Where Qt
                // moves it by itself (the window comes back, a popup closes, the window is
                // minimized, the focused widget's page goes away) the form's own focus stays;
                // the window's first focus is taken when the form has none yet.
                bool byOperator =
                    (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                     reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) &&
                    !MovedByQt(*focusMoves_, reason);
                if (!byOperator) {
                    if (form_.ActiveControl()) {
                        // Qt moved the focus by itself, so the form keeps its active control and
                        // the widget focus is taken back to it.
                        if (form_.ActiveControl() != control) ApplyFocus(form_.ActiveControl());
                        break;
                    }
                    // With no active control yet, only the activation of the window may choose the
                    // first one.
                    if (reason != Qt::ActiveWindowFocusReason) break;
                }
                form_.OperatorFocus(*control);
                // The form may have refused the move or sent it elsewhere; the widget focus then
                // follows its decision.
                if (form_.ActiveControl() != control) ApplyFocus(form_.ActiveControl());
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace svc::ui

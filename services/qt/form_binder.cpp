/*
 * Links controls and widgets by name in the constructor, then moves changes both ways over those
 * links. Widget signals and filtered events call the form's Operator methods, while Apply and its
 * helpers write control state back to the widgets. The two directions share applying_, which is
 * above zero while the binder itself writes: the signal handlers that test it then report nothing,
 * so a write does not return as the operator's input. Several handlers also re-apply the control
 * after the form has decided, because Qt has changed the widget by then and the form may have
 * refused.
 */
#include "services/qt/form_binder.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/menu.h"
#include "services/forms/pages.h"
#include "services/forms/text_utf8.h"
#include "services/qt/dataset_model.h"
#include "services/qt/qt_convert.h"

namespace svc::ui {

namespace {

// Marks the binder's own changes of its widgets, so the signals they cause are not taken
// for the operator's.
class Applying {
  public:
    explicit Applying(int& counter) : counter_(counter) { ++counter_; }
    ~Applying() { --counter_; }

  private:
    // A counter and not a flag, because guards nest: Apply takes one and ApplyPages inside it a
    // second (1, then 2), and the end of the inner one must not lift the outer.
    int& counter_;
};

// Starts from the parent's palette, not the widget's own, so a colour set by an earlier call does
// not linger once the control no longer has it. Entry fields paint their background with Base;
// other widgets use Window, which shows only with autoFillBackground on.
void SetColors(QWidget* w, TColor back, TColor font, bool editLike) {
    QPalette palette = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette();
    QColor b = ToQColor(back);
    QColor f = ToQColor(font);
    if (b.isValid()) {
        palette.setColor(editLike ? QPalette::Base : QPalette::Window, b);
        palette.setColor(QPalette::Button, b);
        if (!editLike) w->setAutoFillBackground(true);
    }
    if (f.isValid()) {
        palette.setColor(QPalette::Text, f);
        palette.setColor(QPalette::WindowText, f);
        palette.setColor(QPalette::ButtonText, f);
    }
    // With neither colour valid, an empty palette lets the widget inherit again. The attribute
    // test spares widgets that never had a palette of their own.
    if (b.isValid() || f.isValid())
        w->setPalette(palette);
    else if (w->testAttribute(Qt::WA_SetPalette))
        w->setPalette(QPalette());
}

}  // namespace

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

void TFormBinder::Bind(TComponent& component) {
    if (auto* item = dynamic_cast<TMenuItem*>(&component)) {
        QAction* action = ActionOf(*item);
        if (!action) return;
        connect(action, &QAction::triggered, this, [this, item] {
            if (!applying_) form_.OperatorMenu(*item);
            // Qt has already toggled a checkable action when this runs, so the item's state is
            // written back whatever the form did.
            Apply(*item);
        });
        return;
    }
    QWidget* w = WidgetOf(component);
    if (!w) return;
    // Keys and focus moves reach the form through this filter, so it goes on controls whose widget
    // can take the focus.
    if (dynamic_cast<TWinControl*>(&component) && w->focusPolicy() != Qt::NoFocus)
        w->installEventFilter(this);

    if (auto* edit = dynamic_cast<TCustomEdit*>(&component)) {
        if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // textEdited, unlike textChanged, is not emitted by setText, so it reports typing and
            // not the binder's own writes.
            connect(line, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
                if (!applying_) form_.OperatorText(*edit, S(text));
            });
        }
        if (dynamic_cast<TDBEdit*>(edit)) BindDataEdit(*edit);
    } else if (auto* combo = dynamic_cast<TComboBox*>(&component)) {
        if (auto* box = qobject_cast<QComboBox*>(w)) {
            connect(box, qOverload<int>(&QComboBox::activated), this, [this, combo](int index) {
                if (!applying_) form_.OperatorSelect(*combo, index);
            });
        }
    } else if (auto* pages = dynamic_cast<TPageControl*>(&component)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            connect(tabs, &QTabWidget::currentChanged, this, [this, pages](int index) {
                // currentChanged also fires when ApplyPages switches the tab, so without this test
                // the binder's own switch would be reported as the operator's.
                if (applying_) return;
                auto list = pages->Pages();
                if (index >= 0 && index < static_cast<int>(list.size()))
                    form_.OperatorPage(*pages, *list[index]);
                // The tab has already switched by now; if the form kept another page active, this
                // puts the old tab back.
                ApplyPages(*pages);
            });
        }
    } else if (auto* grid = dynamic_cast<TDBGrid*>(&component)) {
        BindGrid(*grid, w);
    } else if (auto* control = dynamic_cast<TControl*>(&component)) {
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            connect(button, &QAbstractButton::clicked, this, [this, control] {
                if (applying_) return;
                form_.OperatorClick(*control);
                Apply(*control);  // a refused click leaves a radio or check box as it was
            });
        }
    }
}

// Any earlier subscription of this edit is dropped first, so a repeated call does not leave two.
// An edit without a data source or table simply listens to nothing.
void TFormBinder::BindDataEdit(TComponent& component) {
    auto& edit = static_cast<TDBEdit&>(component);
    for (auto it = subscriptions_.begin(); it != subscriptions_.end();) {
        if (it->edit == &component) {
            it->table->Unsubscribe(it->id);
            it = subscriptions_.erase(it);
        } else {
            ++it;
        }
    }
    TClientDataSet* table = edit.DataSource ? edit.DataSource->DataSet() : nullptr;
    if (!table) return;
    // The kind of event does not matter: ApplyControl reads both the text and whether the field
    // can be modified afresh.
    int id = table->Subscribe([this, &component](DataEvent) { Apply(component); });
    subscriptions_.push_back({table, id, &component});
}

void TFormBinder::BindGrid(TDBGrid& grid, QWidget* w) {
    auto* view = qobject_cast<QTableView*>(w);
    if (!view) return;
    if (TDataSetModel* old = ModelOf(grid)) {
        // The view lets go of the old model before it is deleted, and ModelOf must not find it
        // afterwards.
        view->setModel(nullptr);
        delete old;
        models_.erase(&grid);
    }
    // The view owns the model, so the two go together; models_ merely points to it.
    auto* model = new TDataSetModel(grid.DataSet(), &grid, view);
    models_[&grid] = model;
    view->setModel(model);
    view->setSelectionBehavior(grid.RowSelect ? QAbstractItemView::SelectRows
                                              : QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(model, &TDataSetModel::CurrentRowChanged, this, [this, view, model](int row) {
        Applying guard(applying_);
        // Also the case while the table is being edited, when CurrentRow gives -1: the selection
        // goes, but the form is not told of a move.
        if (row < 0) {
            view->clearSelection();
            return;
        }
        QModelIndex index = model->index(row, 0);
        view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
    });
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, &grid](const QModelIndex& current) {
                if (applying_ || !current.isValid()) return;
                // Rows count from 0 and records from 1: a click on row 4 asks for record 5.
                form_.OperatorRecord(grid, current.row() + 1);
            });
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this, &grid](int section) {
                if (!applying_) form_.OperatorTitleClick(grid, section);
            });
    connect(view, &QTableView::doubleClicked, this, [this, &grid] {
        if (grid.OnDblClick) form_.Dispatch([&grid] { grid.OnDblClick(grid); });
    });
    // A new model signals no row until its first flush, so the starting row is selected by hand.
    // The guard keeps the form from taking it for a choice of the operator's.
    int row = model->CurrentRow();
    if (row >= 0) {
        Applying guard(applying_);
        view->selectionModel()->setCurrentIndex(
            model->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TFormBinder::ApplyAll() {
    for (TComponent* c : form_.Components()) Apply(*c);
}

void TFormBinder::Apply(TComponent& component) {
    Applying guard(applying_);
    if (auto* item = dynamic_cast<TMenuItem*>(&component)) {
        if (QAction* a = ActionOf(*item)) ApplyMenu(*item, a);
        return;
    }
    // A tab sheet's caption, enabling and visibility are shown by the tab bar, so its whole page
    // control is applied instead.
    if (auto* page = dynamic_cast<TTabSheet*>(&component)) {
        ApplyPages(page->PageControl());
        return;
    }
    auto* control = dynamic_cast<TControl*>(&component);
    QWidget* w = WidgetOf(component);
    if (!control || !w) return;
    ApplyControl(*control, w);
}

void TFormBinder::ApplyControl(TControl& control, QWidget* w) {
    w->setEnabled(control.Enabled());
    // The two being equal means they disagree: hidden while Visible is true, or shown while it is
    // false. isHidden tells the widget's own state, whereas isVisible would also be false on a
    // page that is not in front.
    if (w->isHidden() == control.Visible()) w->setVisible(control.Visible());
    w->setToolTip(Q(control.Hint()));

    if (auto* edit = dynamic_cast<TCustomEdit*>(&control)) {
        auto* line = qobject_cast<QLineEdit*>(w);
        if (!line) return;
        QString text = Q(edit->Text());
        // setText moves the cursor to the end, so it is skipped when nothing differs; otherwise
        // the cursor would jump while the operator types in the middle of the text.
        if (line->text() != text) line->setText(text);
        // A limit of 0 or less means none was set, and QLineEdit's default length is restored.
        line->setMaxLength(edit->MaxLength() > 0 ? edit->MaxLength() : 32767);
        auto* db = dynamic_cast<TDBEdit*>(edit);
        line->setReadOnly(edit->ReadOnly() || (db && !db->CanModify()));
        SetColors(w, control.Color(), control.FontColor(), true);
    } else if (auto* label = dynamic_cast<TLabel*>(&control)) {
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(Q(label->Caption()));
        SetColors(w, control.Color(), control.FontColor(), false);
    } else if (auto* combo = dynamic_cast<TComboBox*>(&control)) {
        auto* box = qobject_cast<QComboBox*>(w);
        if (!box) return;
        QStringList items;
        for (const std::string& i : combo->Items()) items << Q(i);
        QStringList current;
        for (int i = 0; i < box->count(); ++i) current << box->itemText(i);
        // Refilling drops the current choice, so it is done only for a changed list. The index is
        // set after it, because it counts in the new items; -1 shows no choice.
        if (items != current) {
            box->clear();
            box->addItems(items);
        }
        box->setCurrentIndex(combo->ItemIndex());
        SetColors(w, control.Color(), control.FontColor(), true);
    } else if (auto* radio = dynamic_cast<TRadioButton*>(&control)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(Q(radio->Caption()));
            b->setChecked(radio->Checked());
        }
    } else if (auto* check = dynamic_cast<TCheckBox*>(&control)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            b->setText(Q(check->Caption()));
            b->setChecked(check->Checked());
        }
    } else if (auto* sb = dynamic_cast<TSpeedButton*>(&control)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Q(sb->Caption()));
    } else if (auto* btn = dynamic_cast<TButton*>(&control)) {
        if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(Q(btn->Caption()));
    } else if (auto* group = dynamic_cast<TGroupBox*>(&control)) {
        if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(Q(group->Caption()));
    } else if (auto* gauge = dynamic_cast<TGauge*>(&control)) {
        if (auto* bar = qobject_cast<QProgressBar*>(w)) bar->setValue(gauge->PercentDone());
    } else if (auto* pages = dynamic_cast<TPageControl*>(&control)) {
        ApplyPages(*pages);
    } else if (auto* grid = dynamic_cast<TDBGrid*>(&control)) {
        ApplyGrid(*grid);
    } else {
        SetColors(w, control.Color(), control.FontColor(), false);
    }
}

void TFormBinder::ApplyPages(TPageControl& pages) {
    auto* tabs = qobject_cast<QTabWidget*>(WidgetOf(pages));
    if (!tabs) return;
    // Needs its own guard, as the tab signal's handler calls this with no Apply around it.
    Applying guard(applying_);
    auto list = pages.Pages();
    // Page i belongs to tab i. If one side has more, the surplus is left alone.
    for (int i = 0; i < static_cast<int>(list.size()) && i < tabs->count(); ++i) {
        tabs->setTabText(i, Q(list[i]->Caption()));
        tabs->setTabEnabled(i, list[i]->Enabled());
        tabs->setTabVisible(i, list[i]->TabVisible());
    }
    // Comes after the visibility, because Qt switches to another tab by itself when the current
    // one is hidden.
    int active = pages.ActivePageIndex();
    if (active >= 0 && active < tabs->count() && tabs->currentIndex() != active)
        tabs->setCurrentIndex(active);
}

void TFormBinder::ApplyMenu(TMenuItem& item, QAction* action) {
    QString text = MenuText(item.Caption());
    // Qt draws what follows the tab character in the menu's short-cut column. This is text alone:
    // no key is set on the action, and key presses go to the form through HandleKey.
    if (!item.ShortCutText().empty()) text += "\t" + Q(item.ShortCutText());
    action->setText(text);
    action->setEnabled(item.Enabled());
    action->setVisible(item.Visible());
    // Checkable only while checked, so an unchecked item draws no empty box.
    action->setCheckable(item.Checked());
    action->setChecked(item.Checked());
}

void TFormBinder::ApplyGrid(TDBGrid& grid) {
    auto* view = qobject_cast<QTableView*>(WidgetOf(grid));
    if (!view) return;
    TDataSetModel* model = ModelOf(grid);
    // A model keeps the table it was made with, so a grid that now shows another table needs a new
    // one. Otherwise a reload is enough, and it stays pending while the model is frozen.
    if (!model || model->Table() != grid.DataSet()) {
        BindGrid(grid, view);
        model = ModelOf(grid);
    } else {
        model->Reload();
    }
    auto columns = grid.EffectiveColumns();
    int sorted = -1;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[i].FieldName == grid.SortField()) sorted = i;
    // The arrow needs a sortable grid whose sort field is among its columns; a sort on a field not
    // shown leaves sorted at -1 and hides it.
    view->horizontalHeader()->setSortIndicatorShown(grid.Sortable && sorted >= 0);
    if (sorted >= 0)
        view->horizontalHeader()->setSortIndicator(
            sorted, grid.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    view->horizontalHeader()->setSectionsClickable(grid.Sortable);
}

// Makes the widget focus follow the form's active control. Visibility is judged relative to the
// window, so this also works before the window itself is shown.
void TFormBinder::ApplyFocus(TWinControl* control) {
    if (!control) return;
    QWidget* w = WidgetOf(*control);
    // Not onto a widget of a hidden page (the page is being switched): it would take the keys
    // unseen.
    if (!w || w->hasFocus() || !w->isVisibleTo(w->window())) return;
    // While this guard lives the event filter ignores the focus-in, so the form does not hear its
    // own move as the operator's.
    Applying guard(applying_);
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

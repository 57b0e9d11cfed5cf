/*
 * Runs a form: it tracks components, moves the focus among them, shows and closes the window, and
 * turns operator input into control events. Input that reaches handlers runs inside Dispatch,
 * which keeps the form alive, makes it the current form for dialogs and hands exceptions to the
 * application. Changes are reported to the attached view, with a silent one standing in where a
 * view must answer. Focus moves and closing are guarded by flags, because the handlers they run
 * may ask for another move or close.
 */
#include "services/forms/form.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "services/forms/application.h"
#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/dialogs.h"
#include "services/forms/menu.h"
#include "services/forms/pages.h"
#include "services/forms/text_utf8.h"

namespace svc {

namespace {

// What a form without a view gets: no window, every question answered with Cancel.
class TSilentView : public TFormView {
  public:
    void ShowWindow() override {}
    void HideWindow() override {}
    void RunModal() override {}
    void EndModal() override {}
    void BringToFront() override {}
    void ShowError(const std::string&) override {}
    // Unlike the other notices, an exception is still passed on without a window, to the
    // application's OnException when one is set.
    void ShowException(const std::string& text) override {
        if (Application().OnException) Application().OnException(text);
    }
    TModalResult MessageDlg(const std::string&, TMsgDlgType, TMsgDlgButtons, int) override {
        return TModalResult::Cancel;
    }
    std::optional<std::string> PickFile(const TOpenDialogSpec&) override { return std::nullopt; }
    bool Procura(TClientDataSet&, const std::string&) override { return false; }
    bool PesquisaLista(TClientDataSet&, const std::string&, const std::string&,
                       std::vector<std::string>&) override {
        return false;
    }
    void ShowHelp(const std::string&, const std::string&) override {}
    void BeginBusy(const std::string&) override {}
    void EndBusy() override {}
    void SuspendPaint(TControl*) override {}
    void ResumePaint(TControl*) override {}
    void ProcessMessages() override {}
};

// One instance serves all forms without a view, since it holds no state.
TSilentView& SilentView() {
    static TSilentView view;
    return view;
}

// Forms whose events are running on this thread, innermost last. It is a stack because one event
// can start another, as when a handler opens a modal form; Current() gives the last.
thread_local std::vector<TForm*> g_dispatching;

// Keeps the form alive (see TApplication::Release) and marks it as the one whose event
// runs.
class TEventScope {
  public:
    explicit TEventScope(TForm& form) : form_(form) {
        Application().Lock(form_);
        g_dispatching.push_back(&form_);
    }
    ~TEventScope() {
        // Popped before the unlock, so that Current() cannot give a form the unlock has destroyed.
        g_dispatching.pop_back();
        Application().Unlock(form_);  // may destroy the form: the last thing done here
    }

  private:
    TForm& form_;
};

// Keeps the form alive without making it the current one, as ShowModal needs while events of its
// own come and go.
class TLockScope {
  public:
    explicit TLockScope(TForm& form) : form_(form) { Application().Lock(form_); }
    ~TLockScope() { Application().Unlock(form_); }

  private:
    TForm& form_;
};

}  // namespace

// The form is its own owner. The base is built first, so at that point the reference leads to a
// form whose own members do not exist yet.
TForm::TForm(std::string name) : TWinControl(FormRoot{}, *this, std::move(name)) {}

TForm::~TForm() {
    ForgetShowAvi(*this);
}

void TForm::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    if (view_) view_->FormChanged();
}

void TForm::SetWindowState(TWindowState state) {
    if (window_state_ == state) return;
    window_state_ = state;
    if (view_) view_->FormChanged();
}

TComponent* TForm::FindComponent(std::string_view name) const {
    for (TComponent* c : components_)
        if (c->Name() == name) return c;
    return nullptr;
}

std::vector<TMenuItem*> TForm::MenuItems() const {
    std::vector<TMenuItem*> items;
    // Only top-level items are listed, in order of registration; an item with a parent is left to
    // that parent.
    for (TComponent* c : components_)
        if (auto* item = dynamic_cast<TMenuItem*>(c); item && !item->Parent())
            items.push_back(item);
    return items;
}

TFormView& TForm::View() const {
    return view_ ? *view_ : SilentView();
}

void TForm::SetView(TFormView* view) {
    view_ = view;
    // Forgetting what was reported makes the next NotifyFocus tell the new view about a focused
    // control even if the focus has not moved since.
    notified_focus_ = nullptr;
}

void TForm::Register(TComponent* component) {
    components_.push_back(component);
}

void TForm::Unregister(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component),
                      components_.end());
    // Pointers to the departing component are dropped without running exit handlers or telling the
    // view.
    if (active_ == component) active_ = nullptr;
    if (redirect_ == component) redirect_ = nullptr;
    if (notified_focus_ == component) notified_focus_ = nullptr;
}

void TForm::ComponentChanged(TComponent& component) {
    if (view_) view_->ControlChanged(component);
}

// Compares with the control last reported, so a move that ends where it began tells the view
// nothing.
void TForm::NotifyFocus() {
    if (notified_focus_ == active_) return;
    notified_focus_ = active_;
    if (view_) view_->FocusChanged(active_);
}

// Leaves controls from the focused one upwards until a container also holds the target, then
// enters from there down to it. With A focused in panel P and B in panel Q, both on the form, the
// order is exit A, exit P, enter Q, enter B; if B is in P too, only A is left and only B entered.
// Both checks come before the test for a running move, so a redirect is checked as well.
void TForm::SetFocusTo(TWinControl& control) {
    if (&control.Owner() != this)
        throw EInvalidOperation("O controle " + control.Name() + " não pertence a " + Name() + ".");
    if (!control.CanFocus())
        throw EInvalidOperation("O controle " + control.Name() +
                                " não pode receber o foco: está desabilitado ou invisível.");
    if (moving_) {
        // A handler of the running move moved the focus: the move goes there instead.
        redirect_ = &control;
        return;
    }
    // Lowers the flag on a throw too, and drops an unused redirect so that it cannot steer a later
    // move.
    struct MoveGuard {
        TForm& f;
        explicit MoveGuard(TForm& form) : f(form) { f.moving_ = true; }
        ~MoveGuard() {
            f.moving_ = false;
            f.redirect_ = nullptr;
        }
    };

    TWinControl* target = &control;
    TWinControl* start = nullptr;
    {
        MoveGuard guard(*this);
        bool entering = false;
        try {
            // Exits: the focused control, then every container the focus leaves.
            TWinControl* node = active_;
            while (node && node != this && !target->IsInside(*node)) {
                node->DoExit();
                if (node->OnExit) node->OnExit(*node);
                // The loop condition then runs against the new target, so the remaining containers
                // are left or kept according to where the focus now goes.
                if (redirect_) target = std::exchange(redirect_, nullptr);
                node = node->Parent();
            }
            // Enters: every container entered, outermost first, then the control.
            entering = true;
            std::vector<TWinControl*> path;
            // Stops at node, the container already holding the focus, which therefore gets no
            // enter event.
            for (TWinControl* n = target; n && n != node && n != this; n = n->Parent())
                path.push_back(n);
            std::reverse(path.begin(), path.end());
            for (TWinControl* n : path) {
                // Set before the handlers, so an enter handler finds its own control focused and a
                // move it asks for starts from there.
                active_ = n;
                n->DoEnter();
                if (n->OnEnter) n->OnEnter(*n);
                if (redirect_) {
                    // An enter moved the focus on: a new move from where it stands.
                    start = std::exchange(redirect_, nullptr);
                    break;
                }
            }
            // When the path is empty no enter ran, and this line alone moves the focus.
            if (!start) active_ = target;
        } catch (...) {
            // A refused exit keeps the focus where it was; after a failed enter it stays
            // on the control it went to.
            if (entering) active_ = target;
            NotifyFocus();
            throw;
        }
    }
    NotifyFocus();
    // Must come after the guard's block: with moving_ still set, the call would only record a
    // redirect and return.
    if (start) SetFocusTo(*start);
}

void TForm::DoCreate() {
    Dispatch([this] { FormCreate(); });
}

// Gives false when the action threw. The exception is handled while the scope is still open, so a
// dialog shown for it finds this form as the current one.
bool TForm::Dispatch(const std::function<void()>& action) {
    TEventScope scope(*this);
    try {
        action();
        return true;
    } catch (...) {
        Application().HandleException(this, std::current_exception());
    }
    return false;
}

TForm* TForm::Current() {
    return g_dispatching.empty() ? nullptr : g_dispatching.back();
}

void TForm::Activate() {
    if (active_window_) return;
    // Set before FormActivate, so a handler that shows the form again does not run the event
    // twice.
    active_window_ = true;
    Dispatch([this] { FormActivate(); });
}

void TForm::Show() {
    shown_ = true;
    View().ShowWindow();
    View().BringToFront();
    Activate();
}

TModalResult TForm::ShowModal() {
    if (modal_) throw EInvalidOperation("O formulário " + Name() + " já está aberto.");
    // Holds the form until the result has been read, even if closing releases it.
    TLockScope lock(*this);
    modal_ = true;
    shown_ = true;
    // Cleared before Activate, so that a result set by FormActivate is kept.
    modal_result_ = TModalResult::None;
    Activate();
    // FormActivate may already have closed the form, which clears shown_; the modal loop is then
    // skipped.
    if (shown_) View().RunModal();
    modal_ = false;
    shown_ = false;
    active_window_ = false;
    return modal_result_;
}

void TForm::HideWindow() {
    bool wasShown = shown_;
    shown_ = false;
    active_window_ = false;
    if (modal_) {
        // A modal form hidden without a result counts as cancelled. ShowModal clears modal_ itself
        // once the loop ends.
        if (modal_result_ == TModalResult::None) modal_result_ = TModalResult::Cancel;
        View().EndModal();
    } else if (wasShown) {
        View().HideWindow();
    }
}

void TForm::Hide() {
    HideWindow();
}

void TForm::Close() {
    // A handler may set a modal result during the close, which calls Close again; the inner call
    // returns here with the result already stored, and the outer close goes on.
    if (closing_) return;
    closing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{closing_};
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        // Drops the answer of a refused close. Without this, a refused OK followed by closing the
        // window would still return OK; now it returns Cancel.
        if (modal_) modal_result_ = TModalResult::None;
        return;
    }
    // This is only the default, which FormClose may replace.
    TCloseAction action =
        FormStyle == TFormStyle::MDIChild ? TCloseAction::Minimize : TCloseAction::Hide;
    FormClose(action);
    switch (action) {
        case TCloseAction::None:
            if (modal_) modal_result_ = TModalResult::None;
            return;
        case TCloseAction::Minimize:
            SetWindowState(TWindowState::Minimized);
            return;
        case TCloseAction::Hide:
            HideWindow();
            return;
        case TCloseAction::Free:
            HideWindow();
            Release();
            return;
    }
}

void TForm::Release() {
    Application().Release(this);
}

void TForm::SetModalResult(TModalResult result) {
    modal_result_ = result;
    // None is stored without closing, and a form that is not modal only stores the result.
    if (modal_ && result != TModalResult::None) Close();
}

void TForm::BringToFront() {
    View().BringToFront();
}

void TForm::OperatorFocus(TWinControl& control) {
    Dispatch([&] {
        if (active_ == &control || !control.CanFocus()) return;
        control.SetFocus();
    });
    // After a refused or redirected move the view may still show the focus on the control the
    // operator chose. It is told directly, because NotifyFocus stays silent when the focus has not
    // changed.
    if (view_ && active_ != &control) view_->FocusChanged(active_);
}

void TForm::OperatorClick(TControl& control) {
    Dispatch([&] {
        if (!control.IsEnabledInTree() || !control.IsShowingInTree()) return;
        if (auto* win = dynamic_cast<TWinControl*>(&control); win && win->Focusable()) {
            // The click lands once the focus did; a refused exit cancels it.
            if (active_ != win) win->SetFocus();
            if (active_ != win) return;
        }
        control.Click();
    });
}

void TForm::OperatorText(TCustomEdit& edit, const std::string& text) {
    bool accepted = false;
    Dispatch([&] {
        if (!edit.IsEnabledInTree() || edit.ReadOnly()) return;
        // Asked first because TDBEdit::SetText throws outside editing; here the typing is refused
        // quietly and the view gets the field's text back.
        if (auto* db = dynamic_cast<TDBEdit*>(&edit); db && !db->CanModify()) return;
        std::string value = text;
        if (edit.MaxLength() > 0) value = Utf8Left(value, edit.MaxLength());
        // Set before SetText, so if that throws, the text comparison below decides whether the
        // view is refreshed.
        accepted = true;
        edit.SetText(std::move(value));
    });
    // A refused or cut text: the view shows the control's own again.
    if (view_ && (!accepted || edit.Text() != text)) view_->ControlChanged(edit);
}

// Gives true when the key was used up: by a menu short cut, by a handler that set it to None, or
// by F1 opening the help. After a short cut the key handlers do not see it.
bool TForm::OperatorKeyDown(TWinControl* control, TKey key, TShiftState shift) {
    bool used = false;
    Dispatch([&] {
        // Menu short cuts first, as the platform does.
        for (TComponent* c : components_) {
            auto* item = dynamic_cast<TMenuItem*>(c);
            if (item && item->ShortCut().Matches(key, shift) && item->IsEnabledInTree()) {
                used = true;
                item->Click();
                return;
            }
        }
        // Handlers work on this copy. With KeyPreview the form sees it first, and setting it to
        // None keeps it from the control and from the help.
        TKey k = key;
        if (KeyPreview) FormKeyDown(k, shift);
        if (k != vk::None && control && control->OnKeyDown) control->OnKeyDown(*control, k, shift);
        if (k == vk::None) {
            used = true;
            return;
        }
        if (k == vk::F1 && shift == 0) {
            used = true;
            ShowHelp();
        }
    });
    return used;
}

// A handler swallows the character by setting it to 0, which makes the result true; the form's
// preview can so keep it from the control.
bool TForm::OperatorKeyPress(TWinControl* control, char32_t key) {
    char32_t k = key;
    Dispatch([&] {
        if (KeyPreview) FormKeyPress(k);
        if (k != 0 && control && control->OnKeyPress) control->OnKeyPress(*control, k);
    });
    return k == 0;
}

void TForm::OperatorSelect(TComboBox& combo, int index) {
    Dispatch([&] {
        if (!combo.IsEnabledInTree()) return;
        // Choosing the current item again fires no events. Otherwise the index is set first, so
        // both handlers read the new one, OnChange before OnClick.
        if (index == combo.ItemIndex()) return;
        combo.SetItemIndex(index);
        if (combo.OnChange) combo.OnChange(combo);
        if (combo.OnClick) combo.OnClick(combo);
    });
    // Runs for a refused choice too, so the view goes back to the combo's own item.
    if (view_) view_->ControlChanged(combo);
}

void TForm::OperatorPage(TPageControl& pageControl, TTabSheet& page) {
    Dispatch([&] {
        if (!pageControl.IsEnabledInTree()) return;
        pageControl.SelectPage(page);
    });
    // Told in either case, so the view shows the page that is really selected.
    if (view_) view_->ControlChanged(pageControl);
}

void TForm::OperatorMenu(TMenuItem& item) {
    Dispatch([&] {
        if (item.IsEnabledInTree()) item.Click();
    });
}

void TForm::OperatorRecord(TDBGrid& grid, int recNo) {
    Dispatch([&] {
        TClientDataSet* ds = grid.DataSet();
        // Record numbers run from 1 to RecordCount; a number outside that range is ignored, as
        // happens with any click on an empty table.
        if (!ds || !ds->Active() || recNo < 1 || recNo > ds->RecordCount()) return;
        if (ds->RecNo() != recNo) ds->SetRecNo(recNo);
    });
}

void TForm::OperatorTitleClick(TDBGrid& grid, int column) {
    Dispatch([&] {
        // The index counts shown columns, not entries of Columns: with the first of three hidden,
        // 0 means the second.
        auto columns = grid.EffectiveColumns();
        if (column >= 0 && column < static_cast<int>(columns.size()))
            grid.TitleClick(columns[column]);
    });
}

void TForm::OperatorActivate() {
    Activate();
}

void TForm::OperatorDeactivate() {
    // Lets the next Activate run FormActivate again.
    active_window_ = false;
}

void TForm::OperatorClose() {
    // Dispatch reports exceptions from the close handlers and keeps the form alive until Close has
    // returned, even when the action is Free.
    Dispatch([this] { Close(); });
}

void TForm::OperatorWindowState(TWindowState state) {
    // Only stored: unlike SetWindowState, no FormChanged goes back to the view the change came
    // from.
    window_state_ = state;
}

// The form's own folder wins over the application's. With folder "help", HelpFile "vendas.hlp" and
// HelpContext 12, the result is "help/vendas/12.html"; without a HelpFile it is "help/12.html".
std::string TForm::HelpPath() const {
    namespace fs = std::filesystem;
    fs::path folder =
        HelpFolder.empty() ? fs::path(Application().HelpFolder) : fs::path(HelpFolder);
    if (!HelpFile.empty()) folder /= fs::path(HelpFile).stem();
    return (folder / (std::to_string(HelpContext) + ".html")).string();
}

void TForm::ShowHelp() {
    std::string path = HelpPath();
    std::error_code ec;
    // Context 0 means no help page, even if a file 0.html exists. Passing ec makes a file system
    // error count as not found instead of throwing.
    if (HelpContext != 0 && std::filesystem::is_regular_file(path, ec)) {
        View().ShowHelp(caption_, path);
    } else {
        View().MessageDlg("Ajuda não encontrada para esta tela (" + path + ").",
                          TMsgDlgType::Information, mbOK, 0);
    }
}

}  // namespace svc

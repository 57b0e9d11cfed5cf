// A form: the root container of its controls, the owner of its menu items, the keeper
// of the focus, and the dispatcher of the operator's events.
//
// Focus. SetFocus on a control moves the focus the way the platform does: first the
// OnExit of the control that has it and of every container it leaves (innermost
// first), then the OnEnter of every container entered (outermost first) and of the
// control. A handler that throws stops the move where it is: an exit that throws keeps
// the focus where it was; a handler that moves the focus itself redirects the move.
//
// Dispatch. Every event of the operator (and every event the toolkit fires by itself,
// such as creation and activation) runs through Dispatch, which catches what the
// handlers throw: EAbortOperation (MensErro's, already shown) ends the handler quietly,
// any other exception goes to the application's general error report. Calls made from
// code (Click(), SetText(), SetFocus()) run their handlers directly, so a failure
// reaches the dispatcher of the event that made them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/forms/component.h"
#include "services/forms/view.h"

namespace svc {

class TComboBox;
class TCustomEdit;
class TDBGrid;
class TMenuItem;
class TPageControl;
class TTabSheet;

enum class TFormStyle { Normal, MDIChild };
enum class TWindowState { Normal, Minimized, Maximized };
enum class TCloseAction { None, Hide, Free, Minimize };

// Raised by SetFocus on a control that cannot take the focus (disabled, invisible, on a
// page that is not showing): a fault of the code that asked.
class EInvalidOperation : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class TForm : public TWinControl {
  public:
    explicit TForm(std::string name);
    ~TForm() override;
    const char* ClassName() const override { return "TForm"; }
    bool Focusable() const override { return false; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    std::string HelpFile;  // "Rechelp.hlp"
    int HelpContext = 0;
    std::string HelpFolder;  // empty: the application's
    TFormStyle FormStyle = TFormStyle::Normal;
    bool KeyPreview = false;  // the form's key handlers see the keys first
    TWindowState WindowState() const { return window_state_; }
    void SetWindowState(TWindowState state);

    // Every component of the form in creation order (controls and menu items).
    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(std::string_view name) const;
    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindComponent(name));
    }
    // The items of the menu bar.
    std::vector<TMenuItem*> MenuItems() const;

    // The view; a silent one (no window, dialogs answer Cancel) while none is set.
    TFormView& View() const;
    bool HasView() const { return view_ != nullptr; }
    void SetView(TFormView* view);

    // Focus.
    TWinControl* ActiveControl() const { return active_; }
    void SetFocusTo(TWinControl& control);  // what TWinControl::SetFocus calls

    // Window. Show: non-modal (and brought forward); ShowModal returns once the form has
    // closed. Close runs FormCloseQuery and FormClose and does what the close action
    // says (the default: hide; minimize for an MDI child).
    void Show();
    TModalResult ShowModal();
    void Close();
    void Hide();
    void Release();  // destroyed once no handler of it runs any more
    bool Showing() const { return shown_; }
    bool IsModal() const { return modal_; }
    bool IsActive() const { return active_window_; }
    TModalResult ModalResult() const { return modal_result_; }
    void SetModalResult(TModalResult result);  // on a modal form: closes it
    void BringToFront();

    // Handlers; a derived form overrides them and calls the base form's.
    virtual void FormCreate() {}
    virtual void FormActivate() {}
    virtual void FormCloseQuery(bool& canClose) {}
    virtual void FormClose(TCloseAction& action) {}
    virtual void FormDestroy() {}
    virtual void FormKeyDown(TKey& key, TShiftState shift) {}
    virtual void FormKeyPress(char32_t& key) {}
    // The login globals hold a new session (the operator logged in again): a form that
    // keeps a connection to the server takes it. What the form shows stays.
    virtual void LoginRenewed() {}

    // Runs FormCreate under the dispatcher (the application does it on creation).
    void DoCreate();

    // Delivers one event; false when a handler failed (the failure was reported).
    bool Dispatch(const std::function<void()>& action);
    // The form whose event is being delivered, innermost first; nullptr outside events.
    static TForm* Current();

    // The operator's events, as the view reports them.
    void OperatorFocus(TWinControl& control);
    void OperatorClick(TControl& control);
    void OperatorText(TCustomEdit& edit, const std::string& text);
    bool OperatorKeyDown(TWinControl* control, TKey key, TShiftState shift);  // true: used
    bool OperatorKeyPress(TWinControl* control, char32_t key);                // true: swallowed
    void OperatorSelect(TComboBox& combo, int index);
    void OperatorPage(TPageControl& pageControl, TTabSheet& page);
    void OperatorMenu(TMenuItem& item);
    void OperatorRecord(TDBGrid& grid, int recNo);
    void OperatorTitleClick(TDBGrid& grid, int column);
    void OperatorActivate();
    void OperatorDeactivate();
    void OperatorClose();
    void OperatorWindowState(TWindowState state);

    // The help page of HelpContext: <help folder>/<help file's name>/<context>.html.
    std::string HelpPath() const;
    // Opens it, or tells that the form has none.
    void ShowHelp();

  private:
    friend class TComponent;
    friend class TApplication;
    void Register(TComponent* component);
    void Unregister(TComponent* component);
    void ComponentChanged(TComponent& component);
    void Activate();
    void HideWindow();
    void NotifyFocus();

    std::string caption_;
    std::vector<TComponent*> components_;
    TFormView* view_ = nullptr;
    TWinControl* active_ = nullptr;
    bool moving_ = false;
    TWinControl* redirect_ = nullptr;
    TWinControl* notified_focus_ = nullptr;
    TWindowState window_state_ = TWindowState::Normal;
    bool shown_ = false;
    bool modal_ = false;
    bool active_window_ = false;
    bool closing_ = false;
    TModalResult modal_result_ = TModalResult::None;
    int locks_ = 0;  // handlers of this form running; see TApplication::Release
};

}  // namespace svc

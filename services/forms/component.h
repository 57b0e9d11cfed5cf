// The pieces a form is made of. A component belongs to one form and has a name, the
// name its view uses to find the widget that draws it. A control sits in a container
// (its parent; the form itself when none is given) and can be enabled, visible, coloured.
// A windowed control (TWinControl) can hold other controls and take the focus.
//
// Controls are members of their form and registered with it on construction. Declare a
// container before the controls it holds: members are destroyed in reverse order, and a
// container outliving its children keeps the tree sound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "services/forms/colors.h"
#include "services/forms/keys.h"

namespace svc {

class TForm;
class TWinControl;

class TComponent {
  public:
    TComponent(TForm& owner, std::string name);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const std::string& Name() const { return name_; }
    TForm& Owner() const { return *owner_; }
    // The platform class name ("TEdit", "TDBGrid"): the kind the Qt side draws and binds it
    // as (services/qt/control_kind.h).
    virtual const char* ClassName() const = 0;
    int Tag = 0;

  protected:
    // The form itself: its own root, registered nowhere.
    struct FormRoot {};
    TComponent(FormRoot, TForm& self, std::string name);
    // Tells the form's view that this component's state changed.
    void Changed();

  private:
    TForm* owner_;
    std::string name_;
    bool root_ = false;
};

enum class TAlign { None, Top, Bottom, Left, Right, Client };

class TControl : public TComponent {
  public:
    // parent nullptr: the control sits directly on the form.
    TControl(TForm& owner, std::string name, TWinControl* parent);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor FontColor() const { return font_color_; }
    void SetFontColor(TColor color);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);

    // Enabled and visible together with every container up to the form; a control on a
    // page that is not the active one is not showing.
    bool IsEnabledInTree() const;
    bool IsShowingInTree() const;
    bool IsInside(const TWinControl& container) const;  // container or below it

    // The operator's click (or Click() from code): runs OnClick.
    virtual void Click();
    std::function<void(TControl&)> OnClick;

  protected:
    TControl(FormRoot root, TForm& self, std::string name);

  private:
    friend class TWinControl;
    TWinControl* parent_;
    bool enabled_ = true;
    bool visible_ = true;
    std::string hint_;
    TColor color_ = clDefault;
    TColor font_color_ = clDefault;
    TAlign align_ = TAlign::None;
};

// How a generic view lays out a container's controls.
enum class TArrange { Vertical, Horizontal };

class TWinControl : public TControl {
  public:
    TWinControl(TForm& owner, std::string name, TWinControl* parent);
    ~TWinControl() override;

    const std::vector<TControl*>& Controls() const { return children_; }
    // Every control below this one, depth first in creation order.
    std::vector<TControl*> AllControls() const;

    // Whether the control takes the focus by itself (containers hold it only while one
    // of their controls has it).
    virtual bool Focusable() const { return true; }
    bool TabStop = true;
    TArrange Arrange = TArrange::Vertical;

    // Focus. SetFocus runs the exits and enters of the move (see TForm::SetFocusTo).
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();

    // Keys reach the focused control after the form's preview; a handler sets the key
    // to 0 to swallow it.
    std::function<void(TWinControl&, TKey& key, TShiftState shift)> OnKeyDown;
    std::function<void(TWinControl&, char32_t& key)> OnKeyPress;
    std::function<void(TWinControl&)> OnEnter;
    std::function<void(TWinControl&)> OnExit;

  protected:
    friend class TForm;
    TWinControl(FormRoot root, TForm& self, std::string name);
    // The control's own part of the focus move, before the handler runs.
    virtual void DoEnter() {}
    virtual void DoExit() {}

  private:
    friend class TControl;
    std::vector<TControl*> children_;
};

}  // namespace svc

// Menu items of a form's menu. An item with items of its own is a sub-menu; a short cut
// reaches the item from anywhere in the form.
#pragma once

#include <string>
#include <vector>

#include "services/forms/component.h"

namespace svc {

class TMenuItem : public TComponent {
  public:
    // parent nullptr: an item of the form's menu bar.
    TMenuItem(TForm& owner, std::string name, TMenuItem* parent = nullptr, std::string caption = {},
              std::string shortCut = {});
    ~TMenuItem() override;
    const char* ClassName() const override { return "TMenuItem"; }

    TMenuItem* Parent() const { return parent_; }
    const std::vector<TMenuItem*>& Items() const { return items_; }

    // "&" marks the accelerator letter ("R&etorno").
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // "Ctrl+L"; empty when none.
    const std::string& ShortCutText() const { return short_cut_text_; }
    TShortCut ShortCut() const { return short_cut_; }
    void SetShortCut(std::string text);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    // Enabled and visible up its chain of menus.
    bool IsEnabledInTree() const;

    void Click();  // runs OnClick
    std::function<void(TMenuItem&)> OnClick;

  private:
    TMenuItem* parent_;
    std::vector<TMenuItem*> items_;
    std::string caption_;
    std::string short_cut_text_;
    TShortCut short_cut_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace svc

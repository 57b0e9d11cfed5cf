// Page control and its pages. Choosing a page from code (SetActivePage) runs no event;
// the operator's choice runs OnChanging (which may refuse) and then OnChange.
#pragma once

#include <string>
#include <vector>

#include "services/forms/component.h"

namespace svc {

class TPageControl;

class TTabSheet : public TWinControl {
  public:
    TTabSheet(TForm& owner, std::string name, TPageControl& pageControl, std::string caption = {});
    ~TTabSheet() override;
    const char* ClassName() const override { return "TTabSheet"; }
    bool Focusable() const override { return false; }
    TPageControl& PageControl() const { return *page_control_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    // Whether the page has a tab at all.
    bool TabVisible() const { return tab_visible_; }
    void SetTabVisible(bool on);
    int PageIndex() const;

  private:
    TPageControl* page_control_;
    std::string caption_;
    bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
  public:
    TPageControl(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TPageControl"; }

    // Pages in order (the control's children that are pages).
    std::vector<TTabSheet*> Pages() const;
    int PageCount() const { return static_cast<int>(Pages().size()); }
    TTabSheet* ActivePage() const { return active_; }
    int ActivePageIndex() const;
    // From code, no event. When the focus is on the page that goes away it moves to the
    // page control (running the exits).
    void SetActivePage(TTabSheet* page);

    // The operator's choice of a page; false when refused.
    bool SelectPage(TTabSheet& page);

    std::function<void(TPageControl&, bool& allowChange)> OnChanging;
    std::function<void(TPageControl&)> OnChange;

  private:
    friend class TTabSheet;
    TTabSheet* active_ = nullptr;
};

}  // namespace svc

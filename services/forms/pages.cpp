/*
 * Manages a set of pages of which at most one is active. A sheet becomes a child of its page
 * control through the base constructor, and the page list is derived from those children on each
 * call. SelectPage checks the operator's choice, asks OnChanging, and leaves the switch itself to
 * SetActivePage, which may still fail over the focus.
 */
#include "services/forms/pages.h"

#include <algorithm>

#include "services/forms/form.h"

namespace svc {

TTabSheet::TTabSheet(TForm& owner, std::string name, TPageControl& pageControl, std::string caption)
    : TWinControl(owner, std::move(name), &pageControl),
      page_control_(&pageControl),
      caption_(std::move(caption)) {
    // The first sheet created becomes the active one.
    if (!page_control_->active_) page_control_->active_ = this;
}

TTabSheet::~TTabSheet() {
    // No other page takes over: active_ stays null until one is set or a new sheet is created.
    if (page_control_->active_ == this) page_control_->active_ = nullptr;
}

void TTabSheet::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

void TTabSheet::SetTabVisible(bool on) {
    if (tab_visible_ == on) return;
    tab_visible_ = on;
    Changed();
}

// Counts pages without a visible tab as well; -1 when the sheet is not among the children.
int TTabSheet::PageIndex() const {
    auto pages = page_control_->Pages();
    auto it = std::find(pages.begin(), pages.end(), this);
    return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

TPageControl::TPageControl(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {}

std::vector<TTabSheet*> TPageControl::Pages() const {
    std::vector<TTabSheet*> pages;
    for (TControl* c : Controls())
        if (auto* page = dynamic_cast<TTabSheet*>(c)) pages.push_back(page);
    return pages;
}

int TPageControl::ActivePageIndex() const {
    return active_ ? active_->PageIndex() : -1;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page == active_) return;
    // A page of another control is ignored, while nullptr passes and leaves no page active.
    if (page && &page->PageControl() != this) return;
    TForm& form = Owner();
    TWinControl* focused = form.ActiveControl();
    // Done before active_ changes, so the exits run while the old page is still the active one.
    if (active_ && focused && focused->IsInside(*active_) && CanFocus()) {
        // The focus leaves the page that goes away; a refused exit keeps the page.
        form.SetFocusTo(*this);
        if (form.ActiveControl() != this) return;
    }
    active_ = page;
    Changed();
}

bool TPageControl::SelectPage(TTabSheet& page) {
    if (&page.PageControl() != this || !page.Enabled() || !page.TabVisible()) return false;
    // Choosing the active page again succeeds without running either event.
    if (&page == active_) return true;
    bool allow = true;
    if (OnChanging) OnChanging(*this, allow);
    if (!allow) return false;
    SetActivePage(&page);
    // SetActivePage reports nothing, so a refused exit shows only here; OnChange must not run
    // then.
    if (active_ != &page) return false;
    if (OnChange) OnChange(*this);
    return true;
}

}  // namespace svc

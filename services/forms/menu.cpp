/*
 * Keeps a tree of menu items linked both ways: each item points to its parent, and the parent
 * lists it. The links do not own anything, so constructor and destructor must keep both ends in
 * step. Setters return early on an equal value, so Changed runs for real changes only.
 */
#include "services/forms/menu.h"

#include <algorithm>

namespace svc {

TMenuItem::TMenuItem(TForm& owner, std::string name, TMenuItem* parent, std::string caption,
                     std::string shortCut)
    : TComponent(owner, std::move(name)), parent_(parent), caption_(std::move(caption)) {
    if (parent_) parent_->items_.push_back(this);
    short_cut_text_ = std::move(shortCut);
    short_cut_ = TextToShortCut(short_cut_text_.c_str());
}

TMenuItem::~TMenuItem() {
    // Items that outlive this one become parentless; otherwise IsEnabledInTree would follow a
    // dangling pointer.
    for (TMenuItem* item : items_) item->parent_ = nullptr;
    if (parent_) {
        auto& list = parent_->items_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TMenuItem::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

void TMenuItem::SetShortCut(std::string text) {
    if (short_cut_text_ == text) return;
    short_cut_text_ = std::move(text);
    // Parsed again with each new text, keeping the two fields in step. An unreadable text is kept
    // as written, but its short cut matches no key.
    short_cut_ = TextToShortCut(short_cut_text_.c_str());
    Changed();
}

void TMenuItem::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    Changed();
}

void TMenuItem::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Changed();
}

void TMenuItem::SetVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    Changed();
}

bool TMenuItem::IsEnabledInTree() const {
    // Starts at the item itself, so one hidden or disabled menu above it is enough for false.
    for (const TMenuItem* item = this; item; item = item->parent_)
        if (!item->enabled_ || !item->visible_) return false;
    return true;
}

void TMenuItem::Click() {
    if (OnClick) OnClick(*this);
}

}  // namespace svc

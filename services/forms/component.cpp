/*
 * Builds the tree that a form's controls live in and answers questions about it. Construction
 * registers a component with its form and appends a control to its parent's child list;
 * destruction undoes both. Setters store a value and report a real change through Changed to the
 * owning form, which also handles the focus moves. The state questions walk the parent links
 * upward until they reach null.
 */
#include "services/forms/component.h"

#include <algorithm>

#include "services/forms/form.h"
#include "services/forms/pages.h"

namespace svc {

TComponent::TComponent(TForm& owner, std::string name) : owner_(&owner), name_(std::move(name)) {
    // The derived parts are not built yet here, so Register may keep the pointer but cannot rely
    // on virtual calls or casts to the final type.
    owner_->Register(this);
}

TComponent::TComponent(FormRoot, TForm& self, std::string name)
    : owner_(&self), name_(std::move(name)), root_(true) {}

TComponent::~TComponent() {
    if (!root_) owner_->Unregister(this);
}

void TComponent::Changed() {
    owner_->ComponentChanged(*this);
}

TControl::TControl(TForm& owner, std::string name, TWinControl* parent)
    : TComponent(owner, std::move(name)), parent_(parent ? parent : &owner) {
    parent_->children_.push_back(this);
}

TControl::TControl(FormRoot root, TForm& self, std::string name)
    : TComponent(root, self, std::move(name)), parent_(nullptr) {}

TControl::~TControl() {
    // Null for the form itself and for a control whose container was destroyed first.
    if (parent_) {
        auto& list = parent_->children_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TControl::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Changed();
}

void TControl::SetVisible(bool on) {
    if (visible_ == on) return;
    visible_ = on;
    Changed();
}

void TControl::SetHint(std::string hint) {
    if (hint_ == hint) return;
    hint_ = std::move(hint);
    Changed();
}

void TControl::SetColor(TColor color) {
    if (color_ == color) return;
    color_ = color;
    Changed();
}

void TControl::SetFontColor(TColor color) {
    if (font_color_ == color) return;
    font_color_ = color;
    Changed();
}

void TControl::SetAlign(TAlign align) {
    if (align_ == align) return;
    align_ = align;
    Changed();
}

bool TControl::IsEnabledInTree() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

bool TControl::IsShowingInTree() const {
    for (const TControl* c = this; c; c = c->parent_) {
        if (!c->visible_) return false;
        // The walk starts at the control itself, so a page is tested too. An edit on the second
        // page does not show while the first is active, even if its own visible flag and those of
        // its containers are all true.
        if (auto* page = dynamic_cast<const TTabSheet*>(c)) {
            if (page->PageControl().ActivePage() != page || !page->TabVisible()) return false;
        }
    }
    return true;
}

bool TControl::IsInside(const TWinControl& container) const {
    for (const TControl* c = this; c; c = c->parent_)
        if (c == &container) return true;
    return false;
}

void TControl::Click() {
    if (OnClick) OnClick(*this);
}

TWinControl::TWinControl(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

TWinControl::TWinControl(FormRoot root, TForm& self, std::string name)
    : TControl(root, self, std::move(name)) {}

TWinControl::~TWinControl() {
    // Cuts the link so that a child that outlives its container does not reach into the destroyed
    // list from its own destructor.
    for (TControl* child : children_) child->parent_ = nullptr;
}

// A container comes just before its contents: a panel holding an edit, followed by a button, gives
// panel, edit, button.
std::vector<TControl*> TWinControl::AllControls() const {
    std::vector<TControl*> out;
    for (TControl* child : children_) {
        out.push_back(child);
        if (auto* win = dynamic_cast<TWinControl*>(child)) {
            auto below = win->AllControls();
            out.insert(out.end(), below.begin(), below.end());
        }
    }
    return out;
}

bool TWinControl::Focused() const {
    return Owner().ActiveControl() == this;
}

bool TWinControl::CanFocus() const {
    return Focusable() && IsEnabledInTree() && IsShowingInTree();
}

void TWinControl::SetFocus() {
    Owner().SetFocusTo(*this);
}

}  // namespace svc

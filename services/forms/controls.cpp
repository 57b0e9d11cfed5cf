/*
 * Holds the state of the standard controls and the rules for changing it. Most setters return
 * early when nothing changes, then store the value and call Changed, so a view is told after the
 * new state is in place. Handlers, where a setter runs one, come last and see the finished state.
 * Radio buttons also update their siblings, combo boxes keep index and text in step, and the gauge
 * limits how often it notifies.
 */
#include "services/forms/controls.h"

#include <algorithm>

namespace svc {

TLabel::TLabel(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TLabel::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

TCustomEdit::TCustomEdit(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {}

void TCustomEdit::StoreText(std::string text) {
    text_ = std::move(text);
    // The hook runs between storing and notifying, so a derived edit can bring its own state in
    // line with the new text before the view hears of it.
    TextStored();
    Changed();
}

void TCustomEdit::SetText(std::string text) {
    // This test also ends a loop: an OnChange handler that sets the same text again stops here.
    if (text == text_) return;
    StoreText(std::move(text));
    if (OnChange) OnChange(*this);
}

void TCustomEdit::SetMaxLength(int length) {
    if (max_length_ == length) return;
    max_length_ = std::max(0, length);
    Changed();
}

void TCustomEdit::SetReadOnly(bool on) {
    if (read_only_ == on) return;
    read_only_ = on;
    Changed();
}

TSpeedButton::TSpeedButton(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TSpeedButton::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

TButton::TButton(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TWinControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TButton::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

TComboBox::TComboBox(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {}

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The old index and text belong to the replaced list, so both go, even if the new list holds
    // the same item.
    index_ = -1;
    text_.clear();
    Changed();
}

void TComboBox::SetItemIndex(int index) {
    // An index outside the list counts as no choice: with three items, 3 or -2 becomes -1 and the
    // text is emptied.
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    std::string text = index >= 0 ? items_[index] : std::string();
    // Both are compared because typed text can stand with index -1; clearing the choice must still
    // remove that text.
    if (index == index_ && text == text_) return;
    index_ = index;
    text_ = std::move(text);
    Changed();
}

void TComboBox::SetText(std::string text) {
    // With duplicate items the first match gives the index.
    auto it = std::find(items_.begin(), items_.end(), text);
    int index = it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    // A fixed list cannot show text that is not an item, so an unknown text clears the choice.
    if (Style == TComboStyle::DropDownList && index < 0) text.clear();
    if (index == index_ && text == text_) return;
    index_ = index;
    text_ = std::move(text);
    Changed();
}

TRadioButton::TRadioButton(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TWinControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TRadioButton::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

// Unchecking ends after the notification: no sibling is checked in its place and OnClick does not
// run.
void TRadioButton::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    Changed();
    if (!on) return;
    if (Parent()) {
        for (TControl* sibling : Parent()->Controls()) {
            auto* radio = dynamic_cast<TRadioButton*>(sibling);
            // The siblings' flags are written directly. They share this button's parent, so radio
            // buttons in another container keep their state.
            if (radio && radio != this && radio->checked_) {
                radio->checked_ = false;
                radio->Changed();
            }
        }
    }
    // Runs once the group is settled, so the handler sees a single checked button among these
    // siblings.
    if (OnClick) OnClick(*this);
}

void TRadioButton::Click() {
    // A click on a button already checked still runs OnClick, which SetChecked would skip; the
    // other branch leaves that call to SetChecked, so it runs once either way.
    if (checked_) {
        if (OnClick) OnClick(*this);
    } else {
        SetChecked(true);
    }
}

TCheckBox::TCheckBox(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TWinControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TCheckBox::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

void TCheckBox::SetChecked(bool on) {
    if (checked_ == on) return;
    checked_ = on;
    Changed();
    // Unlike a radio button, this runs in both directions, for a change from code as well as for a
    // click.
    if (OnClick) OnClick(*this);
}

void TCheckBox::Click() {
    SetChecked(!checked_);
}

TPanel::TPanel(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TWinControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TPanel::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

TGroupBox::TGroupBox(TForm& owner, std::string name, TWinControl* parent, std::string caption)
    : TWinControl(owner, std::move(name), parent), caption_(std::move(caption)) {}

void TGroupBox::SetCaption(std::string caption) {
    if (caption_ == caption) return;
    caption_ = std::move(caption);
    Changed();
}

TGauge::TGauge(TForm& owner, std::string name, TWinControl* parent)
    : TControl(owner, std::move(name), parent) {}

void TGauge::SetRange(std::int64_t minValue, std::int64_t maxValue) {
    // A reversed range collapses to its minimum: 10 to 5 becomes 10 to 10. That keeps the bounds
    // in the order std::clamp requires.
    if (maxValue < minValue) maxValue = minValue;
    min_ = minValue;
    max_ = maxValue;
    progress_ = std::clamp(progress_, min_, max_);
    Changed();
}

int TGauge::PercentDone() const {
    // An empty range counts as done, which also avoids a division by zero.
    if (max_ <= min_) return 100;
    // Integer division drops the fraction: in a range of 0 to 300, progress 2 gives 0 and progress
    // 3 gives 1, so 100 appears only at the maximum.
    return static_cast<int>((progress_ - min_) * 100 / (max_ - min_));
}

void TGauge::SetProgress(std::int64_t progress) {
    progress = std::clamp(progress, min_, max_);
    if (progress == progress_) return;
    // Taken before the store, to compare afterwards. In a range of 0 to 1000, going from 10 to 19
    // stays at 1 percent and is silent, while 20 notifies; Progress() is exact in both cases.
    int before = PercentDone();
    progress_ = progress;
    // A reader advances the gauge on every line: the view hears only whole percents.
    if (PercentDone() != before) Changed();
}

}  // namespace svc

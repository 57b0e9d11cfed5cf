// The standard controls: labels, edits, buttons, combo boxes, radio buttons and check
// boxes, panels and group boxes, and the progress gauge.
//
// Setters notify the view. A text or selection set from code runs the control's
// change event as the operator's typing or choosing does, where the platform does so
// (edits, radio buttons becoming checked); choosing a combo item from code does not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/forms/component.h"

namespace svc {

class TLabel : public TControl {
  public:
    TLabel(TForm& owner, std::string name, TWinControl* parent = nullptr, std::string caption = {});
    const char* ClassName() const override { return "TLabel"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    TWinControl* FocusControl = nullptr;  // the control the label names

  private:
    std::string caption_;
};

// Edits: one line of text.
class TCustomEdit : public TWinControl {
  public:
    TCustomEdit(TForm& owner, std::string name, TWinControl* parent);

    virtual std::string Text() const { return text_; }
    // Runs OnChange when the text differs.
    virtual void SetText(std::string text);
    int MaxLength() const { return max_length_; }  // characters the operator may type; 0 = any
    void SetMaxLength(int length);
    bool ReadOnly() const { return read_only_; }
    void SetReadOnly(bool on);
    // Where the operator's caret and selection are (characters), kept by the view so key
    // handlers can judge the key against them.
    int SelStart = 0;
    int SelLength = 0;

    std::function<void(TCustomEdit&)> OnChange;

  protected:
    // Stores the text and notifies, without running OnChange.
    void StoreText(std::string text);
    virtual void TextStored() {}

  private:
    std::string text_;
    int max_length_ = 0;
    bool read_only_ = false;
};

class TEdit : public TCustomEdit {
  public:
    TEdit(TForm& owner, std::string name, TWinControl* parent = nullptr)
        : TCustomEdit(owner, std::move(name), parent) {}
    const char* ClassName() const override { return "TEdit"; }
};

class TMaskEdit : public TCustomEdit {
  public:
    TMaskEdit(TForm& owner, std::string name, TWinControl* parent = nullptr)
        : TCustomEdit(owner, std::move(name), parent) {}
    const char* ClassName() const override { return "TMaskEdit"; }
    std::string EditMask;  // kept for the field's description; the text is stored unmasked
};

// A flat tool button: it never takes the focus, so clicking it leaves the focused edit
// where it is (no exit runs).
class TSpeedButton : public TControl {
  public:
    TSpeedButton(TForm& owner, std::string name, TWinControl* parent = nullptr,
                 std::string caption = {});
    const char* ClassName() const override { return "TSpeedButton"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    std::string Glyph;  // icon name for the view

  private:
    std::string caption_;
};

// A push button: clicking it moves the focus to it first; an exit that refuses the
// move cancels the click.
class TButton : public TWinControl {
  public:
    TButton(TForm& owner, std::string name, TWinControl* parent = nullptr,
            std::string caption = {});
    const char* ClassName() const override { return "TButton"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

  private:
    std::string caption_;
};

enum class TComboStyle { DropDown, DropDownList };

class TComboBox : public TWinControl {
  public:
    TComboBox(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TComboBox"; }

    const std::vector<std::string>& Items() const { return items_; }
    void SetItems(std::vector<std::string> items);  // clears the choice
    int ItemIndex() const { return index_; }
    // From code: no change event. -1 clears the choice and the text.
    void SetItemIndex(int index);
    // The chosen item's text, or the typed text of a DropDown combo; empty when none.
    const std::string& Text() const { return text_; }
    void SetText(std::string text);  // DropDown: any text; DropDownList: must be an item
    TComboStyle Style = TComboStyle::DropDownList;

    // The operator chose an item (after ItemIndex and Text follow the choice).
    std::function<void(TComboBox&)> OnChange;

  private:
    std::vector<std::string> items_;
    int index_ = -1;
    std::string text_;
};

class TRadioButton : public TWinControl {
  public:
    TRadioButton(TForm& owner, std::string name, TWinControl* parent = nullptr,
                 std::string caption = {});
    const char* ClassName() const override { return "TRadioButton"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Checked() const { return checked_; }
    // Checking unchecks the other radio buttons of the same container and runs OnClick.
    void SetChecked(bool on);
    void Click() override;  // checks it

  private:
    std::string caption_;
    bool checked_ = false;
};

class TCheckBox : public TWinControl {
  public:
    TCheckBox(TForm& owner, std::string name, TWinControl* parent = nullptr,
              std::string caption = {});
    const char* ClassName() const override { return "TCheckBox"; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool Checked() const { return checked_; }
    void SetChecked(bool on);  // runs OnClick when it changes
    void Click() override;     // toggles

  private:
    std::string caption_;
    bool checked_ = false;
};

// Containers. They take the focus only through their controls.
class TPanel : public TWinControl {
  public:
    TPanel(TForm& owner, std::string name, TWinControl* parent = nullptr, std::string caption = {});
    const char* ClassName() const override { return "TPanel"; }
    bool Focusable() const override { return false; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

  private:
    std::string caption_;
};

class TGroupBox : public TWinControl {
  public:
    TGroupBox(TForm& owner, std::string name, TWinControl* parent = nullptr,
              std::string caption = {});
    const char* ClassName() const override { return "TGroupBox"; }
    bool Focusable() const override { return false; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);

  private:
    std::string caption_;
};

// Progress gauge: Progress out of MaxValue.
class TGauge : public TControl {
  public:
    TGauge(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TGauge"; }
    std::int64_t MinValue() const { return min_; }
    std::int64_t MaxValue() const { return max_; }
    std::int64_t Progress() const { return progress_; }
    void SetRange(std::int64_t minValue, std::int64_t maxValue);
    void SetProgress(std::int64_t progress);
    void AddProgress(std::int64_t delta) { SetProgress(progress_ + delta); }
    int PercentDone() const;

  private:
    std::int64_t min_ = 0;
    std::int64_t max_ = 100;
    std::int64_t progress_ = 0;
};

}  // namespace svc

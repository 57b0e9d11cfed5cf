// Number edit: an amount typed with ',' as decimal separator; thousands separators may
// be typed or not. Leaving the edit shows the number formatted ("1.234,56"). The empty
// edit holds 0.
#pragma once

#include <string>

#include "services/forms/controls.h"

namespace svc {

class TNumberEdit : public TCustomEdit {
  public:
    TNumberEdit(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TNumberEdit"; }

    int Decimals = 2;
    bool Thousands = true;

    // Throws EConvertError for a text that is no number.
    double GetNumber() const;
    void SetNumber(double value);  // formatted
    bool IsEmpty() const;
    // The number as this edit shows it.
    std::string Format(double value) const;
    // "1.234,56", "1234,56", "-5", " 7 " -> the number; false for anything else.
    static bool TryParse(const std::string& text, double& value);

  protected:
    void DoExit() override;  // formats what was typed
};

}  // namespace svc

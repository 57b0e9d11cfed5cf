// Date edit: a date typed as dd/mm/yyyy. Its text turns blue while it holds a valid date.
// The empty edit holds no date (the zero date).
#pragma once

#include <array>
#include <string>

#include "services/data/dataset.h"
#include "services/forms/controls.h"

namespace svc {

class TDateEditPlus : public TCustomEdit {
  public:
    TDateEditPlus(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TDateEditPlus"; }

    // The date, or the zero date when empty; throws EConvertError for a text that is no
    // date.
    TDateTime GetDate() const;
    // The zero date empties the edit.
    void SetDate(TDateTime date);
    bool IsEmpty() const;
    bool IsValidDate() const;  // a calendar date; false when empty
    // Throws EConvertError unless the edit is empty or holds a valid date.
    void CheckValidDate() const;

    // Names of the weekdays, Sunday first.
    std::array<std::string, 7> DayNames{"Domingo", "Segunda", "Terça", "Quarta",
                                        "Quinta",  "Sexta",   "Sábado"};
    // The weekday name of the date held; empty when there is none.
    std::string DayName() const;

    TColor ValidColor = clBlue;

    // Reads "d/m/yyyy" (or a two-digit year: 00-49 as 20xx, 50-99 as 19xx); false for
    // anything else, the empty text included.
    static bool TryParse(const std::string& text, TDateTime& date);

  protected:
    void TextStored() override;
};

}  // namespace svc

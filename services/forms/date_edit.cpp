/*
 * Turns typed day/month/year text into a date value and back for a text edit. The validity test,
 * the getter, the weekday name and the font colour share one parser, so they agree on what counts
 * as a date. Text made of blanks and slashes is handled apart, as the zero date. The parsed date
 * is not kept: each query reads the edit's text again.
 */
#include "services/forms/date_edit.h"

#include <cctype>

#include "services/util/datetime.h"

namespace svc {

namespace {

// Reads 1 to maxDigits digits at pos; false when there are none.
bool ReadNumber(const std::string& text, size_t& pos, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    // The cast matters for accented text, whose bytes may be negative as char, which isdigit does
    // not accept. A digit beyond maxDigits stays unread, so "123/1/2020" fails at the separator
    // check.
    while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])) &&
           digits < maxDigits) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

std::string Trimmed(const std::string& text) {
    size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = text.find_last_not_of(' ');
    return text.substr(b, e - b + 1);
}

}  // namespace

TDateEditPlus::TDateEditPlus(TForm& owner, std::string name, TWinControl* parent)
    : TCustomEdit(owner, std::move(name), parent) {
    SetMaxLength(10);
}

bool TDateEditPlus::TryParse(const std::string& raw, TDateTime& date) {
    std::string text = Trimmed(raw);
    size_t pos = 0;
    int day, month, year, digits;
    if (!ReadNumber(text, pos, 2, day, digits)) return false;
    if (pos >= text.size() || text[pos++] != '/') return false;
    if (!ReadNumber(text, pos, 2, month, digits)) return false;
    if (pos >= text.size() || text[pos++] != '/') return false;
    if (!ReadNumber(text, pos, 4, year, digits) || pos != text.size()) return false;
    // The count of digits decides, not the value: "1/2/49" gives 2049 and "1/2/50" gives 1950,
    // while "1/2/0049" keeps the year 49. One or three digits are refused.
    if (digits == 2)
        year += year < 50 ? 2000 : 1900;
    else if (digits != 4)
        return false;
    return SysUtils::TryEncodeDate(year, month, day, date);
}

// A text of blanks and separators only is the empty date of a masked edit.
bool TDateEditPlus::IsEmpty() const {
    return Text().find_first_not_of(" /") == std::string::npos;
}

bool TDateEditPlus::IsValidDate() const {
    TDateTime date;
    return TryParse(Text(), date);
}

TDateTime TDateEditPlus::GetDate() const {
    if (IsEmpty()) return kZeroDate;
    TDateTime date;
    if (!TryParse(Text(), date)) throw EConvertError("\"" + Text() + "\" não é uma data válida.");
    return date;
}

void TDateEditPlus::SetDate(TDateTime date) {
    SetText(date == kZeroDate ? std::string() : SysUtils::DateToStr(date));
}

void TDateEditPlus::CheckValidDate() const {
    // TryParse refuses the empty text, so emptiness has to be tested apart.
    if (!IsEmpty() && !IsValidDate())
        throw EConvertError("\"" + Text() + "\" não é uma data válida.");
}

std::string TDateEditPlus::DayName() const {
    TDateTime date;
    if (!TryParse(Text(), date)) return {};
    return DayNames[SysUtils::DayOfWeek(date) - 1];
}

void TDateEditPlus::TextStored() {
    SetFontColor(IsValidDate() ? ValidColor : clDefault);
}

}  // namespace svc

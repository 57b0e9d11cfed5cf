/*
 * Reads and shows amounts in an edit whose text is the only store of the number. GetNumber parses
 * that text through TryParse, and SetNumber writes it through Format, so digits beyond Decimals
 * are lost on the way. DoExit joins the two by rewriting what was typed in the edit's own format.
 */
#include "services/forms/number_edit.h"

#include "services/util/datetime.h"
#include "services/util/number_format.h"

namespace svc {

TNumberEdit::TNumberEdit(TForm& owner, std::string name, TWinControl* parent)
    : TCustomEdit(owner, std::move(name), parent) {}

bool TNumberEdit::TryParse(const std::string& text, double& value) {
    // Thousands separators may be typed: they go before the decimal comma only, in
    // groups of three.
    std::string plain;
    size_t comma = text.find(',');
    std::string_view integer = std::string_view(text).substr(0, comma);
    size_t lastDot = std::string::npos;
    for (size_t i = 0; i < integer.size(); ++i) {
        if (integer[i] == '.') {
            // Neighbouring dots must stand four places apart, which leaves three characters
            // between them.
            if (lastDot != std::string::npos && i - lastDot != 4) return false;
            lastDot = i;
            continue;
        }
        plain += integer[i];
    }
    if (lastDot != std::string::npos) {
        size_t end = integer.find_last_not_of(' ');
        // The last group needs three characters too, trailing blanks aside: "1.234" has 4 - 1 = 3
        // and passes, "12.34" has 4 - 2 = 2 and fails.
        if (end == std::string::npos || end - lastDot != 3) return false;
    }
    if (comma != std::string::npos) plain += text.substr(comma);
    if (plain.find_first_not_of(' ') == std::string::npos) return false;
    return SysUtils::TryStrToFloat(plain, value);
}

bool TNumberEdit::IsEmpty() const {
    return Text().find_first_not_of(' ') == std::string::npos;
}

double TNumberEdit::GetNumber() const {
    if (IsEmpty()) return 0;
    double value;
    if (!TryParse(Text(), value)) throw EConvertError("\"" + Text() + "\" não é um número válido.");
    return value;
}

std::string TNumberEdit::Format(double value) const {
    std::string format = Thousands ? "#,##0" : "0";
    if (Decimals > 0) format += "." + std::string(Decimals, '0');
    return SysUtils::FormatFloat(format, value);
}

void TNumberEdit::SetNumber(double value) {
    SetText(Format(value));
}

void TNumberEdit::DoExit() {
    double value;
    // Empty or unreadable text stays as typed; for the unreadable one GetNumber throws later.
    if (!IsEmpty() && TryParse(Text(), value)) SetNumber(value);
}

}  // namespace svc

// Numbers as the Brazilian regional settings show them: ',' decimal separator, '.'
// thousands separator.
#pragma once

#include <string>
#include <string_view>

namespace svc::SysUtils {

// Picture formats such as "#,##0.00", "0.00", "#,##0", "000": the count of '0'/'#' after
// '.' gives the decimals, a ',' anywhere before it asks for thousands separators, the
// '0's before it give the minimum integer digits. Rounds half away from zero on the
// value's shortest decimal text. FormatFloat("#,##0.00", -1234.5) == "-1.234,50".
std::string FormatFloat(std::string_view format, double value);

// The shortest text that reads back as the same number, with ',' as decimal
// separator: 1234.5 -> "1234,5", 0.1 + 0.2 -> "0,30000000000000004".
std::string FloatToStr(double value);

// Reads a decimal number with ',' or '.' as separator (no thousands separators),
// optional sign, surrounding blanks allowed; false for anything else.
bool TryStrToFloat(std::string_view text, double& out);

}  // namespace svc::SysUtils

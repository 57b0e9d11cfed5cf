// Text and number utilities the forms and readers share. Widths and counts are in
// characters (UTF-8 code points); blanks are the space and the control characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/util/datetime.h"

namespace svc::Consiste {

// Trims blanks; empty stays empty; otherwise left-pads with '0' to width. A longer
// text stays as it is. Ajusta("1", 3) == "001", Ajusta(" 12 ", 4) == "0012".
std::string Ajusta(std::string_view text, int width);
// A whole number left-padded with '0' to width: ZeroPadded(7, 3) == "007".
std::string ZeroPadded(std::int64_t value, int width);
std::string AllTrim(std::string_view text);
bool EmptyString(std::string_view text);  // empty or only blanks
// Fills with blanks on the right to width; a longer text stays as it is.
std::string PadR(std::string_view text, int width);
// The last n characters (all of them when shorter). Right("0000012345", 4) == "2345".
std::string Right(std::string_view text, int n);
// The first n characters: LeftChars(NomeSemana(d), 3) == "Sáb".
std::string LeftChars(std::string_view text, int n);
int CharCount(std::string_view text);

// Rounds half away from zero on the value's shortest decimal text, so
// RoundDec(1.005, 2) == 1.01 and RoundDec(0.1 + 0.2, 2) == RoundDec(0.3, 2); exact for
// amounts of up to 15 significant digits. decimals: 0..15.
double RoundDec(double value, int decimals);

// "Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado".
std::string NomeSemana(TDateTime date);

// Key filter of a number edit: true when `key` may go into `text`, whose selection
// (selStart, selLength, in characters) it replaces. Digits are refused when they
// would give more than intDigits integer or decDigits decimal digits; ',' (the
// decimal separator) when there is one already outside the selection, decimals are not
// allowed, or it would leave too many decimals; control keys (backspace, Ctrl+C...)
// always pass; every other key is refused. Thousands separators ('.') in the text are
// not counted.
bool MaxNumber(std::string_view text, int intDigits, int decDigits, char key, int selStart,
               int selLength);

}  // namespace svc::Consiste

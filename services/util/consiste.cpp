/*
 * Trims, pads, cuts and rounds text and numbers, and filters the keys of a number edit. Widths and
 * positions arrive as character counts, while std::string works in bytes, so CharCount and
 * ByteOffset translate between the two before any cut or padding. Both rely on StartsChar, so they
 * agree on what one character is.
 */
#include "services/util/consiste.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "services/util/decimal.h"

namespace svc::Consiste {
namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
// UTF-8 continuation bytes have the form 10xxxxxx; every other byte begins a character.
bool StartsChar(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Byte offset of character index `chars` (the end when the text is shorter).
std::size_t ByteOffset(std::string_view text, int chars) {
    if (chars <= 0) return 0;
    int seen = 0;
    // seen advances only on bytes that begin a character, so the cut never splits one: in "Sábado"
    // index 3 is byte 4, because "á" takes two bytes.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (StartsChar(text[i]) && seen++ == chars) return i;
    return text.size();
}

}  // namespace

std::string ZeroPadded(std::int64_t value, int width) {
    return Ajusta(std::to_string(value), width);
}

std::string AllTrim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && IsBlank(text[b])) ++b;
    while (e > b && IsBlank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

bool EmptyString(std::string_view text) {
    return std::all_of(text.begin(), text.end(), IsBlank);
}

int CharCount(std::string_view text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), StartsChar));
}

std::string Ajusta(std::string_view text, int width) {
    std::string t = AllTrim(text);
    // Blank input must leave before the padding, or it would turn into a row of zeros.
    if (t.empty()) return t;
    int n = CharCount(t);
    if (n < width) t.insert(0, static_cast<std::size_t>(width - n), '0');
    return t;
}

std::string PadR(std::string_view text, int width) {
    std::string t(text);
    int n = CharCount(t);
    if (n < width) t.append(static_cast<std::size_t>(width - n), ' ');
    return t;
}

std::string Right(std::string_view text, int n) {
    int count = CharCount(text);
    // This test comes first so that count - n below is positive and smaller than count.
    if (n >= count) return std::string(text);
    if (n <= 0) return {};
    return std::string(text.substr(ByteOffset(text, count - n)));
}

std::string LeftChars(std::string_view text, int n) {
    return std::string(text.substr(0, ByteOffset(text, n)));
}

double RoundDec(double value, int decimals) {
    // NaN and infinity have no decimal digits to round, so they go back unchanged.
    if (!std::isfinite(value)) return value;
    decimals = std::clamp(decimals, 0, 15);
    auto r = detail::RoundHalfAway(value, decimals);
    std::string text = (r.negative ? "-" : "") + r.integer;
    if (!r.fraction.empty()) text += "." + r.fraction;
    double out = 0;
    // from_chars expects '.' whatever the locale, which matches the text built above.
    std::from_chars(text.data(), text.data() + text.size(), out);
    return out;
}

std::string NomeSemana(TDateTime date) {
    static const char* const names[] = {"Domingo", "Segunda", "Terça", "Quarta",
                                        "Quinta",  "Sexta",   "Sábado"};
    return names[SysUtils::DayOfWeek(date) - 1];
}

bool MaxNumber(std::string_view text, int intDigits, int decDigits, char key, int selStart,
               int selLength) {
    // The cast keeps bytes from 0x80 up from looking negative, and so like control keys, where
    // char is signed.
    if (static_cast<unsigned char>(key) < ' ' || key == 127) return true;
    bool digit = key >= '0' && key <= '9';
    if (!digit && key != ',') return false;
    // The text as it would be after the key replaces the selection.
    int count = CharCount(text);
    // The start is clamped before the length, whose limit depends on it; the selection then lies
    // inside the text.
    selStart = std::clamp(selStart, 0, count);
    selLength = std::clamp(selLength, 0, count - selStart);
    std::size_t from = ByteOffset(text, selStart);
    std::size_t to = ByteOffset(text, selStart + selLength);
    std::string after = std::string(text.substr(0, from)) + key + std::string(text.substr(to));
    // Counting in the resulting text lets a typed ',' replace a selected one.
    if (std::count(after.begin(), after.end(), ',') > 1) return false;
    if (key == ',' && decDigits <= 0) return false;
    auto comma = after.find(',');
    auto digits = [](std::string_view s) {
        return std::count_if(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::string_view a(after);
    long integer = digits(a.substr(0, comma));
    // Both sides are checked whatever the key, since deleting a selected comma joins the digits:
    // replacing the ',' of "12,34" with 5 gives 12534, five integer digits.
    long decimals = comma == std::string::npos ? 0 : digits(a.substr(comma + 1));
    return integer <= intDigits && decimals <= decDigits;
}

}  // namespace svc::Consiste

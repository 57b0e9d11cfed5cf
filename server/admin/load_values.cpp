/*
 * Reads the cells of a loaded file as typed values: amounts into cents, dates into YYYY-MM-DD,
 * inscriptions into digits. Amounts may use comma or point as the decimal mark, and one that could
 * be read in two ways is refused, not guessed. The functions keep no state between calls and
 * answer by their return value; ParseCents also sets the reason for a refusal.
 */
#include "server/admin/load_values.h"

#include <cctype>

#include "services/util/consiste.h"

namespace retorno_server::admin {
namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!Digit(c)) return false;
    return true;
}

// Callers pass only digits, at most four of them, so n cannot overflow.
int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

bool RealDay(int year, int month, int day) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // In February of a leap year the limit is 28 + 1 = 29; 2000 counts as leap and 2100 does not.
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

using svc::Consiste::ZeroPadded;

// Digits, or digits grouped by threes with the mark ("1.234.567").
bool WholePart(std::string_view whole, char grouping, std::string& digits) {
    if (whole.find(grouping) == std::string_view::npos) {
        digits = std::string(whole);
        return AllDigits(whole);
    }
    std::size_t pos = 0;
    bool first = true;
    while (true) {
        std::size_t next = whole.find(grouping, pos);
        const std::string_view group =
            whole.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
        // The first group may have one to three digits, the others exactly three: 1.234 passes,
        // 12.34 and 1234.567 do not. Groups are appended, so digits must come in empty, and it may
        // be half filled when the answer is false.
        if (!AllDigits(group) || (first ? group.size() > 3 : group.size() != 3)) return false;
        digits += group;
        first = false;
        if (next == std::string_view::npos) return true;
        pos = next + 1;
    }
}

}  // namespace

std::optional<std::int64_t> ParseCents(std::string_view text, Problem& why) {
    // Set first, so that the early returns below report BadAmount unless a branch picks another
    // reason.
    why = Problem::BadAmount;
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || !Digit(text.front()) || !Digit(text.back())) return std::nullopt;
    if (text.find_first_not_of("0123456789,.") != std::string_view::npos) return std::nullopt;

    std::string digits;
    std::string_view fraction;
    const std::size_t mark = text.find_last_of(",.");
    if (mark == std::string_view::npos) {
        digits = std::string(text);
    } else {
        const char last = text[mark];
        const char other = last == ',' ? '.' : ',';
        const std::size_t after = text.size() - mark - 1;
        const bool oneMark = text.find(last) == mark && text.find(other) == std::string_view::npos;
        // One or two digits after the last mark make it the decimal mark, and the other mark may
        // then only group thousands. 1.234,5 gives whole 1234 and fraction 5, so 123400 + 50 =
        // 123450 cents.
        if (after <= 2) {
            fraction = text.substr(mark + 1);
            if (!WholePart(text.substr(0, mark), other, digits)) return std::nullopt;
        } else if (after == 3 && !oneMark && text.find(other) == std::string_view::npos) {
            // "1.234.567": only thousands.
            if (!WholePart(text, last, digits)) return std::nullopt;
        } else {
            // "1.234" could be a thousand or one real and a fraction; "1,2345" has more.
            if (oneMark || text.find(other) != std::string_view::npos)
                why = Problem::TooManyDecimals;
            return std::nullopt;
        }
    }
    // Fifteen digits times 100 stay below 10^17, well inside int64. Leading zeros count towards
    // the fifteen.
    if (digits.empty() || digits.size() > 15) return std::nullopt;
    std::int64_t cents = 0;
    for (char c : digits) cents = cents * 10 + (c - '0');
    cents *= 100;
    // A single decimal digit means tens of cents: 7,5 is 750.
    if (fraction.size() >= 1) cents += (fraction[0] - '0') * 10;
    if (fraction.size() == 2) cents += fraction[1] - '0';
    return negative ? -cents : cents;
}

std::optional<std::string> ParseDate(std::string_view text) {
    int year = 0, month = 0, day = 0;
    if (text.size() == 10 && text[4] == '-' && text[7] == '-') {
        if (!AllDigits(text.substr(0, 4)) || !AllDigits(text.substr(5, 2)) ||
            !AllDigits(text.substr(8, 2)))
            return std::nullopt;
        year = Number(text.substr(0, 4));
        month = Number(text.substr(5, 2));
        day = Number(text.substr(8, 2));
    } else {
        // The day comes first and may have one digit, while the year needs four: 1/2/2024 gives
        // 2024-02-01.
        const std::size_t first = text.find('/');
        const std::size_t second =
            first == std::string_view::npos ? first : text.find('/', first + 1);
        if (second == std::string_view::npos) return std::nullopt;
        const std::string_view d = text.substr(0, first);
        const std::string_view m = text.substr(first + 1, second - first - 1);
        const std::string_view y = text.substr(second + 1);
        if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y) || d.size() > 2 || m.size() > 2 ||
            y.size() != 4)
            return std::nullopt;
        year = Number(y);
        month = Number(m);
        day = Number(d);
    }
    if (!RealDay(year, month, day)) return std::nullopt;
    return ZeroPadded(year, 4) + "-" + ZeroPadded(month, 2) + "-" + ZeroPadded(day, 2);
}

std::size_t CharacterCount(std::string_view text) {
    std::size_t n = 0;
    // Skips UTF-8 continuation bytes, whose top two bits are 10, so "ção" counts as 3 characters
    // though it takes 5 bytes.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::string InscriptionDigits(const std::string& text) {
    std::string digits;
    // 12.345-6 becomes 123456, but one character outside digits and these separators gives the
    // whole text back as it came: 12.345-X stays 12.345-X.
    for (char c : text) {
        if (Digit(c))
            digits += c;
        else if (c != '.' && c != '/' && c != '-' && c != ' ')
            return text;
    }
    return digits;
}

}  // namespace retorno_server::admin

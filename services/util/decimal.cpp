/*
 * Rounds a double in decimal by working on the characters of its shortest text. The digits are
 * gathered without their point, whose position is tracked apart, so the cut and the carry need no
 * binary arithmetic. The result is split into integer and fraction digits for the number
 * formatting to join.
 */
#include "services/util/decimal.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace svc::detail {

RoundedDecimal RoundHalfAway(double value, int decimals) {
    RoundedDecimal out;
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value) || value == 0.0) {
        out.integer.assign(1, '0');
        out.fraction.assign(decimals, '0');
        return out;
    }
    // Shortest text that reads back as the same double: "d.ddde[+-]x".
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    std::string_view text(buf, res.ptr - buf);
    auto e = text.find('e');
    std::string digits;
    for (char c : text.substr(0, e))
        if (c != '.') digits += c;
    int exponent = 0;
    // from_chars rejects a leading '+', so the start steps over it; a '-' stays and is parsed.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);
    // digits d1 d2 ... with the decimal point after (exponent + 1) digits.
    int pointPos = exponent + 1;
    // 0.05 has the digit 5 and point position -1; two zeros in front make it 005 with the point
    // after the first digit.
    if (pointPos <= 0) {
        digits.insert(0, static_cast<std::size_t>(-pointPos) + 1, '0');
        pointPos = 1;
    }
    if (static_cast<int>(digits.size()) < pointPos) digits.append(pointPos - digits.size(), '0');
    int keep = pointPos + decimals;
    bool roundUp = false;
    if (static_cast<int>(digits.size()) > keep) {
        roundUp = digits[keep] >= '5';
        digits.resize(keep);
    } else {
        digits.append(keep - digits.size(), '0');
    }
    // 9.99 at 1 decimal keeps 99; the carry turns both into 0, a new leading 1 gives 100, and the
    // point moves to make 10.0.
    if (roundUp) {
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++pointPos;
        }
    }
    out.integer = digits.substr(0, pointPos);
    out.fraction = digits.substr(pointPos);
    auto nz = out.integer.find_first_not_of('0');
    if (nz == std::string::npos)
        out.integer.assign(1, '0');
    else
        out.integer.erase(0, nz);
    bool zero = out.integer == "0" && out.fraction.find_first_not_of('0') == std::string::npos;
    // A value that rounds to zero loses its sign: -0.001 at 2 decimals gives 0.00.
    out.negative = value < 0 && !zero;
    return out;
}

}  // namespace svc::detail

// Decimal rounding on a double's shortest text, so that amounts typed or read as
// decimals round the way a person expects (1.005 -> 1.01) instead of by their binary
// approximation.
#pragma once

#include <string>

namespace svc::detail {

// A rounded decimal: an optional minus sign, the digits of the integer part (at least
// "0") and exactly `decimals` fraction digits.
struct RoundedDecimal {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

// Rounds half away from zero at `decimals` fraction digits (0..30).
RoundedDecimal RoundHalfAway(double value, int decimals);

}  // namespace svc::detail

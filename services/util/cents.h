// Amounts as integer cents, the database's exact form, and back. The staging tables keep
// floating amounts of whole cents: a value within a hair of whole cents (every sum of
// amounts read from a file) is converted by integer arithmetic, without the decimal text
// that RoundDec goes through; anything else is rounded by RoundDec itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "services/util/consiste.h"

namespace svc {

// True when value is within a hair of whole cents, which are then in cents.
inline bool WholeCents(double value, std::int64_t& cents) {
    const double scaled = value * 100.0;
    if (!(std::fabs(scaled) < 1e15)) return false;
    const auto nearest = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (!(std::fabs(scaled - static_cast<double>(nearest)) < 1e-6)) return false;
    cents = nearest;
    return true;
}

// RoundDec(value, 2) in cents (half away from zero on the value's shortest decimal text).
inline std::int64_t ToCents(double value) {
    std::int64_t cents = 0;
    if (WholeCents(value, cents)) return cents;
    return std::llround(Consiste::RoundDec(value, 2) * 100.0);
}

inline double FromCents(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

// RoundDec(value, 2).
inline double RoundCents(double value) {
    return FromCents(ToCents(value));
}

enum class TCentsText {
    Screen,  // as the client shows amounts ("#,##0.00", Brazilian separators): 1.234,56
    File     // for files other systems read: 1234.56
};
std::string FormatCents(std::int64_t cents, TCentsText style);

}  // namespace svc

// Amounts in the staging tables are floating numbers of whole cents. These helpers keep
// them so without the decimal text that RoundDec goes through: a value within a hair of
// whole cents (every sum of amounts read from a file) is rounded by integer arithmetic,
// anything else by RoundDec itself.
#pragma once

#include <cmath>
#include <cstdint>

#include "services/util/consiste.h"

namespace Cli_rec00202 {

// True when value is within a hair of whole cents, which are then in cents.
inline bool WholeCents(double value, std::int64_t& cents) {
    const double scaled = value * 100.0;
    if (!(std::fabs(scaled) < 1e15)) return false;
    const auto nearest = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (!(std::fabs(scaled - static_cast<double>(nearest)) < 1e-6)) return false;
    cents = nearest;
    return true;
}

inline std::int64_t ToCents(double value) {
    std::int64_t cents = 0;
    if (WholeCents(value, cents)) return cents;
    return std::llround(svc::Consiste::RoundDec(value, 2) * 100.0);
}

// RoundDec(value, 2).
inline double RoundCents(double value) {
    return static_cast<double>(ToCents(value)) / 100.0;
}

}  // namespace Cli_rec00202

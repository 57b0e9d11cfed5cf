/*
 * Converts amounts between floating values, integer cents and display text. ToCents rounds on
 * decimal digits and FormatCents works on integers alone, so binary fractions do not shift a cent.
 */
#include "server/methods/money.h"

#include <cmath>

#include "server/methods/method_failure.h"
#include "services/util/decimal.h"

namespace retorno_server::methods {

Cents ToCents(double value) {
    // The bound keeps the result within 1e15 cents, far inside Cents, so the sum below cannot
    // overflow.
    if (!std::isfinite(value) || std::fabs(value) >= 1e13)
        throw BadArgument("Valor fora do intervalo de um valor monetário.");
    // Half away from zero on the value's shortest decimal text, as the client rounds.
    const svc::detail::RoundedDecimal rounded = svc::detail::RoundHalfAway(value, 2);
    // Relies on a two-digit fraction: 12.345 arrives as "12" and "35" and gives 1235.
    const Cents cents = std::stoll(rounded.integer) * 100 + std::stoll(rounded.fraction);
    return rounded.negative ? -cents : cents;
}

double FromCents(Cents cents) {
    return static_cast<double>(cents) / 100.0;
}

std::string FormatCents(Cents cents) {
    const bool negative = cents < 0;
    // Negated as unsigned, since the lowest 64-bit value has no positive counterpart.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                                  : static_cast<unsigned long long>(cents);
    std::string integer = std::to_string(magnitude / 100);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A point precedes a digit when the digits left, itself included, are a multiple of three:
        // 1234567 gives 1.234.567.
        if (i > 0 && (integer.size() - i) % 3 == 0) grouped += '.';
        grouped += integer[i];
    }
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    std::string text = (negative ? "-" : "") + grouped + ',';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace retorno_server::methods

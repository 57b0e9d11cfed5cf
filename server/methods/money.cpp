/*
 * Converts amounts between doubles and cents through the shared helpers, with a range check on the
 * way in.
 */
#include "server/methods/money.h"

#include <cmath>

#include "server/methods/method_failure.h"
#include "services/util/cents.h"

namespace retorno_server::methods {

Cents ToCents(double value) {
    // NaN compares false with the limit, so it needs the finite test.
    if (!std::isfinite(value) || std::fabs(value) >= 1e13)
        throw BadArgument("Valor fora do intervalo de um valor monetário.");
    return svc::ToCents(value);
}

double FromCents(Cents cents) {
    return svc::FromCents(cents);
}

std::string FormatCents(Cents cents) {
    return svc::FormatCents(cents, svc::TCentsText::Screen);
}

}  // namespace retorno_server::methods

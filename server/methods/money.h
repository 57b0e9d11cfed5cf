// Amounts: the staging tables hold floating values, the database integer cents.
#pragma once

#include <string>

#include "server/methods/receivables.h"

namespace retorno_server::methods {

// Rounded to the cent; refuses what no amount can be (not finite, beyond 15 digits).
Cents ToCents(double value);
double FromCents(Cents cents);
// As the client shows amounts ("#,##0.00" with Brazilian separators): 1.234,56.
std::string FormatCents(Cents cents);

}  // namespace retorno_server::methods

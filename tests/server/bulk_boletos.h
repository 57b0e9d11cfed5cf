// Many open boletos at once for the tests and benchmarks that need more than the demo's.
#pragma once

#include <string>

#include "services/db/database.h"

namespace servertest {

// Adds count open boletos of company "01", branch "0001", paid into account "013" at bank
// 341: numbers first, first + 1, ... (10 digits), our numbers the same in 11 digits,
// value BulkValue(n).
void AddBoletos(svc::db::Connection& db, int first, int count);
double BulkValue(int n);

}  // namespace servertest

// The process-wide connection of the forms' lookups (banks, companies, operators,
// customers, settlement types, accounts). It is always opened read-only: SQLite with
// SQLITE_OPEN_READONLY, PostgreSQL in a read-only session, meant for a role that may
// only SELECT the lookup tables (its password comes with the URL from the settings).
#pragma once

#include <string>

#include "services/db/database.h"

namespace svc::db {

// Opens (or replaces) the lookup connection.
void OpenLookupDatabase(const std::string& url);
void CloseLookupDatabase();
bool HasLookupDatabase();
// DbError when none is open.
Connection& LookupDatabase();

}  // namespace svc::db

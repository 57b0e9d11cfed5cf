// The process-wide source of the forms' lookups (banks, companies, operators, customers,
// settlement types, accounts): either the lookup database, always opened read-only
// (SQLite with SQLITE_OPEN_READONLY, PostgreSQL in a read-only session, meant for a role
// that may only SELECT the lookup tables; its password comes with the URL from the
// settings), or another source such as the application server.
#pragma once

#include <memory>
#include <string>

#include "services/db/database.h"
#include "services/db/lookup_source.h"

namespace svc::db {

// Opens the lookup database and makes it the source (replacing any other).
void OpenLookupDatabase(const std::string& url);
// Makes source the lookups' source (replacing any other).
void UseLookupSource(std::shared_ptr<LookupSource> source);
// Leaves the process without a source.
void CloseLookupDatabase();
// Whether the source is an open lookup database.
bool HasLookupDatabase();
// The lookup database; DbError when it is not the source.
Connection& LookupDatabase();
// The source; DbError when there is none.
std::shared_ptr<LookupSource> CurrentLookupSource();

}  // namespace svc::db

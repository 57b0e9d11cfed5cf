// The receivables database: one schema per dialect, brought up to date by versioned
// migrations recorded in the table schema_version.
#pragma once

#include <string>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::storage {

struct Migration {
    int version;
    std::string description;
    std::string sql;  // empty where a version changes nothing in a dialect
};

// The migrations of a dialect, in version order.
std::vector<Migration> Migrations(svc::db::Dialect dialect);
int LatestSchemaVersion();
// 0 for a database without the schema.
int SchemaVersion(svc::db::Connection& db);
// Applies every migration the database lacks, each in its own transaction; running it
// again changes nothing. Refuses a database whose schema is newer than this program's.
// Returns the number of migrations applied. targetVersion stops earlier (tests of
// upgrades from older versions).
int Migrate(svc::db::Connection& db, int targetVersion = -1);

// The name of the PostgreSQL role of the lookups.
inline constexpr const char* kLookupRole = "retorno_lookup";
// PostgreSQL: lets the lookup role log in with this password (stored as a SCRAM
// verifier; the password itself never goes into SQL text). SQLite has no roles:
// nothing to do.
void SetLookupPassword(svc::db::Connection& db, const std::string& password);

}  // namespace retorno_server::storage

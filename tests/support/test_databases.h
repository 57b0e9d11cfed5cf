// Fresh empty databases for tests that run on both backends.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

enum class Backend { SQLite, PostgreSQL };

// "sqlite:<dir>/<n>.db" for SQLite, a new database of the shared cluster for PostgreSQL.
std::string NewDatabaseUrl(Backend backend, const TempDir& dir);
// For test names: "SQLite" / "PostgreSQL".
std::string BackendName(Backend backend);

}  // namespace testsupport

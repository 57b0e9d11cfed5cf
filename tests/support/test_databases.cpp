#include "tests/support/test_databases.h"

#include <atomic>

#include "tests/support/pg_cluster.h"

namespace testsupport {

std::string NewDatabaseUrl(Backend backend, const TempDir& dir) {
    static std::atomic<int> counter{0};
    if (backend == Backend::PostgreSQL) return NewPgDatabase();
    return "sqlite:" + dir.File("db" + std::to_string(++counter) + ".sqlite").string();
}

std::string BackendName(Backend backend) {
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace testsupport

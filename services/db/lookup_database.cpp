/*
 * Holds one shared read-only connection; the mutex guards the pointer, not the use of the
 * connection.
 */
#include "services/db/lookup_database.h"

#include <memory>
#include <mutex>

namespace svc::db {
namespace {
std::mutex lookupMutex;
std::unique_ptr<Connection> lookup;
}  // namespace

void OpenLookupDatabase(const std::string& url) {
    OpenOptions options;
    options.readOnly = true;
    auto connection = Open(url, options);
    // Locked only after Open succeeds, so a failed open keeps the previous connection.
    std::lock_guard lock(lookupMutex);
    lookup = std::move(connection);
}

void CloseLookupDatabase() {
    std::lock_guard lock(lookupMutex);
    lookup.reset();
}

bool HasLookupDatabase() {
    std::lock_guard lock(lookupMutex);
    return lookup != nullptr;
}

// The reference is valid only until the next open or close.
Connection& LookupDatabase() {
    std::lock_guard lock(lookupMutex);
    if (!lookup) throw DbError("no lookup database is open");
    return *lookup;
}

}  // namespace svc::db

/*
 * Keeps one process-wide lookup source behind a mutex. Every change goes through Replace, which
 * sets the owning pointer and its database view together; the readers take the same lock.
 */
#include "services/db/lookup_database.h"

#include <mutex>

#include "services/db/adoib_query.h"

namespace svc::db {
namespace {

class DatabaseSource : public LookupSource {
  public:
    explicit DatabaseSource(std::unique_ptr<Connection> connection)
        : connection(std::move(connection)) {}
    void Open(TADOIBQuery& query) override { query.OpenOn(*connection); }
    std::unique_ptr<Connection> connection;
};

std::mutex lookupMutex;
std::shared_ptr<LookupSource> source;
// Owns nothing: it is valid because source holds the same object.
DatabaseSource* database = nullptr;  // source, when it is the lookup database

void Replace(std::shared_ptr<LookupSource> next, DatabaseSource* nextDatabase) {
    std::lock_guard lock(lookupMutex);
    // The old source may be destroyed here, under the lock, so its destructor must not call back
    // into these functions.
    source = std::move(next);
    database = nextDatabase;
}

}  // namespace

void OpenLookupDatabase(const std::string& url) {
    OpenOptions options;
    options.readOnly = true;
    // Opened before Replace, so a failure throws and leaves the previous source in place.
    auto opened = std::make_shared<DatabaseSource>(Open(url, options));
    DatabaseSource* raw = opened.get();
    Replace(std::move(opened), raw);
}

void UseLookupSource(std::shared_ptr<LookupSource> next) {
    Replace(std::move(next), nullptr);
}

void CloseLookupDatabase() {
    Replace(nullptr, nullptr);
}

bool HasLookupDatabase() {
    std::lock_guard lock(lookupMutex);
    return database != nullptr;
}

Connection& LookupDatabase() {
    std::lock_guard lock(lookupMutex);
    if (!database) throw DbError("nenhum banco de dados de consultas está aberto");
    // The reference outlives the lock but not the source: it is good until the source is replaced,
    // whereas CurrentLookupSource shares ownership.
    return *database->connection;
}

std::shared_ptr<LookupSource> CurrentLookupSource() {
    std::lock_guard lock(lookupMutex);
    if (!source)
        throw DbError(
            "as consultas não têm de onde ler: nem banco de dados de consultas nem servidor "
            "de aplicação");
    return source;
}

}  // namespace svc::db

#include "server/methods/database_check.h"

#include <optional>

namespace retorno_server::methods {

bool DatabaseAnswers(ConnectionPool& pool) {
    std::optional<ConnectionPool::Lease> db;
    try {
        db.emplace(pool.Acquire());
        (*db)->QueryInt("SELECT COUNT(*) FROM schema_version");
        return true;
    } catch (const svc::db::DbError&) {
        if (db) db->Discard();  // a connection that failed is not handed on
        return false;
    }
}

}  // namespace retorno_server::methods

/*
 * Builds the shared conveniences of Statement and Connection on the virtual calls that each
 * database implements, and picks the implementation from the URL. Execute, QueryInt and QueryText
 * all prepare and bind through the local Run, then step the statement themselves.
 */
#include "services/db/database.h"

#include "services/util/same_text.h"

namespace svc::db {

void Statement::BindAll(std::initializer_list<Param> values) {
    int index = 1;
    for (const Param& value : values) Bind(index++, value);
}

std::int64_t Statement::Run() {
    // Steps to the end first, so that Changes speaks of a finished run.
    while (Step()) {
    }
    return Changes();
}

int Statement::ColumnIndex(std::string_view name) const {
    const int count = ColumnCount();
    for (int i = 0; i < count; ++i) {
        // When two columns share a name, the first one wins.
        if (IEquals(ColumnName(i), name)) return i;
    }
    return -1;
}

std::optional<std::string> Statement::OptText(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Text(column);
}

std::optional<std::int64_t> Statement::OptInt(int column) const {
    if (IsNull(column)) return std::nullopt;
    return Int(column);
}

namespace {
// Only prepares and binds; nothing runs until the caller's first Step.
std::unique_ptr<Statement> Run(Connection& db, std::string_view sql,
                               std::initializer_list<Param> params) {
    auto statement = db.Prepare(sql);
    statement->BindAll(params);
    return statement;
}
}  // namespace

std::int64_t Connection::Execute(std::string_view sql, std::initializer_list<Param> params) {
    return Run(*this, sql, params)->Run();
}

std::optional<std::int64_t> Connection::QueryInt(std::string_view sql,
                                                 std::initializer_list<Param> params) {
    auto statement = Run(*this, sql, params);
    // No row and a null in the first column both give nullopt. Rows after the first are not read.
    if (!statement->Step()) return std::nullopt;
    return statement->OptInt(0);
}

std::optional<std::string> Connection::QueryText(std::string_view sql,
                                                 std::initializer_list<Param> params) {
    auto statement = Run(*this, sql, params);
    if (!statement->Step()) return std::nullopt;
    return statement->OptText(0);
}

std::string Connection::PasswordVerifier(const std::string&, const std::string&) {
    throw DbError("this database has no roles");
}

// An exception leaving a destructor would end the process, so a failing Rollback is swallowed.
Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.Rollback();
    } catch (...) {
        // The connection is already unusable; the transaction dies with it.
    }
}

void Transaction::Commit() {
    db_.Commit();
    // Set only after Commit returns: if it throws, the destructor still rolls back.
    done_ = true;
}

namespace {
bool StartsWith(const std::string& text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

// The comparison is case-sensitive, so "SQLite:x" is refused.
Dialect DialectOfUrl(const std::string& url) {
    if (StartsWith(url, "sqlite:")) return Dialect::SQLite;
    if (StartsWith(url, "postgresql://") || StartsWith(url, "postgres://"))
        return Dialect::PostgreSQL;
    throw DbError("endereço de banco de dados desconhecido \"" + RedactUrl(url) +
                  "\": use sqlite:CAMINHO ou postgresql://...");
}

std::string RedactUrl(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    const size_t authorityStart = scheme + 3;
    const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    const size_t at = url.rfind('@', authorityEnd == std::string::npos ? url.size() : authorityEnd);
    if (at == std::string::npos || at < authorityStart) return url;
    const size_t colon = url.find(':', authorityStart);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

std::unique_ptr<Connection> Open(const std::string& url, const OpenOptions& options) {
    if (DialectOfUrl(url) == Dialect::PostgreSQL) return OpenPostgreSQL(url, options);
    std::string path = url.substr(std::string_view("sqlite:").size());
    if (StartsWith(path, "//")) path.erase(0, 2);
    if (path.empty()) throw DbError("o endereço SQLite não nomeia um arquivo");
    return OpenSQLite(path, options);
}

}  // namespace svc::db

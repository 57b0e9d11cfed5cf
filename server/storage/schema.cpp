/*
 * Turns one set of SQL scripts into numbered migrations for the connected dialect and brings a
 * database up to the newest of them. Migrations renders the scripts, Migrate runs those the
 * database lacks, and the rows of schema_version are the only record of what has run.
 * SchemaVersion reads that record without writing. SetLookupPassword works on a role the
 * migrations create, so on PostgreSQL it comes after Migrate.
 */
#include "server/storage/schema.h"

#include <cctype>

namespace retorno_server::storage {
namespace {

using svc::db::Dialect;

// Each included file has to be a string literal, since it is pasted between the equals sign and
// the semicolon. The scripts are thus built into the program and no SQL file is read at run time.
const char* const kSchemaV1 =
#include "server/storage/schema_v1.sql.inc"
    ;
const char* const kLookupRoleV2 =
#include "server/storage/lookup_role_v2_pg.sql.inc"
    ;
const char* const kCompanyReturnsV3SQLite =
#include "server/storage/company_returns_v3_sqlite.sql.inc"
    ;
const char* const kCompanyReturnsV3PostgreSQL =
#include "server/storage/company_returns_v3_pg.sql.inc"
    ;
const char* const kOperatorsV4 =
#include "server/storage/operators_v4.sql.inc"
    ;
const char* const kSessionsV5 =
#include "server/storage/sessions_v5.sql.inc"
    ;
const char* const kLoginFailuresV6 =
#include "server/storage/login_failures_v6.sql.inc"
    ;

// The schema is written once with portable column kinds and rendered per dialect:
// {Tn} text of at most n characters, {DATE}, {STAMP} date-time, {MONEY} integer cents,
// {INT} 64-bit integer, {END} the end of a table (SQLite tables are STRICT, so a value
// of the wrong type is refused as PostgreSQL refuses it).
std::string Render(const std::string& text, Dialect dialect) {
    // Copies the text up to each brace and replaces the token inside: {T14} becomes VARCHAR(14) on
    // PostgreSQL and TEXT on SQLite, where the length is therefore not enforced.
    const bool pg = dialect == Dialect::PostgreSQL;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('{', pos);
        if (open == std::string::npos) {
            out.append(text, pos);
            break;
        }
        const size_t close = text.find('}', open);
        out.append(text, pos, open - pos);
        const std::string token = text.substr(open + 1, close - open - 1);
        if (token == "DATE") {
            out += pg ? "DATE" : "TEXT";
        } else if (token == "STAMP") {
            out += pg ? "TIMESTAMP(0)" : "TEXT";
        } else if (token == "MONEY" || token == "INT") {
            out += pg ? "BIGINT" : "INTEGER";
        } else if (token == "END") {
            // The token stands for the closing parenthesis too, so a script must not write its own
            // before it.
            out += pg ? ")" : ") STRICT";
        } else if (token.size() > 1 && token[0] == 'T' && std::isdigit((unsigned char)token[1])) {
            out += pg ? "VARCHAR(" + token.substr(1) + ")" : "TEXT";
        } else {
            // Every opening brace counts as a token, so a script passed through here cannot hold a
            // literal one: a default of '{}' would end up here with an empty token.
            throw std::logic_error("unknown schema token {" + token + "}");
        }
        pos = close + 1;
    }
    return out;
}

void EnsureVersionTable(svc::db::Connection& db) {
    db.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL PRIMARY KEY, "
        "description TEXT NOT NULL, applied_at TEXT NOT NULL)");
}

// Needs the table to exist; an empty one gives 0.
int CurrentVersion(svc::db::Connection& db) {
    return static_cast<int>(
        db.QueryInt("SELECT COALESCE(MAX(version), 0) FROM schema_version").value_or(0));
}

}  // namespace

// Version 2 is not rendered, so braces in the role script stay as written. On SQLite it has no SQL
// but keeps its number, so a version means the same step in both dialects.
std::vector<Migration> Migrations(Dialect dialect) {
    const bool pg = dialect == Dialect::PostgreSQL;
    return {
        {1, "receivables schema", Render(kSchemaV1, dialect)},
        {2, "read-only role of the lookups", pg ? kLookupRoleV2 : ""},
        {3, "returns numbered per company",
         Render(pg ? kCompanyReturnsV3PostgreSQL : kCompanyReturnsV3SQLite, dialect)},
        {4, "operators: active flag and branches", Render(kOperatorsV4, dialect)},
        {5, "sessions shared by the servers", Render(kSessionsV5, dialect)},
        {6, "failed logins shared by the servers; boletos by customer",
         Render(kLoginFailuresV6, dialect)},
    };
}

int LatestSchemaVersion() {
    // Either dialect would do, because both lists carry the same numbers; the last entry must stay
    // the highest.
    return Migrations(Dialect::SQLite).back().version;
}

// Looks in the catalog first, because selecting from a missing schema_version would fail and
// creating it would need write access.
int SchemaVersion(svc::db::Connection& db) {
    const bool pg = db.GetDialect() == Dialect::PostgreSQL;
    const auto exists =
        db.QueryInt(pg ? "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                         "current_schema() AND table_name = 'schema_version'"
                       : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = "
                         "'schema_version'");
    if (exists.value_or(0) == 0) return 0;
    return CurrentVersion(db);
}

int Migrate(svc::db::Connection& db, int targetVersion) {
    if (db.ReadOnly()) throw svc::db::DbError("cannot migrate through a read-only connection");
    const bool pg = db.GetDialect() == Dialect::PostgreSQL;
    int applied = 0;
    for (const Migration& migration : Migrations(db.GetDialect())) {
        svc::db::Transaction tx(db);
        // Two servers starting together on one database migrate one after the other
        // (SQLite: the write lock taken by Begin).
        if (pg) db.ExecuteScript("SELECT pg_advisory_xact_lock(7340200)");
        EnsureVersionTable(db);
        // Read again in every pass and only after the lock: a server that had to wait sees what
        // the other one committed and skips those versions instead of running them twice.
        const int current = CurrentVersion(db);
        if (current > LatestSchemaVersion()) {
            throw svc::db::DbError("o esquema do banco de dados (versão " +
                                   std::to_string(current) +
                                   ") é mais novo que o deste programa (versão " +
                                   std::to_string(LatestSchemaVersion()) + ")");
        }
        if (current >= migration.version) continue;
        // A negative target means no limit. With target 3, a database at version 1 gets 2 and 3,
        // and the result is 2.
        if (targetVersion >= 0 && migration.version > targetVersion) break;
        if (!migration.sql.empty()) db.ExecuteScript(migration.sql);
        // Recorded in the same transaction as the script, so a failing script leaves no version
        // row and the next run tries it again.
        db.Execute(pg ? "INSERT INTO schema_version (version, description, applied_at) "
                        "VALUES ($1, $2, to_char(now(), 'YYYY-MM-DD HH24:MI:SS'))"
                      : "INSERT INTO schema_version (version, description, applied_at) "
                        "VALUES ($1, $2, datetime('now'))",
                   {std::int64_t{migration.version}, migration.description});
        tx.Commit();
        ++applied;
    }
    return applied;
}

void SetLookupPassword(svc::db::Connection& db, const std::string& password) {
    if (db.GetDialect() != Dialect::PostgreSQL) return;
    if (password.empty()) throw svc::db::DbError("a senha do papel de consulta não pode ser vazia");
    // The verifier is made for this role name, so kLookupRole and the name spelled out in the
    // ALTER ROLE below must stay the same.
    const std::string verifier = db.PasswordVerifier(kLookupRole, password);
    svc::db::Transaction tx(db);
    // A DO block takes no parameters, so the verifier reaches it through a setting, and format's
    // %L quotes it. The setting is local to the transaction: without the surrounding one it would
    // be gone before the block runs.
    db.Execute("SELECT set_config('retorno.lookup_verifier', $1, true)", {verifier});
    db.ExecuteScript(
        "DO $$ BEGIN EXECUTE format('ALTER ROLE retorno_lookup LOGIN PASSWORD %L', "
        "current_setting('retorno.lookup_verifier')); END $$");
    tx.Commit();
}

}  // namespace retorno_server::storage

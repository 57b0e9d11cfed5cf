// Database access: one small interface over SQLite 3 and PostgreSQL (libpq).
//
// Open by URL: "sqlite:PATH" (also "sqlite:///absolute/path"; "sqlite::memory:" for a
// private in-memory database) or "postgresql://..." / "postgres://..." (libpq's URI form).
//
// Parameters are always bound, never pasted into SQL: statements write them as $1..$n in
// both dialects (a number may repeat). Values are text, 64-bit integers, doubles or null.
// Dates travel as text "YYYY-MM-DD" and date-times as "YYYY-MM-DD HH:MM:SS" in both
// dialects (DATE/TIMESTAMP columns in PostgreSQL, TEXT in SQLite).
//
// A connection belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace svc::db {

enum class Dialect { SQLite, PostgreSQL };

class DbError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

using Param = std::variant<std::nullptr_t, std::string, std::int64_t, double>;

// A text parameter that is null when the optional is empty.
inline Param OptText(const std::optional<std::string>& text) {
    return text ? Param(*text) : Param(nullptr);
}

class Statement {
  public:
    virtual ~Statement() = default;

    // index is the n of $n, from 1. Binding after a run starts the next run.
    virtual void Bind(int index, const Param& value) = 0;
    void BindAll(std::initializer_list<Param> values);
    virtual void ClearBindings() = 0;

    // Runs the statement on the first call and moves to the next row on the others;
    // false when there is no further row (at once for statements without rows).
    virtual bool Step() = 0;
    // Runs a statement without rows (or skips them) and gives the rows it changed.
    std::int64_t Run();
    // Ends the current run; the bindings stay for the next one.
    virtual void Reset() = 0;

    virtual int ColumnCount() const = 0;
    virtual std::string ColumnName(int column) const = 0;
    int ColumnIndex(std::string_view name) const;  // case-insensitive; -1 when absent

    // Reads of the current row; column from 0.
    virtual bool IsNull(int column) const = 0;
    virtual std::string Text(int column) const = 0;  // "" when null
    virtual std::int64_t Int(int column) const = 0;  // 0 when null; DbError if not integer
    virtual double Double(int column) const = 0;     // 0 when null
    std::optional<std::string> OptText(int column) const;
    std::optional<std::int64_t> OptInt(int column) const;

    virtual std::int64_t Changes() const = 0;  // rows changed by the last run
};

struct OpenOptions {
    bool readOnly = false;      // SQLite: opened read-only; PostgreSQL: read-only session
    int busyTimeoutMs = 10000;  // SQLite: how long a statement waits for a lock
    // SQLite: how long Begin on a writable connection waits for the write lock another
    // writer holds; negative: as long as that writer's transaction lasts.
    int writerWaitMs = -1;
};

class Connection {
  public:
    virtual ~Connection() = default;

    virtual Dialect GetDialect() const = 0;
    virtual bool ReadOnly() const = 0;

    virtual std::unique_ptr<Statement> Prepare(std::string_view sql) = 0;
    // Several statements without parameters (the schema's own scripts only).
    virtual void ExecuteScript(std::string_view sql) = 0;

    std::int64_t Execute(std::string_view sql, std::initializer_list<Param> params = {});
    std::optional<std::int64_t> QueryInt(std::string_view sql,
                                         std::initializer_list<Param> params = {});
    std::optional<std::string> QueryText(std::string_view sql,
                                         std::initializer_list<Param> params = {});

    // SQLite takes the write lock at Begin on a writable connection, so two writers
    // wait for each other instead of failing halfway; the writers of one process take
    // turns in the order they came.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    virtual bool InTransaction() const = 0;

    // PostgreSQL: the SCRAM-SHA-256 verifier of a role's password, computed here so that
    // the password itself never travels in SQL. DbError in SQLite (no roles).
    virtual std::string PasswordVerifier(const std::string& role, const std::string& password);
};

// Rolls back on destruction unless committed.
class Transaction {
  public:
    explicit Transaction(Connection& db) : db_(db) { db_.Begin(); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void Commit();

  private:
    Connection& db_;
    bool done_ = false;
};

std::unique_ptr<Connection> Open(const std::string& url, const OpenOptions& options = {});
std::unique_ptr<Connection> OpenSQLite(const std::string& path, const OpenOptions& options = {});
std::unique_ptr<Connection> OpenPostgreSQL(const std::string& url, const OpenOptions& options = {});

// The dialect a URL names; DbError for any other scheme.
Dialect DialectOfUrl(const std::string& url);
// The URL with its password replaced by "***", for messages and logs.
std::string RedactUrl(const std::string& url);

}  // namespace svc::db

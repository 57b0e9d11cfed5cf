// PostgreSQL backend over libpq. Statements are prepared on the server at their first run
// (with the types of the values then bound) and executed with their values sent apart
// from the SQL text. Read-only connections run a read-only session on top of whatever
// the role itself may do.
#include <libpq-fe.h>

#include <atomic>
#include <charconv>
#include <string>

#include "services/db/database.h"

namespace svc::db {
namespace {

// Integers are sent with this type stated; texts, reals and nulls go with type 0, which leaves the
// server to infer it from their use.
constexpr Oid kInt8Oid = 20;

// libpq ends its messages with a newline, cut here because the text goes on inside a longer
// message.
std::string ErrorOf(PGconn* conn) {
    std::string text = PQerrorMessage(conn);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

std::string ErrorOf(const PGresult* result) {
    std::string text = PQresultErrorMessage(result);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// A null result (no memory, connection lost) also counts as a failure: PQresultStatus reports it
// as a fatal error, and the reason is then read from the connection.
void Check(PGconn* conn, const ResultPtr& result, const char* what) {
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        throw DbError(std::string("PostgreSQL: ") + what + ": " +
                      (result ? ErrorOf(result.get()) : ErrorOf(conn)));
    }
}

// Shared by the connections of the process, which may run on different threads; a prepared name
// has to be unique only within its session.
std::atomic<unsigned> statementCounter{0};

// The first Step runs the statement and fetches the whole result; later Steps move through it in
// memory. The connection is borrowed, and the destructor still uses it, so a statement must go
// before its connection.
class PgStatement : public Statement {
  public:
    PgStatement(PGconn* conn, std::string sql) : conn_(conn), sql_(std::move(sql)) {}
    ~PgStatement() override {
        if (!name_.empty() && PQstatus(conn_) == CONNECTION_OK) {
            // Inside a failed transaction this is refused; the statement then goes with
            // the session.
            if (PQtransactionStatus(conn_) != PQTRANS_INERROR) {
                PQclear(PQexec(conn_, ("DEALLOCATE " + name_).c_str()));
            }
        }
    }

    void Bind(int index, const Param& value) override {
        if (index < 1) throw DbError("parameters are numbered from 1");
        // A new value drops the old result, so the next Step runs the statement again; the other
        // values stay bound.
        if (result_) Reset();
        if (static_cast<size_t>(index) > values_.size()) values_.resize(index);
        values_[index - 1] = value;
    }

    // The number of places stays, so the next run still sends as many parameters, as NULL until
    // bound again.
    void ClearBindings() override {
        Reset();
        for (auto& value : values_) value = nullptr;
    }

    // With two rows, row_ goes -1, 0, 1 and then 2, where Step returns false. Further calls keep
    // returning false without running the statement again, until Reset or Bind drops the result.
    bool Step() override {
        if (!result_) {
            Execute();
            row_ = -1;
        }
        if (row_ + 1 < rows_) {
            ++row_;
            return true;
        }
        row_ = rows_;
        return false;
    }

    // Bound values and the prepared name survive, so the next Step repeats the statement with the
    // same values.
    void Reset() override {
        result_.reset();
        rows_ = 0;
        row_ = -1;
    }

    // Columns are known from the result, so the count is 0 until the first Step has run.
    int ColumnCount() const override { return result_ ? PQnfields(result_.get()) : 0; }
    std::string ColumnName(int column) const override {
        const char* name = result_ ? PQfname(result_.get(), column) : nullptr;
        return name ? name : "";
    }
    bool IsNull(int column) const override { return PQgetisnull(CurrentRow(), row_, column) != 0; }
    std::string Text(int column) const override {
        const PGresult* result = CurrentRow();
        if (PQgetisnull(result, row_, column)) return {};
        return std::string(PQgetvalue(result, row_, column),
                           static_cast<size_t>(PQgetlength(result, row_, column)));
    }
    // Values arrive as text and must be integers to their last character: "12" gives 12, while
    // "12.50" stops at the point and throws. NULL reads as 0. IsNull comes first because it also
    // checks that there is a current row.
    std::int64_t Int(int column) const override {
        if (IsNull(column)) return 0;
        const char* text = PQgetvalue(result_.get(), row_, column);
        const char* end = text + PQgetlength(result_.get(), row_, column);
        std::int64_t value = 0;
        auto [ptr, ec] = std::from_chars(text, end, value);
        if (ec != std::errc() || ptr != end) {
            throw DbError("column " + ColumnName(column) + " does not hold an integer");
        }
        return value;
    }
    double Double(int column) const override {
        if (IsNull(column)) return 0;
        const char* text = PQgetvalue(result_.get(), row_, column);
        const char* end = text + PQgetlength(result_.get(), row_, column);
        double value = 0;
        auto [ptr, ec] = std::from_chars(text, end, value);
        if (ec != std::errc() || ptr != end) {
            throw DbError("column " + ColumnName(column) + " does not hold a number");
        }
        return value;
    }
    std::int64_t Changes() const override { return changes_; }

  private:
    // Refuses reads before the first Step (row_ is -1) and after the last row (row_ equals rows_).
    const PGresult* CurrentRow() const {
        if (!result_ || row_ < 0 || row_ >= rows_) throw DbError("no current row");
        return result_.get();
    }

    void Execute() {
        const int count = static_cast<int>(values_.size());
        // Sized once: pointers refers into these strings, and growing the vector could move them.
        // Text values are not copied; their pointers go straight into values_.
        std::vector<std::string> texts(count);
        // A place left null here is sent as SQL NULL.
        std::vector<const char*> pointers(count, nullptr);
        std::vector<Oid> types(count, 0);
        for (int i = 0; i < count; ++i) {
            const Param& value = values_[i];
            if (const auto* text = std::get_if<std::string>(&value)) {
                pointers[i] = text->c_str();
            } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
                texts[i] = std::to_string(*number);
                pointers[i] = texts[i].c_str();
                types[i] = kInt8Oid;
            } else if (const auto* real = std::get_if<double>(&value)) {
                char buffer[32];
                // Gives the shortest text that reads back as the same double, whatever the locale:
                // 0.1 becomes "0.1". It needs at most 24 characters.
                auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *real);
                texts[i].assign(buffer, end);
                pointers[i] = texts[i].c_str();
                // Typed by its use, like text: a fraction bound to an integer column is
                // refused instead of silently rounded.
            }
        }
        // A statement run once costs one round trip; one that runs again is prepared on
        // the server, with the types of the values of that run.
        ResultPtr result;
        // Run 1 goes out directly, run 2 prepares and executes, run 3 onwards only executes. The
        // count rises before the call, so a failed first run counts too.
        if (runs_++ == 0) {
            result.reset(PQexecParams(conn_, sql_.c_str(), count, types.data(), pointers.data(),
                                      nullptr, nullptr, 0));
        } else {
            if (name_.empty()) {
                std::string name = "retorno_s" + std::to_string(++statementCounter);
                ResultPtr prepared(
                    PQprepare(conn_, name.c_str(), sql_.c_str(), count, types.data()));
                Check(conn_, prepared, "cannot prepare statement");
                // Kept only after the server accepted the statement: otherwise the next run would
                // execute, and the destructor deallocate, a name that does not exist.
                name_ = std::move(name);
            }
            result.reset(
                PQexecPrepared(conn_, name_.c_str(), count, pointers.data(), nullptr, nullptr, 0));
        }
        // Checked before result_ is set, so after a failure the statement has no result and
        // another Step tries again.
        Check(conn_, result, "statement failed");
        rows_ = PQresultStatus(result.get()) == PGRES_TUPLES_OK ? PQntuples(result.get()) : 0;
        const char* changed = PQcmdTuples(result.get());
        // The count comes as text, "3" for an UPDATE of three rows, and empty for commands that
        // have none, such as CREATE TABLE; those give 0.
        changes_ = (changed && *changed) ? std::stoll(changed) : 0;
        result_ = std::move(result);
    }

    PGconn* conn_;
    std::string sql_;
    std::string name_;
    std::vector<Param> values_;
    ResultPtr result_;
    int rows_ = 0;
    int row_ = -1;
    std::int64_t changes_ = 0;
    int runs_ = 0;
};

// Replaces libpq's default processor, which prints notices to stderr.
void IgnoreNotice(void*, const char*) {}

class PgConnection : public Connection {
  public:
    PgConnection(const std::string& url, const OpenOptions& options) : readOnly_(options.readOnly) {
        conn_ = PQconnectdb(url.c_str());
        if (PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish, which is
            // needed even when connecting failed.
            std::string error = ErrorOf(conn_);
            PQfinish(conn_);
            throw DbError("não foi possível conectar a " + RedactUrl(url) + ": " + error);
        }
        PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
        // Fixes the form of the texts that statements read, whatever the defaults of the role or
        // database: UTF-8, and dates as 2024-01-31.
        std::string setup =
            "SET client_encoding TO 'UTF8'; SET DateStyle TO ISO, YMD; "
            "SET client_min_messages TO warning";
        if (readOnly_) setup += "; SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
        // The destructor does not run when a constructor throws, so the connection is closed here.
        try {
            ExecuteScript(setup);
        } catch (...) {
            PQfinish(conn_);
            throw;
        }
    }
    ~PgConnection() override { PQfinish(conn_); }

    Dialect GetDialect() const override { return Dialect::PostgreSQL; }
    bool ReadOnly() const override { return readOnly_; }

    // Nothing is sent to the server yet: an error in the SQL shows at the first Step.
    std::unique_ptr<Statement> Prepare(std::string_view sql) override {
        return std::make_unique<PgStatement>(conn_, std::string(sql));
    }

    // May hold several commands separated by semicolons. Rows are discarded, and the first error
    // stops the rest.
    void ExecuteScript(std::string_view sql) override {
        ResultPtr result(PQexec(conn_, std::string(sql).c_str()));
        Check(conn_, result, "script failed");
    }

    void Begin() override {
        ExecuteScript("BEGIN");
        inTransaction_ = true;
    }
    void Commit() override {
        inTransaction_ = false;
        // COMMIT of a failed transaction "succeeds" as a rollback; that is a failure.
        const bool failed = PQtransactionStatus(conn_) == PQTRANS_INERROR;
        // The status had to be read before this: COMMIT ends the failed transaction, and the
        // connection then reports itself idle.
        ExecuteScript("COMMIT");
        if (failed) throw DbError("PostgreSQL: the transaction failed and was rolled back");
    }
    void Rollback() override {
        inTransaction_ = false;
        // Nothing is sent when no transaction is open on the server. On a lost connection the
        // status is unknown rather than idle, so ROLLBACK is tried and throws.
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) ExecuteScript("ROLLBACK");
    }
    // Follows Begin, Commit and Rollback; a BEGIN run through ExecuteScript does not show here.
    bool InTransaction() const override { return inTransaction_; }

    // The verifier is computed on the client, so the password itself is not sent by this call.
    std::string PasswordVerifier(const std::string& role, const std::string& password) override {
        char* verifier =
            PQencryptPasswordConn(conn_, password.c_str(), role.c_str(), "scram-sha-256");
        if (!verifier) throw DbError("PostgreSQL: cannot encrypt the password: " + ErrorOf(conn_));
        std::string text = verifier;
        PQfreemem(verifier);
        return text;
    }

  private:
    PGconn* conn_ = nullptr;
    bool readOnly_;
    bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Connection> OpenPostgreSQL(const std::string& url, const OpenOptions& options) {
    return std::make_unique<PgConnection>(url, options);
}

}  // namespace svc::db

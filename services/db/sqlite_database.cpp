// SQLite backend: WAL journal, a busy timeout, foreign keys on; read-only connections
// are opened with SQLITE_OPEN_READONLY so no statement can write through them. A writer
// waits for the write lock as long as the writer before it holds it (readers never need
// it under WAL).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/db/database.h"
#include "services/db/writer_turns.h"

namespace svc::db {
namespace {

class SQLiteStatement : public Statement {
  public:
    SQLiteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) { MapPositions(); }
    ~SQLiteStatement() override { sqlite3_finalize(stmt_); }

    void Bind(int index, const Param& value) override {
        if (started_) Reset();
        const int position = Position(index);
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(value)) {
            rc = sqlite3_bind_null(stmt_, position);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // Copied into the statement's own buffer for the position, whose room stays
            // from row to row: SQLite then binds it as it is instead of allocating a copy
            // of every text of every row.
            if (static_cast<std::size_t>(position) <= texts_.size()) {
                std::string& kept = texts_[position - 1];
                kept.assign(*text);
                rc = sqlite3_bind_text(stmt_, position, kept.data(), static_cast<int>(kept.size()),
                                       SQLITE_STATIC);
            } else {  // no such place: SQLite says so
                rc = sqlite3_bind_text(stmt_, position, text->data(),
                                       static_cast<int>(text->size()), SQLITE_TRANSIENT);
            }
        } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
            rc = sqlite3_bind_int64(stmt_, position, *number);
        } else {
            rc = sqlite3_bind_double(stmt_, position, std::get<double>(value));
        }
        if (rc != SQLITE_OK) Fail("cannot bind parameter $" + std::to_string(index));
    }

    void ClearBindings() override {
        Reset();
        sqlite3_clear_bindings(stmt_);
    }

    bool Step() override {
        if (done_) return false;
        started_ = true;
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        done_ = true;
        changes_ = sqlite3_changes64(db_);
        if (rc == SQLITE_DONE) return false;
        Fail("statement failed");
    }

    void Reset() override {
        sqlite3_reset(stmt_);
        started_ = false;
        done_ = false;
    }

    int ColumnCount() const override { return sqlite3_column_count(stmt_); }
    std::string ColumnName(int column) const override {
        const char* name = sqlite3_column_name(stmt_, column);
        return name ? name : "";
    }
    bool IsNull(int column) const override {
        return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
    }
    std::string Text(int column) const override {
        const auto* text = sqlite3_column_text(stmt_, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text),
                           static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    std::int64_t Int(int column) const override {
        const int type = sqlite3_column_type(stmt_, column);
        if (type == SQLITE_NULL) return 0;
        if (type != SQLITE_INTEGER) {
            throw DbError("column " + ColumnName(column) + " does not hold an integer");
        }
        return sqlite3_column_int64(stmt_, column);
    }
    double Double(int column) const override { return sqlite3_column_double(stmt_, column); }
    std::int64_t Changes() const override { return changes_; }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw DbError("SQLite: " + what + ": " + sqlite3_errmsg(db_));
    }

    // SQLite gives each distinct "$n" one position, in order of first appearance; the
    // positions are looked up once here, not on every bind (rows are bound by the
    // hundred thousand).
    void MapPositions() {
        const int count = sqlite3_bind_parameter_count(stmt_);
        // Sized once: a bound text's buffer must not move (a short one lives in its string).
        texts_.resize(static_cast<std::size_t>(count));
        for (int position = 1; position <= count; ++position) {
            const char* name = sqlite3_bind_parameter_name(stmt_, position);
            if (!name || name[0] != '$') continue;
            named_ = true;
            const std::string digits(name + 1);
            if (digits.empty() || digits.size() > 9 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const int n = std::stoi(digits);
            if (n < 1 || std::to_string(n) != digits) continue;  // "$0", "$01" are not $n
            if (static_cast<size_t>(n) >= positions_.size()) positions_.resize(n + 1, 0);
            positions_[n] = position;
        }
    }

    int Position(int index) const {
        if (index >= 1 && static_cast<size_t>(index) < positions_.size() && positions_[index])
            return positions_[index];
        // A plain "?" statement binds by position; one written with $n has no such $n.
        if (named_ || index < 1)
            throw DbError("SQLite: the statement has no parameter $" + std::to_string(index));
        return index;
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::vector<std::string> texts_;  // bound texts by position, alive while bound; never resized
    bool started_ = false;
    bool done_ = false;
    std::int64_t changes_ = 0;
    std::vector<int> positions_;  // positions_[n]: where $n is bound, 0 when absent
    bool named_ = false;
};

class SQLiteConnection : public Connection {
  public:
    SQLiteConnection(const std::string& path, const OpenOptions& options)
        : readOnly_(options.readOnly),
          busyTimeoutMs_(options.busyTimeoutMs),
          writerWaitMs_(options.writerWaitMs) {
        // No SQLITE_OPEN_URI: a path is a path, never a set of options.
        const int flags =
            options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            std::string error = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            // SQLite says only that it cannot open the file; a missing folder is the usual
            // reason on a new machine, and the operator can fix it.
            const std::filesystem::path folder = std::filesystem::path(path).parent_path();
            std::error_code ec;
            if (!folder.empty() && !std::filesystem::exists(folder, ec) && !ec)
                throw DbError("Não foi possível abrir o banco de dados SQLite " + path +
                              ": a pasta " + folder.string() + " não existe.");
            throw DbError("Não foi possível abrir o banco de dados SQLite " + path + ": " + error);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, &SQLiteConnection::OnBusy, this);
        try {
            if (!readOnly_ && path != ":memory:") ExecuteScript("PRAGMA journal_mode = WAL");
            ExecuteScript("PRAGMA foreign_keys = ON");
            // The default 2 MB cache makes a large import spill its changed pages into the
            // WAL before it commits and read them back (64 MB is taken only as pages are
            // read); the temporary indexes of a return's keys stay in memory.
            ExecuteScript("PRAGMA cache_size = -65536");
            ExecuteScript("PRAGMA temp_store = MEMORY");
        } catch (...) {
            sqlite3_close(db_);
            throw;
        }
        if (!readOnly_) {
            const char* file = sqlite3_db_filename(db_, "main");
            turns_ = WriterTurns::ForFile(file ? file : "");
        }
    }
    ~SQLiteConnection() override {
        // The write lock goes with the turn, before the next writer is let in.
        if (inTransaction_) {
            try {
                Rollback();
            } catch (const DbError&) {
            }
        }
        sqlite3_close_v2(db_);
        GiveTurn();
    }

    Dialect GetDialect() const override { return Dialect::SQLite; }
    bool ReadOnly() const override { return readOnly_; }

    std::unique_ptr<Statement> Prepare(std::string_view sql) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            throw DbError(std::string("SQLite: cannot prepare statement: ") + sqlite3_errmsg(db_));
        }
        if (!stmt) throw DbError("SQLite: empty statement");
        return std::make_unique<SQLiteStatement>(db_, stmt);
    }

    void ExecuteScript(std::string_view sql) override {
        char* error = nullptr;
        const std::string text(sql);
        if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw DbError("SQLite: " + message);
        }
    }

    void Begin() override {
        if (readOnly_) {
            ExecuteScript("BEGIN");
            inTransaction_ = true;
            return;
        }
        writerDeadline_.reset();
        if (writerWaitMs_ >= 0)
            writerDeadline_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(writerWaitMs_);
        if (turns_ && !turns_->Take(writerDeadline_))
            throw DbError("SQLite: database is locked: another writer holds it");
        holdsTurn_ = static_cast<bool>(turns_);
        waitingForWriter_ = true;
        try {
            ExecuteScript("BEGIN IMMEDIATE");
        } catch (...) {
            waitingForWriter_ = false;
            GiveTurn();
            throw;
        }
        waitingForWriter_ = false;
        inTransaction_ = true;
    }
    void Commit() override {
        ExecuteScript("COMMIT");
        inTransaction_ = false;
        GiveTurn();
    }
    void Rollback() override {
        inTransaction_ = false;
        struct Give {
            SQLiteConnection* self;
            ~Give() { self->GiveTurn(); }
        } give{this};
        if (!sqlite3_get_autocommit(db_)) ExecuteScript("ROLLBACK");
    }
    bool InTransaction() const override { return inTransaction_; }

  private:
    // SQLite's pauses between tries of a lock, in milliseconds; the last one repeats.
    static constexpr int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};

    static int OnBusy(void* self, int tries) {
        return static_cast<SQLiteConnection*>(self)->Busy(tries);
    }
    // 1: try the lock again after a pause; 0: give up (the statement fails as busy).
    int Busy(int tries) {
        using namespace std::chrono;
        const steady_clock::time_point now = steady_clock::now();
        if (tries == 0) busySince_ = now;
        // Begin waits for the writer before it as long as it was told to (no deadline: as
        // long as that writer's transaction lasts); any other statement the busy timeout.
        std::optional<steady_clock::time_point> until = writerDeadline_;
        if (!waitingForWriter_) until = busySince_ + milliseconds(busyTimeoutMs_);
        if (until && now >= *until) return 0;
        const std::size_t step = std::min<std::size_t>(tries, std::size(kPauses) - 1);
        milliseconds pause(kPauses[step]);
        if (until) pause = std::min(pause, duration_cast<milliseconds>(*until - now) + 1ms);
        std::this_thread::sleep_for(pause);
        return 1;
    }

    void GiveTurn() {
        if (!holdsTurn_) return;
        holdsTurn_ = false;
        turns_->Give();
    }

    sqlite3* db_ = nullptr;
    bool readOnly_;
    int busyTimeoutMs_;
    int writerWaitMs_;
    std::shared_ptr<WriterTurns> turns_;  // null: read-only or no file
    bool holdsTurn_ = false;
    bool waitingForWriter_ = false;
    std::optional<std::chrono::steady_clock::time_point> writerDeadline_;
    std::chrono::steady_clock::time_point busySince_;
    bool inTransaction_ = false;
};

}  // namespace

std::unique_ptr<Connection> OpenSQLite(const std::string& path, const OpenOptions& options) {
    return std::make_unique<SQLiteConnection>(path, options);
}

}  // namespace svc::db

// SQLite writers: one waits for the write lock as long as the writer before it holds it,
// however short the busy timeout, whether that writer is a connection of ours (which take
// turns) or any other; readers go on meanwhile.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "services/db/database.h"
#include "tests/support/temp_dir.h"

namespace svc::db {
namespace {

using namespace std::chrono_literals;

// How long the first writer keeps its transaction: many times the busy timeout below.
constexpr auto kHeld = 300ms;
constexpr int kBusyTimeoutMs = 10;

class SQLiteWriters : public ::testing::Test {
  protected:
    void SetUp() override {
        auto db = Open(Url());
        db->ExecuteScript("CREATE TABLE ITEM (ID INTEGER PRIMARY KEY)");
    }
    std::string Path() const { return dir_.File("w.db").string(); }
    std::string Url() const { return "sqlite:" + Path(); }
    std::unique_ptr<Connection> Writer(int writerWaitMs = -1) const {
        OpenOptions options;
        options.busyTimeoutMs = kBusyTimeoutMs;
        options.writerWaitMs = writerWaitMs;
        return Open(Url(), options);
    }
    std::int64_t Count() const {
        OpenOptions options;
        options.readOnly = true;
        options.busyTimeoutMs = kBusyTimeoutMs;
        return Open(Url(), options)->QueryInt("SELECT COUNT(*) FROM ITEM").value_or(-1);
    }

    testsupport::TempDir dir_;
};

// A first writer that begins, writes row 1, says so, waits for `release` and commits.
struct FirstWriter {
    std::function<void()> begin, write, commit;
};

FirstWriter Ours(Connection& db) {
    return {[&db] { db.Begin(); }, [&db] { db.Execute("INSERT INTO ITEM (ID) VALUES (1)"); },
            [&db] { db.Commit(); }};
}

// A plain SQLite connection: it takes no turn of ours, so only the lock tells of it.
struct Plain {
    explicit Plain(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Plain() { sqlite3_close(db); }
    void Run(const char* sql) const {
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }
    sqlite3* db = nullptr;
};

TEST_F(SQLiteWriters, AWriterWaitsForTheOneBeforeItHoweverLongItWrites) {
    for (const bool ours : {true, false}) {
        SCOPED_TRACE(ours ? "the first writer is one of our connections" : "a plain connection");
        auto first = Writer();
        Plain plain(Path());
        const FirstWriter writer =
            ours ? Ours(*first)
                 : FirstWriter{[&] { plain.Run("BEGIN IMMEDIATE"); },
                               [&] { plain.Run("INSERT INTO ITEM (ID) VALUES (1)"); },
                               [&] { plain.Run("COMMIT"); }};
        std::promise<void> holding;
        std::thread holder([&] {
            writer.begin();
            writer.write();
            holding.set_value();
            std::this_thread::sleep_for(kHeld);
            writer.commit();
        });
        ASSERT_EQ(holding.get_future().wait_for(30s), std::future_status::ready);
        auto second = Writer();
        EXPECT_NO_THROW({
            Transaction tx(*second);
            second->Execute("INSERT INTO ITEM (ID) VALUES (2)");
            tx.Commit();
        });
        holder.join();
        EXPECT_EQ(Count(), 2);
        Plain(Path()).Run("DELETE FROM ITEM");
    }
}

TEST_F(SQLiteWriters, ReadersGoOnWhileAWriterHoldsTheLockAndABoundedWriterGivesUp) {
    auto first = Writer();
    first->Begin();
    first->Execute("INSERT INTO ITEM (ID) VALUES (1)");
    // Readers, also on a writable connection, see what was committed before.
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(Writer()->QueryInt("SELECT COUNT(*) FROM ITEM"), 0);
    // A writer told how long to wait gives up when that runs out.
    EXPECT_THROW(Writer(0)->Begin(), DbError);
    EXPECT_THROW(Writer(kBusyTimeoutMs)->Begin(), DbError);
    first->Commit();
    auto next = Writer(0);
    EXPECT_NO_THROW(next->Begin());
    next->Rollback();
    EXPECT_EQ(Count(), 1);
}

TEST_F(SQLiteWriters, AConnectionClosedInsideItsTransactionLetsTheNextWriterIn) {
    auto first = Writer();
    first->Begin();
    first->Execute("INSERT INTO ITEM (ID) VALUES (1)");
    first.reset();
    auto next = Writer(0);
    EXPECT_NO_THROW(next->Begin());
    next->Rollback();
    EXPECT_EQ(Count(), 0);
}

}  // namespace
}  // namespace svc::db

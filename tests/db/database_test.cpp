#include "services/db/database.h"

#include <gtest/gtest.h>

#include "tests/support/test_databases.h"

namespace svc::db {
namespace {

using testsupport::Backend;

class DatabaseTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        url_ = testsupport::NewDatabaseUrl(GetParam(), dir_);
        db_ = Open(url_);
        const bool pg = db_->GetDialect() == Dialect::PostgreSQL;
        db_->ExecuteScript(std::string("CREATE TABLE ITEM (ID BIGINT PRIMARY KEY, NAME ") +
                           (pg ? "VARCHAR(40)" : "TEXT") + ", AMOUNT DOUBLE PRECISION, DAY " +
                           (pg ? "DATE" : "TEXT") + ", STAMP " + (pg ? "TIMESTAMP(0)" : "TEXT") +
                           ")");
    }

    std::int64_t Count() { return *db_->QueryInt("SELECT COUNT(*) FROM ITEM"); }

    testsupport::TempDir dir_;
    std::string url_;
    std::unique_ptr<Connection> db_;
};

TEST_P(DatabaseTest, BoundValuesComeBackAsTheyWent) {
    auto insert =
        db_->Prepare("INSERT INTO ITEM (ID, NAME, AMOUNT, DAY, STAMP) VALUES ($1, $2, $3, $4, $5)");
    insert->BindAll({std::int64_t{9007199254740993}, std::string("Ação d'Água \"x\""), 1234.56,
                     std::string("2024-02-29"), std::string("2024-02-29 23:59:58")});
    EXPECT_EQ(insert->Run(), 1);
    insert->BindAll({std::int64_t{2}, nullptr, nullptr, nullptr, nullptr});
    EXPECT_EQ(insert->Run(), 1);

    auto select = db_->Prepare("SELECT ID, NAME, AMOUNT, DAY, STAMP FROM ITEM ORDER BY ID");
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Int(0), 2);
    for (int column = 1; column < 5; ++column) EXPECT_TRUE(select->IsNull(column));
    EXPECT_EQ(select->OptText(1), std::nullopt);
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Int(0), 9007199254740993);
    EXPECT_EQ(select->Text(1), "Ação d'Água \"x\"");
    EXPECT_DOUBLE_EQ(select->Double(2), 1234.56);
    EXPECT_EQ(select->Text(3), "2024-02-29");
    EXPECT_EQ(select->Text(4), "2024-02-29 23:59:58");
    EXPECT_EQ(select->ColumnIndex("name"), 1);
    EXPECT_EQ(select->ColumnIndex("MISSING"), -1);
    EXPECT_FALSE(select->Step());
    EXPECT_FALSE(select->Step());
}

TEST_P(DatabaseTest, APreparedStatementRunsAgainWithNewValuesAndRepeatedParameters) {
    auto insert = db_->Prepare("INSERT INTO ITEM (ID, NAME) VALUES ($1, $2)");
    for (std::int64_t id = 1; id <= 3; ++id) {
        insert->BindAll({id, "n" + std::to_string(id)});
        insert->Run();
    }
    // $1 used twice and the parameters written out of order.
    auto select =
        db_->Prepare("SELECT COUNT(*) FROM ITEM WHERE NAME = $2 OR (ID > $1 AND ID <> $1)");
    select->BindAll({std::int64_t{2}, std::string("n1")});
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Int(0), 2);
    select->Bind(1, std::int64_t{0});
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Int(0), 3);
}

TEST_P(DatabaseTest, SqlTextInAValueIsOnlyAValue) {
    const std::string attack = "x'); DROP TABLE ITEM; --";
    db_->Execute("INSERT INTO ITEM (ID, NAME) VALUES ($1, $2)", {std::int64_t{1}, attack});
    EXPECT_EQ(db_->QueryText("SELECT NAME FROM ITEM WHERE NAME = $1", {attack}), attack);
    EXPECT_EQ(
        db_->QueryInt("SELECT COUNT(*) FROM ITEM WHERE NAME = $1", {std::string("' OR '1'='1")}),
        0);
    EXPECT_EQ(Count(), 1);
}

TEST_P(DatabaseTest, TransactionsCommitOrRollBackAsAWhole) {
    {
        Transaction tx(*db_);
        db_->Execute("INSERT INTO ITEM (ID) VALUES (1)");
        tx.Commit();
    }
    {
        Transaction tx(*db_);
        db_->Execute("INSERT INTO ITEM (ID) VALUES (2)");
        // destroyed without commit
    }
    EXPECT_EQ(Count(), 1);
    EXPECT_FALSE(db_->InTransaction());

    // A failing statement inside a transaction: nothing of it stays, and the commit of a
    // transaction that already failed is reported, not taken for success.
    db_->Begin();
    db_->Execute("INSERT INTO ITEM (ID) VALUES (3)");
    EXPECT_THROW(db_->Execute("INSERT INTO ITEM (ID) VALUES (1)"), DbError);
    if (db_->GetDialect() == Dialect::PostgreSQL) {
        EXPECT_THROW(db_->Commit(), DbError);
    } else {
        db_->Rollback();
    }
    EXPECT_EQ(Count(), 1);
}

TEST_P(DatabaseTest, ReadOnlyConnectionsReadButRefuseWrites) {
    db_->Execute("INSERT INTO ITEM (ID, NAME) VALUES (1, 'a')");
    OpenOptions options;
    options.readOnly = true;
    auto reader = Open(url_, options);
    EXPECT_TRUE(reader->ReadOnly());
    EXPECT_EQ(reader->QueryText("SELECT NAME FROM ITEM WHERE ID = $1", {std::int64_t{1}}), "a");
    EXPECT_THROW(reader->Execute("INSERT INTO ITEM (ID) VALUES (2)"), DbError);
    EXPECT_THROW(reader->Execute("UPDATE ITEM SET NAME = 'b'"), DbError);
    EXPECT_THROW(reader->ExecuteScript("DELETE FROM ITEM"), DbError);
    EXPECT_THROW(reader->ExecuteScript("CREATE TABLE OTHER (X INTEGER)"), DbError);
    EXPECT_EQ(Count(), 1);
}

TEST_P(DatabaseTest, ErrorsAreReported) {
    EXPECT_THROW(db_->Execute("SELEC 1"), DbError);
    EXPECT_THROW(db_->Execute("SELECT * FROM NO_SUCH_TABLE"), DbError);
    db_->Execute("INSERT INTO ITEM (ID, NAME) VALUES (1, 'a')");
    auto select = db_->Prepare("SELECT NAME FROM ITEM");
    ASSERT_TRUE(select->Step());
    EXPECT_THROW(select->Int(0), DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

// SQLite numbers its parameters in order of first appearance, not by their $n.
TEST(SQLiteParameters, EachNumberBindsItsOwnPlaceholders) {
    auto db = OpenSQLite(":memory:");
    auto select = db->Prepare("SELECT $3 || $1 || $3 || $10");
    select->Bind(1, std::string("a"));
    select->Bind(3, std::string("c"));
    select->Bind(10, std::string("j"));
    ASSERT_TRUE(select->Step());
    EXPECT_EQ(select->Text(0), "cacj");
    // A number the statement does not have is refused, never bound elsewhere.
    EXPECT_THROW(select->Bind(2, std::string("b")), DbError);
    EXPECT_THROW(select->Bind(4, std::string("d")), DbError);
    // Plain "?" placeholders bind by position.
    auto plain = db->Prepare("SELECT ? || ?");
    plain->BindAll({std::string("x"), std::string("y")});
    ASSERT_TRUE(plain->Step());
    EXPECT_EQ(plain->Text(0), "xy");
    EXPECT_THROW(plain->Bind(3, std::string("z")), DbError);

    // Rows bound one after another keep each text, short or long, whatever the one before.
    db->ExecuteScript("CREATE TABLE T (A TEXT, B TEXT)");
    auto insert = db->Prepare("INSERT INTO T (A, B) VALUES ($1, $2)");
    const std::string longText(300, 'x');
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"a", longText}, {longText + "y", "b"}, {"", "c"}, {"d", ""}};
    for (const auto& [a, b] : rows) {
        insert->BindAll({a, b});
        insert->Run();
    }
    auto read = db->Prepare("SELECT A, B FROM T ORDER BY rowid");
    for (const auto& [a, b] : rows) {
        ASSERT_TRUE(read->Step());
        EXPECT_EQ(read->Text(0), a);
        EXPECT_EQ(read->Text(1), b);
    }
}

TEST(DatabaseUrl, SchemesAndRedaction) {
    EXPECT_EQ(DialectOfUrl("sqlite:/tmp/x.db"), Dialect::SQLite);
    EXPECT_EQ(DialectOfUrl("postgres://h/db"), Dialect::PostgreSQL);
    EXPECT_EQ(DialectOfUrl("postgresql://h/db"), Dialect::PostgreSQL);
    EXPECT_THROW(DialectOfUrl("mysql://h/db"), DbError);
    EXPECT_THROW(Open("sqlite:"), DbError);

    struct Case {
        const char* url;
        const char* redacted;
    } cases[] = {
        {"postgresql://user:secret@host:5432/db", "postgresql://user:***@host:5432/db"},
        {"postgresql://user@host/db", "postgresql://user@host/db"},
        {"postgresql://host/db?x=1", "postgresql://host/db?x=1"},
        {"postgres://u:p%40ss@h/db", "postgres://u:***@h/db"},
        {"sqlite:/tmp/a:b@c", "sqlite:/tmp/a:b@c"},
    };
    for (const auto& c : cases) EXPECT_EQ(RedactUrl(c.url), c.redacted) << c.url;
}

TEST(DatabaseUrl, AFailedConnectionDoesNotShowThePassword) {
    try {
        Open("postgresql://someone:topsecret@127.0.0.1:1/db?connect_timeout=2");
        FAIL() << "connected";
    } catch (const DbError& e) {
        EXPECT_EQ(std::string(e.what()).find("topsecret"), std::string::npos) << e.what();
    }
}

TEST(SQLiteFiles, ReadOnlyOpenOfAMissingFileFailsAndCreatesNothing) {
    testsupport::TempDir dir;
    OpenOptions options;
    options.readOnly = true;
    EXPECT_THROW(OpenSQLite(dir.File("missing.db").string(), options), DbError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing.db")));
}

}  // namespace
}  // namespace svc::db

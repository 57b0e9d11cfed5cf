/*
 * Runs the schema migrations on empty, partly migrated and too new databases, on SQLite and
 * PostgreSQL, and checks the tables, the kept data and the constraints that result. The fixture
 * opens an empty database; a test then calls Migrate, for the newest version or a given one, and
 * uses plain SQL to add rows that the schema must accept or refuse. Migrate returns how many steps
 * it applied and schema_version gets one row per step, so both can be compared with
 * LatestSchemaVersion.
 */
#include "server/storage/schema.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/test_databases.h"

namespace retorno_server::storage {
namespace {

using svc::db::Connection;
using svc::db::Dialect;
using testsupport::Backend;

// Lists the tables through the catalogue of the backend in use. Names are put in upper case
// because PostgreSQL folds unquoted names to lower case, and sorted so that two lists can be
// compared directly.
std::vector<std::string> TableNames(Connection& db) {
    auto statement = db.Prepare(
        db.GetDialect() == Dialect::PostgreSQL
            ? "SELECT upper(table_name) FROM information_schema.tables WHERE table_schema = "
              "current_schema() ORDER BY 1"
            : "SELECT upper(name) FROM sqlite_master WHERE type = 'table' ORDER BY 1");
    std::vector<std::string> names;
    while (statement->Step()) names.push_back(statement->Text(0));
    return names;
}

// Members are destroyed in reverse order, so the connection closes before the directory object
// goes.
class SchemaTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        url_ = testsupport::NewDatabaseUrl(GetParam(), dir_);
        db_ = svc::db::Open(url_);
    }
    testsupport::TempDir dir_;
    std::string url_;
    std::unique_ptr<Connection> db_;
};

TEST_P(SchemaTest, MigratesFromScratchAndASecondRunChangesNothing) {
    EXPECT_EQ(SchemaVersion(*db_), 0);
    // The database starts at version 0, so the number of steps applied equals the newest version.
    EXPECT_EQ(Migrate(*db_), LatestSchemaVersion());
    EXPECT_EQ(SchemaVersion(*db_), LatestSchemaVersion());
    const auto tables = TableNames(*db_);
    for (const char* table :
         {"EMPRESA",     "BANCO",         "FILIAL",   "OPERADOR",    "OPEREMPR",
          "CLIENTE",     "TIPOBAIXAREC",  "CONTCORR", "TIPOAJUSREC", "PARAMREC",
          "EMPRBANC",    "REMCNABREC",    "CNABREC",  "BOLETOREC",   "CNABRECBOL",
          "ERRCNABBOLR", "OCORCNABBANC",  "BAIXAREC", "AJUSBOLREC",  "BOLCARTORIO",
          "NUMERADOR",   "SCHEMA_VERSION"}) {
        // Looks for each expected name instead of comparing whole lists, so further tables do not
        // fail the test.
        EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end()) << table;
    }

    // With nothing left to apply the count is 0, and the table list must be the same as before.
    EXPECT_EQ(Migrate(*db_), 0);
    EXPECT_EQ(TableNames(*db_), tables);
    EXPECT_EQ(db_->QueryInt("SELECT COUNT(*) FROM schema_version"), LatestSchemaVersion());
    // Counters come with their first use (returns: one per company).
    EXPECT_EQ(db_->QueryInt("SELECT COUNT(*) FROM NUMERADOR"), 0);
}

TEST_P(SchemaTest, BringsAnOlderVersionUp) {
    // The second argument is the version to stop at; from 0 to 1 is one step.
    EXPECT_EQ(Migrate(*db_, 1), 1);
    EXPECT_EQ(SchemaVersion(*db_), 1);
    db_->Execute("INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'Kept')");
    // Version 1 is already there, so one step fewer than the full number remains. The row added in
    // between must survive those steps.
    EXPECT_EQ(Migrate(*db_), LatestSchemaVersion() - 1);
    EXPECT_EQ(SchemaVersion(*db_), LatestSchemaVersion());
    EXPECT_EQ(db_->QueryText("SELECT NMEMPRESA FROM EMPRESA"), "Kept");
}

TEST_P(SchemaTest, RefusesASchemaNewerThanTheProgram) {
    Migrate(*db_);
    // Pretends that a later program has already migrated this database, by recording a version one
    // above the newest known here.
    db_->Execute(
        "INSERT INTO schema_version (version, description, applied_at) VALUES ($1, 'x', 'y')",
        {std::int64_t{LatestSchemaVersion() + 1}});
    EXPECT_THROW(Migrate(*db_), svc::db::DbError);
}

TEST_P(SchemaTest, ServersStartingTogetherMigrateOnce) {
    std::vector<std::thread> threads;
    // One slot per thread, each written by its own thread alone, so no lock is needed. The -1
    // marks a thread that never finished its migration.
    std::vector<int> applied(3, -1);
    std::vector<std::string> errors(3);
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // vectors are shared by reference.
        threads.emplace_back([&, i] {
            // An exception that leaves a thread's function ends the whole process, so its text is
            // kept and checked after the join.
            try {
                auto db = svc::db::Open(url_);
                applied[i] = Migrate(*db);
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        });
    }
    // The slots may be read only after the threads have ended.
    for (auto& t : threads) t.join();
    int total = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(errors[i], "");
        total += applied[i];
    }
    // How the steps are divided between the threads does not matter. With three steps, 3 + 0 + 0
    // and 1 + 2 + 0 are both right, while a step applied twice would raise the sum.
    EXPECT_EQ(total, LatestSchemaVersion());
    EXPECT_EQ(db_->QueryInt("SELECT COUNT(*) FROM schema_version"), LatestSchemaVersion());
}

TEST_P(SchemaTest, MoneyIsExactAndABoletoIsSettledOnce) {
    Migrate(*db_);
    // The company, branch, customer and settlement type that the rows below refer to.
    db_->ExecuteScript(
        "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'E');"
        "INSERT INTO FILIAL (CDFILIAL, CDEMPRESA, NMFILIAL, DTPROCFILI) VALUES ('0001', '01', "
        "'F', '2025-03-10');"
        "INSERT INTO CLIENTE (CDCLIENTE, NMRAZSOCCLIE) VALUES ('C1', 'Cliente');"
        "INSERT INTO TIPOBAIXAREC (CDTPBAIXAREC, NMTPBAIXAREC) VALUES ('01', 'CNAB');");
    const char* insertBoleto =
        "INSERT INTO BOLETOREC (CDFILIAL, NRLANBOLREC, CDEMPRESA, CDCLIENTE, DTEMISBOLREC, "
        "DTVENBOLREC, VRFINALBREC) VALUES ('0001', $1, '01', 'C1', '2025-01-01', '2025-02-01', "
        "$2)";
    // Ten cents a thousand times add up to exactly 100.00.
    for (int i = 1; i <= 1000; ++i) {
        // The amount is bound as a 64-bit integer of cents, so the sum is exact: 1000 x 10 =
        // 10000.
        db_->Execute(insertBoleto, {"B" + std::to_string(i), std::int64_t{10}});
    }
    EXPECT_EQ(db_->QueryInt("SELECT SUM(VRFINALBREC) FROM BOLETOREC"), 10000);
    // A fractional amount is not money in cents.
    EXPECT_THROW(db_->Execute(insertBoleto, {"X", 0.1}), svc::db::DbError);
    EXPECT_EQ(db_->QueryText("SELECT DTVENBOLREC FROM BOLETOREC WHERE NRLANBOLREC = 'B1'"),
              "2025-02-01");

    const char* settle =
        "INSERT INTO BAIXAREC (CDFILIBAIREC, NRBAIXAREC, CDFILIAL, NRLANBOLREC, CDEMPRESA, "
        "CDTPBAIXAREC, DTBAIXAREC, DTLANCAMENTO, VRBAIXAREC) VALUES ('0001', $1, '0001', 'B1', "
        "'01', '01', '2025-03-10', '2025-03-10 09:30:00', 10)";
    // Both settlements name boleto B1 and differ just in their own number. The second is therefore
    // refused because the boleto is already settled, not because its number is taken.
    db_->Execute(settle, {"1"});
    EXPECT_THROW(db_->Execute(settle, {"2"}), svc::db::DbError);
    EXPECT_EQ(db_->QueryInt("SELECT COUNT(*) FROM BAIXAREC"), 1);
    // A settlement of a boleto that does not exist is refused too.
    EXPECT_THROW(db_->Execute("INSERT INTO BAIXAREC (CDFILIBAIREC, NRBAIXAREC, CDFILIAL, "
                              "NRLANBOLREC, CDEMPRESA, CDTPBAIXAREC, DTBAIXAREC, DTLANCAMENTO, "
                              "VRBAIXAREC) VALUES ('0001', '3', '0001', 'NONE', '01', '01', "
                              "'2025-03-10', '2025-03-10 09:30:00', 10)"),
                 svc::db::DbError);
}

// Two returns of version 2, one per company, with everything that names them.
TEST_P(SchemaTest, Version3KeysReturnsByCompanyAndKeepsTheirData) {
    // Stopping at version 2 lets the rows be written in the older layout, where several of the
    // tables below take no company.
    Migrate(*db_, 2);
    // Company 01 has return 1 with boleto B1, company 02 has return 2 with B2. Two columns are
    // left NULL on purpose: the paid amount of the line for B2 and the return of its adjustment.
    // The last statement addresses a single counter, with no company in its name.
    db_->ExecuteScript(
        "INSERT INTO EMPRESA (CDEMPRESA, NMEMPRESA) VALUES ('01', 'E1'), ('02', 'E2');"
        "INSERT INTO FILIAL (CDFILIAL, CDEMPRESA, NMFILIAL, DTPROCFILI) VALUES "
        "('0001', '01', 'F1', '2025-03-10'), ('0002', '02', 'F2', '2025-03-10');"
        "INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR) VALUES ('OP', 'Operador');"
        "INSERT INTO BANCO (CDBANCO, NMBANCO, CDBANCCNAB) VALUES ('341', 'Itau', '341');"
        "INSERT INTO CLIENTE (CDCLIENTE, NMRAZSOCCLIE) VALUES ('C1', 'Cliente');"
        "INSERT INTO TIPOBAIXAREC (CDTPBAIXAREC, NMTPBAIXAREC) VALUES ('01', 'CNAB');"
        "INSERT INTO TIPOAJUSREC (CDTPAJUSREC, NMTPAJUSREC, IDTPAJUSREC) VALUES "
        "('0001', 'Juros', 'A');"
        "INSERT INTO CNABREC (NRCNABREC, CDEMPRESA, CDFILIAL, DTCNABREC, CDOPERADOR, "
        "DSARQCNABREC, CDBANCO, IDTIPCNABREC, HSARQCNABREC) VALUES "
        "('0000000001', '01', '0001', '2025-03-10 09:00:00', 'OP', 'A.RET', '341', '1', 'h1'),"
        "('0000000002', '02', '0002', '2025-03-10 10:00:00', 'OP', 'B.RET', '341', '1', 'h2');"
        "INSERT INTO BOLETOREC (CDFILIAL, NRLANBOLREC, CDEMPRESA, CDCLIENTE, DTEMISBOLREC, "
        "DTVENBOLREC, VRFINALBREC, IDSITUCNABR, NRCNABREC) VALUES "
        "('0001', 'B1', '01', 'C1', '2025-01-01', '2025-02-01', 1000, '90', '0000000001'),"
        "('0002', 'B2', '02', 'C1', '2025-01-01', '2025-02-01', 2000, '01', '0000000002');"
        "INSERT INTO CNABRECBOL (NRCNABREC, CDLINHA, CDFILIAL, NRLANBOLREC, VRPAGO) VALUES "
        "('0000000001', '0000000002', '0001', 'B1', 1000),"
        "('0000000002', '0000000002', '0002', 'B2', NULL);"
        "INSERT INTO ERRCNABBOLR (NRCNABREC, CDLINHA, NRSEQERRO, CDFILIAL, NRLANBOLREC, "
        "CDERCNABBOLR) VALUES ('0000000002', '0000000002', 1, '0002', 'B2', '03');"
        "INSERT INTO BAIXAREC (CDFILIBAIREC, NRBAIXAREC, CDFILIAL, NRLANBOLREC, CDEMPRESA, "
        "CDTPBAIXAREC, DTBAIXAREC, DTLANCAMENTO, VRBAIXAREC, NRCNABREC) VALUES ('0001', "
        "'0000000001', '0001', 'B1', '01', '01', '2025-03-10', '2025-03-10 09:00:00', 1000, "
        "'0000000001');"
        "INSERT INTO AJUSBOLREC (CDFILIAL, NRLANBOLREC, CDTPAJUSREC, VRAJUSREC, DTAJUSREC, "
        "NRCNABREC) VALUES ('0001', 'B1', '0001', 50, '2025-03-10', '0000000001'),"
        "('0002', 'B2', '0001', 70, '2025-03-10', NULL);"
        "INSERT INTO BOLCARTORIO (NRCNABREC, NRSEQCART, CDFILIAL, NRLANBOLREC, VRACRESCIMO) "
        "VALUES ('0000000002', 1, '0002', 'B2', 350);"
        "UPDATE NUMERADOR SET NRULTIMO = 2 WHERE NMNUMERADOR = 'CNABREC';");

    // Two versions are already applied, so the rest is two less than the newest. Afterwards each
    // company must have a counter of its own, at 1 for company 01 and 2 for company 02, instead of
    // the one shared value.
    EXPECT_EQ(Migrate(*db_), LatestSchemaVersion() - 2);
    // Joins the first column of the rows into one string, each value closed by a semicolon, so a
    // single comparison covers content, order and number of rows.
    auto rows = [&](const std::string& sql) {
        auto statement = db_->Prepare(sql);
        std::string out;
        while (statement->Step()) out += statement->Text(0) + ";";
        return out;
    };
    // The columns are run together: 01, 0000000001, A.RET and h1 give the first expected value.
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || DSARQCNABREC || HSARQCNABREC FROM CNABREC "
                   "ORDER BY 1"),
              "010000000001A.RETh1;020000000002B.RETh2;");
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || NRLANBOLREC || IDSITUCNABR FROM BOLETOREC "
                   "ORDER BY 1"),
              "010000000001B190;020000000002B201;");
    // Joining text with NULL gives NULL, so the missing amount is shown as -1. This also proves
    // that it stayed NULL and did not become 0. The company in front was not in the inserted
    // lines; the migration has to supply it.
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || CDLINHA || COALESCE(VRPAGO, -1) FROM "
                   "CNABRECBOL ORDER BY 1"),
              "01000000000100000000021000;0200000000020000000002-1;");
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || CDERCNABBOLR FROM ERRCNABBOLR"),
              "02000000000203;");
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || VRBAIXAREC FROM BAIXAREC"),
              "0100000000011000;");
    // The second adjustment names no return, yet it must get company 02, so its company cannot be
    // taken from a return. It reads as 02, a dash for the missing number, and 70.
    EXPECT_EQ(rows("SELECT CDEMPRESA || COALESCE(NRCNABREC, '-') || VRAJUSREC FROM AJUSBOLREC "
                   "ORDER BY 1"),
              "01000000000150;02-70;");
    EXPECT_EQ(rows("SELECT CDEMPRESA || NRCNABREC || VRACRESCIMO FROM BOLCARTORIO"),
              "020000000002350;");
    // Each company goes on from its own last number.
    EXPECT_EQ(rows("SELECT NMNUMERADOR || '=' || NRULTIMO FROM NUMERADOR ORDER BY 1"),
              "CNABREC:01=1;CNABREC:02=2;");

    // The same number in another company is another return; a line must name a return of
    // its own company.
    db_->Execute(
        "INSERT INTO CNABREC (NRCNABREC, CDEMPRESA, CDFILIAL, DTCNABREC, CDOPERADOR, "
        "DSARQCNABREC, CDBANCO, IDTIPCNABREC) VALUES ('0000000001', '02', '0002', "
        "'2025-03-11 09:00:00', 'OP', 'C.RET', '341', '1')");
    // Return 2 exists for company 02, but company 01 has just number 1, so the pair of company and
    // number finds nothing.
    EXPECT_THROW(db_->Execute("INSERT INTO CNABRECBOL (CDEMPRESA, NRCNABREC, CDLINHA) VALUES "
                              "('01', '0000000002', '0000000003')"),
                 svc::db::DbError);
    // The same rule for a boleto: B1 belongs to company 01 and cannot point to a number that
    // exists for company 02 alone.
    EXPECT_THROW(db_->Execute("UPDATE BOLETOREC SET NRCNABREC = '0000000002' WHERE "
                              "NRLANBOLREC = 'B1'"),
                 svc::db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::storage

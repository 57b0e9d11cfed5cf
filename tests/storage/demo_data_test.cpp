/*
 * Loads the demonstration data through InitDatabase into a new database and checks what was
 * stored, once on SQLite and once on PostgreSQL. The fixture just provides the URL; each test runs
 * the initialisation itself, because the options differ, and then opens its own connection to read
 * the result. One test fixes date and password and compares row counts, one boleto and the
 * password hash. The other leaves both out and checks the defaults.
 */
#include "server/storage/demo_data.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "server/rpc/password.h"
#include "server/storage/init_database.h"
#include "server/storage/schema.h"
#include "tests/support/test_databases.h"

namespace retorno_server::storage {
namespace {

using testsupport::Backend;

class DemoDataTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override { url_ = testsupport::NewDatabaseUrl(GetParam(), dir_); }
    std::int64_t Count(svc::db::Connection& db, const std::string& sql) {
        // A query without a result becomes -1, which no COUNT can return, so it fails the
        // comparison instead of passing for 0.
        return db.QueryInt(sql).value_or(-1);
    }
    testsupport::TempDir dir_;
    std::string url_;
};

TEST_P(DemoDataTest, InitLoadsTheDocumentedDataOnce) {
    InitOptions options;
    options.demo = true;
    options.demoOptions.processingDate = "2025-03-10";
    options.demoOptions.operatorPassword = "s3nha-de-teste";
    InitReport first = InitDatabase(url_, options);
    EXPECT_EQ(first.fromVersion, 0);
    EXPECT_EQ(first.toVersion, LatestSchemaVersion());
    EXPECT_TRUE(first.demoLoaded);
    // The same options again must change nothing. The counts below are read after both runs, so
    // rows loaded twice would show there as well.
    InitReport second = InitDatabase(url_, options);
    EXPECT_EQ(second.migrationsApplied, 0);
    EXPECT_FALSE(second.demoLoaded);

    auto db = svc::db::Open(url_);
    // Amounts are whole cents. The expected total fits 300 boletos valued by the rule checked for
    // boleto 7 below: 300 x 10000 + 137 x (1 + ... + 300) = 3000000 + 137 x 45150 = 9185550.
    struct Expected {
        const char* sql;
        std::int64_t count;
    } counts[] = {
        {"SELECT COUNT(*) FROM EMPRESA", 2},
        {"SELECT COUNT(*) FROM FILIAL WHERE DTPROCFILI = '2025-03-10'", 2},
        {"SELECT COUNT(*) FROM BANCO", 32},
        {"SELECT COUNT(*) FROM CONTCORR WHERE IDTIPOCONT = 'Circulante'", 33},
        {"SELECT COUNT(*) FROM OPERADOR", 2},
        {"SELECT COUNT(*) FROM OPEREMPR WHERE CDOPERADOR = 'DEMO'", 1},
        {"SELECT COUNT(*) FROM OPEREMPR WHERE CDOPERADOR = 'GERENTE'", 2},
        {"SELECT COUNT(*) FROM CLIENTE", 20},
        {"SELECT COUNT(*) FROM TIPOBAIXAREC", 4},
        {"SELECT COUNT(*) FROM PARAMREC WHERE CDAJACREREC IS NOT NULL AND CDAJDESCREC IS NOT "
         "NULL",
         2},
        {"SELECT COUNT(*) FROM BOLETOREC", demo::kBoletoCount},
        {"SELECT COUNT(*) FROM BOLETOREC WHERE CDEMPRESA = '02' AND CDFILIAL = '0002'", 30},
        {"SELECT COUNT(*) FROM BOLETOREC WHERE IDBOLETODESC = 'S'", 4},
        {"SELECT SUM(VRFINALBREC) FROM BOLETOREC", 9185550},
        {"SELECT COUNT(*) FROM BAIXAREC", 1},
        {"SELECT COUNT(DISTINCT CDBANCCNAB) FROM OCORCNABBANC", 30},
    };
    // EXPECT lets the loop go on after a wrong count, and the streamed query tells which one
    // failed.
    for (const auto& c : counts) EXPECT_EQ(Count(*db, c.sql), c.count) << c.sql;

    // Every bank of the dispatch table, with its CNAB code, and one read by the SICOOB
    // agreement layout whatever its own code.
    for (const char* code : demo::kDispatchBanks) {
        EXPECT_EQ(db->QueryText("SELECT CDBANCCNAB FROM BANCO WHERE CDBANCO = $1", {code}), code);
    }
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM BANCO WHERE CDBANCOCONV = '756'"), 1);

    // Boleto 7: the documented numbers and value (100.00 + 7 x 1.37).
    auto boleto = db->Prepare(
        "SELECT B.CDEMPRESA, CDNOSNUMREC, VRFINALBREC, DTVENBOLREC, CDCLIENTE, B.CDREDUCONT, "
        "C.CDBANCO FROM BOLETOREC B JOIN CONTCORR C ON C.CDREDUCONT = B.CDREDUCONT WHERE "
        "B.CDFILIAL = $1 AND B.NRLANBOLREC = $2");
    // Numbers are stored as text padded with zeros, so the key must be bound at its full ten
    // digits.
    boleto->BindAll({"0001", "0000000007"});
    ASSERT_TRUE(boleto->Step());
    EXPECT_EQ(boleto->Text(0), "01");
    EXPECT_EQ(boleto->Text(1), "00000007");
    // In cents: 10000 + 7 x 137 = 10959.
    EXPECT_EQ(boleto->Int(2), 10959);
    EXPECT_EQ(boleto->Text(3), "2025-02-07");
    EXPECT_EQ(boleto->Text(4), "C0007");
    EXPECT_EQ(boleto->Text(6), "041");  // the seventh bank code in order

    const auto hash = db->QueryText("SELECT DSSENHAOPER FROM OPERADOR WHERE CDOPERADOR = 'DEMO'");
    ASSERT_TRUE(hash);
    // A match at position 0 makes this a prefix test: the column holds an Argon2id string, not the
    // password itself.
    EXPECT_EQ(hash->rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(rpc::VerifyPassword(*hash, "s3nha-de-teste"));
    EXPECT_FALSE(rpc::VerifyPassword(*hash, "outra"));
}

TEST_P(DemoDataTest, WithoutThePasswordVariableOperatorsCannotLogIn) {
    // A value set in the shell that runs the tests would otherwise give the operators a password.
    unsetenv("RETORNO_DEMO_PASSWORD");
    InitDatabase(url_, true);
    auto db = svc::db::Open(url_);
    EXPECT_EQ(Count(*db, "SELECT COUNT(*) FROM OPERADOR WHERE DSSENHAOPER IS NULL"), 2);

    // The processing date defaults to today.
    char today[11];
    std::time_t now = std::time(nullptr);
    // The format gives ten characters, which with the closing null fill the buffer exactly.
    std::strftime(today, sizeof today, "%Y-%m-%d", std::localtime(&now));
    EXPECT_EQ(db->QueryText("SELECT DTPROCFILI FROM FILIAL WHERE CDFILIAL = '0001'"), today);
}

INSTANTIATE_TEST_SUITE_P(Backends, DemoDataTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::storage

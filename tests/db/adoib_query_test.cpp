/*
 * Checks the client's query component at two levels. The first test covers the rewriting of named
 * parameters into numbered ones, which needs no database. The others run lookup definitions and
 * hand-written statements over freshly created demo data on both databases, through the global
 * lookup connection that SetUp opens and TearDown closes. A second connection, with the owner's
 * rights, counts rows to confirm that the lookup side wrote nothing.
 */
#include "services/db/adoib_query.h"

#include <gtest/gtest.h>

#include "server/storage/init_database.h"
#include "server/storage/schema.h"
#include "services/db/lookup_database.h"
#include "services/db/lookup_queries.h"
#include "services/net/wire_dates.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/test_databases.h"

namespace svc {
namespace {

using testsupport::Backend;

// A name that comes back gets its first number again: P_A, p_b, P_A gives $1, $2, $1 and two
// names, spelled as in the statement. The other cases hold colons that start no parameter: in
// quotes, in comments, in a :: cast and before a digit. A quote that is never closed leaves the
// rest of the text untouched.
TEST(NumberParameters, NamesBecomeNumbersOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* numbered;
        std::vector<std::string> names;
    } cases[] = {
        {"SELECT 1 WHERE A = :P_A OR B = :p_b OR C = :P_A",
         "SELECT 1 WHERE A = $1 OR B = $2 OR C = $1",
         {"P_A", "p_b"}},
        {"SELECT ':NOT', \"col:X\" FROM T WHERE X = :Y",
         "SELECT ':NOT', \"col:X\" FROM T WHERE X = $1",
         {"Y"}},
        {"SELECT 'it''s :A' || :B", "SELECT 'it''s :A' || $1", {"B"}},
        {"SELECT X::text FROM T -- :C\nWHERE Y = :D /* :E */",
         "SELECT X::text FROM T -- :C\nWHERE Y = $1 /* :E */",
         {"D"}},
        {"SELECT ':unterminated", "SELECT ':unterminated", {}},
        {"SELECT a:1", "SELECT a:1", {}},
    };
    for (const auto& c : cases) {
        const NumberedSql result = NumberParameters(c.sql);
        EXPECT_EQ(result.sql, c.numbered) << c.sql;
        EXPECT_EQ(result.names, c.names) << c.sql;
    }
}

// The forms' lookups over the demo data, read the way the client reads them: SQLite
// opened read-only, PostgreSQL as the lookup role.
class LookupQueryTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        const std::string url = testsupport::NewDatabaseUrl(GetParam(), dir_);
        retorno_server::storage::InitOptions options;
        options.demo = true;
        options.demoOptions.processingDate = "2025-03-10";
        options.lookupPassword = "lookup-secret";
        retorno_server::storage::InitDatabase(url, options);
        ownerUrl_ = url;
        lookupUrl_ = url;
        // PostgreSQL has a separate role for lookups, so the same database, named after the last
        // slash of the URL, is opened again as that role. The password must equal the one given to
        // InitDatabase above. On SQLite both URLs are the same.
        if (GetParam() == Backend::PostgreSQL) {
            const std::string database = url.substr(url.rfind('/') + 1);
            lookupUrl_ = testsupport::SharedPgCluster().Url(
                database, retorno_server::storage::kLookupRole, "lookup-secret");
        }
        db::OpenLookupDatabase(lookupUrl_);
    }
    void TearDown() override { db::CloseLookupDatabase(); }

    // Opens its own connection for each count, so it does not depend on the lookup connection. The
    // table name is joined into the statement and must be a fixed name from the test.
    std::int64_t OwnerCount(const std::string& table) {
        return db::Open(ownerUrl_)->QueryInt("SELECT COUNT(*) FROM " + table).value_or(-1);
    }

    testsupport::TempDir dir_;
    std::string ownerUrl_, lookupUrl_;
};

TEST_P(LookupQueryTest, TheBankLookupFindsOneBankOrAll) {
    TADOIBQuery qryBanco("qryBanco");
    lookups::DefineQryBanco(qryBanco, true);
    qryBanco.ParamByName("P_CDBANCO").SetString("090");
    qryBanco.Open();
    ASSERT_TRUE(qryBanco.Active());
    ASSERT_EQ(qryBanco.DataSet().RecordCount(), 1);
    EXPECT_EQ(qryBanco.FieldByName("NMBANCO").AsString(), "Cooperativa SICOOB Convênio");
    EXPECT_EQ(qryBanco.FieldByName("CDBANCCNAB").AsString(), "090");
    EXPECT_EQ(qryBanco.FieldByName("CDBANCOCONV").AsString(), "756");
    EXPECT_EQ(qryBanco.FieldByName("CDBANCO").DisplayLabel, "Código");

    // Open on a query that is already open runs it again with the new parameter value, so no Close
    // is needed between the searches. Bank 341 has no CDBANCOCONV, unlike 090 above, and it must
    // read as null.
    qryBanco.ParamByName("P_CDBANCO").SetString("341");
    qryBanco.Open();
    EXPECT_TRUE(qryBanco.FieldByName("CDBANCOCONV").IsNull());

    qryBanco.ParamByName("P_CDBANCO").SetString("");
    qryBanco.Open();
    EXPECT_EQ(qryBanco.DataSet().RecordCount(), 32);
    EXPECT_EQ(qryBanco.FieldByName("CDBANCO").AsString(), "001");  // ordered by code
    qryBanco.DataSet().Last();
    EXPECT_EQ(qryBanco.FieldByName("CDBANCO").AsString(), "999");

    qryBanco.ParamByName("P_CDBANCO").SetString("500");
    qryBanco.Open();
    // A code that no bank has gives an open, empty result, not an error; only Close makes the
    // query inactive.
    EXPECT_TRUE(qryBanco.IsEmpty());
    qryBanco.Close();
    EXPECT_FALSE(qryBanco.Active());
}

TEST_P(LookupQueryTest, AParameterHoldingSqlIsOnlyAValue) {
    TADOIBQuery qryEmpresa("qryEmpresa");
    lookups::DefineQryEmpresa(qryEmpresa);
    // Pasted into the statement, these values would match more rows or add a second command. Bound
    // as a parameter, each is just a code that no company has.
    for (const char* attack : {"01' OR '1'='1", "01'; DELETE FROM EMPRESA; --", "' OR ''='"}) {
        qryEmpresa.ParamByName("P_CDEMPRESA").SetString(attack);
        qryEmpresa.Open();
        EXPECT_TRUE(qryEmpresa.IsEmpty()) << attack;
    }
    // The table still has its two companies, and the same query object then finds 02, so the odd
    // values left nothing behind in it.
    EXPECT_EQ(OwnerCount("EMPRESA"), 2);
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString("02");
    qryEmpresa.Open();
    EXPECT_EQ(qryEmpresa.FieldByName("NMEMPRESA").AsString(), "Comercial Exemplo S.A.");
}

TEST_P(LookupQueryTest, EveryLookupOfTheFormsOpens) {
    struct Lookup {
        // A plain function pointer is enough, as a lambda without captures converts to one. The
        // bank lookup needs such a lambda because its definition takes a second argument.
        void (*define)(TADOIBQuery&);
        int rows;
        const char* firstKey;
        const char* keyField;
    } cases[] = {
        {lookups::DefineQryEmpresa, 2, "01", "CDEMPRESA"},
        {[](TADOIBQuery& q) { lookups::DefineQryBanco(q, false); }, 32, "001", "CDBANCO"},
        {lookups::DefineQryOperador, 2, "DEMO", "CDOPERADOR"},
        {lookups::DefineQryCliente, 20, "C0002", "CDCLIENTE"},  // by registration number
        {lookups::DefineQryFormRec, 4, "01", "CDTPBAIXAREC"},
        {lookups::DefineQryContCorr, 33, "001", "CDREDUCONT"},
    };
    for (const auto& c : cases) {
        // A new query for each lookup, so no fields or parameters carry over. No parameter is set
        // before Open: a lookup left without values must list its full table.
        TADOIBQuery query;
        c.define(query);
        query.Open();
        EXPECT_EQ(query.DataSet().RecordCount(), c.rows) << c.keyField;
        EXPECT_EQ(query.FieldByName(c.keyField).AsString(), c.firstKey) << c.keyField;
    }
    TADOIBQuery qryContCorr;
    lookups::DefineQryContCorr(qryContCorr);
    qryContCorr.Open();
    EXPECT_EQ(qryContCorr.FieldByName("CDAGENCIA").AsString(), "10010");
    // The value holds digits only and the mask adds the hyphen: 10010 is shown as 1001-0. The 0 in
    // the mask's second part keeps the hyphen out of the stored value.
    EXPECT_EQ(qryContCorr.FieldByName("CDAGENCIA").EditMask, "9999-9;0; ");
    EXPECT_FALSE(qryContCorr.FieldByName("CDPICTCONT").Visible);
}

TEST_P(LookupQueryTest, TheLookupConnectionRefusesWrites) {
    for (const char* sql : {"DELETE FROM BANCO", "UPDATE EMPRESA SET NMEMPRESA = 'X'",
                            "INSERT INTO BANCO (CDBANCO, NMBANCO, CDBANCCNAB) VALUES ('500', "
                            "'X', '500') RETURNING CDBANCO"}) {
        TADOIBQuery query;
        query.SetSQL(sql);
        query.AddField("CDBANCO", FieldType::String, 3);
        EXPECT_ANY_THROW(query.Open()) << sql;
    }
    // An exception alone would not prove that nothing was written, so the rows are counted through
    // the owner's connection.
    EXPECT_EQ(OwnerCount("BANCO"), 32);
    EXPECT_EQ(OwnerCount("EMPRESA"), 2);
}

TEST_P(LookupQueryTest, DatesNumbersAndMistakes) {
    // Declared before the query, which is given a bare pointer to it, so the connection is
    // destroyed after the query.
    auto owner = db::Open(ownerUrl_);
    TADOIBQuery branch;
    branch.SetConnection(owner.get());
    // One statement per database, since the type names differ; Open has to pick the one for the
    // connection in use.
    branch.SetSQL(db::Dialect::SQLite,
                  "SELECT DTPROCFILI, CAST(2.5 AS REAL) AS RATE FROM FILIAL WHERE CDFILIAL = :F");
    branch.SetSQL(db::Dialect::PostgreSQL,
                  "SELECT DTPROCFILI, CAST(2.5 AS DOUBLE PRECISION) AS RATE FROM FILIAL WHERE "
                  "CDFILIAL = :F");
    branch.AddField("DTPROCFILI", FieldType::Date);
    branch.AddField("RATE", FieldType::Float);
    // The statement says :F, so this also shows that parameters are found without regard to case.
    branch.ParamByName("f").SetString("0001");
    branch.Open();
    EXPECT_EQ(branch.FieldByName("DTPROCFILI").AsDateTime(), *wire::ParseDate("2025-03-10", true));
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(branch.FieldByName("RATE").AsFloat(), 2.5);

    EXPECT_THROW(branch.ParamByName("P_NONE"), EDatabaseError);

    TADOIBQuery missingColumn;
    missingColumn.SetSQL("SELECT CDBANCO FROM BANCO");
    missingColumn.AddField("NMBANCO", FieldType::String, 30);
    // The mistake shows only at Open, when the declared field is looked for in the result; the
    // query must then stay inactive.
    EXPECT_THROW(missingColumn.Open(), EDatabaseError);
    EXPECT_FALSE(missingColumn.Active());

    // TearDown closes the lookup database again after this, so closing it twice must do no harm. A
    // query with no connection of its own then fails with DbError, not the EDatabaseError of the
    // mistakes above.
    db::CloseLookupDatabase();
    TADOIBQuery withoutConnection;
    lookups::DefineQryOperador(withoutConnection);
    EXPECT_THROW(withoutConnection.Open(), db::DbError);
}

INSTANTIATE_TEST_SUITE_P(Backends, LookupQueryTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace svc

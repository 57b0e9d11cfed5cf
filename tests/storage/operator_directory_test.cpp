/*
 * Checks that DbOperatorDirectory answers from the stored rows: the password hash, the login
 * context with its companies and branches, and the right to a company. Each test starts from a new
 * database with the demonstration data, on SQLite and on PostgreSQL, and gives the directory just
 * the URL.
 */
#include "server/storage/operator_directory_db.h"

#include <gtest/gtest.h>

#include "server/rpc/password.h"
#include "server/storage/init_database.h"
#include "services/net/wire_dates.h"
#include "tests/support/test_databases.h"

namespace retorno_server::storage {
namespace {

using testsupport::Backend;

class OperatorDirectoryTest : public ::testing::TestWithParam<Backend> {
  protected:
    // Date and password are fixed here because the tests compare against these same values.
    void SetUp() override {
        url_ = testsupport::NewDatabaseUrl(GetParam(), dir_);
        InitOptions options;
        options.demo = true;
        options.demoOptions.processingDate = "2025-03-10";
        options.demoOptions.operatorPassword = "pw-demo";
        InitDatabase(url_, options);
    }
    testsupport::TempDir dir_;
    std::string url_;
};

TEST_P(OperatorDirectoryTest, AnswersFromTheDatabase) {
    DbOperatorDirectory directory(url_);
    const auto hash = directory.PasswordHash("DEMO");
    ASSERT_TRUE(hash);
    EXPECT_TRUE(rpc::VerifyPassword(*hash, "pw-demo"));
    EXPECT_FALSE(directory.PasswordHash("NOBODY"));
    // An operator code that is SQL text is only a code.
    EXPECT_FALSE(directory.PasswordHash("DEMO' OR '1'='1"));

    const svc::TLoginContext manager = directory.Context("GERENTE");
    EXPECT_EQ(manager.OperatorName, "Gerente Financeiro");
    EXPECT_EQ(manager.Companies, (std::vector<std::string>{"01", "02"}));
    // ASSERT stops the test here, since indexing a shorter list below would be undefined.
    ASSERT_EQ(manager.Branches.size(), 2u);
    EXPECT_EQ(manager.Branches[0].Code, "0001");  // the operator's own branch first
    EXPECT_EQ(manager.Branches[1].Company, "02");
    EXPECT_EQ(manager.Branches[0].ProcessingDate, *svc::wire::ParseDate("2025-03-10", true));

    const svc::TLoginContext demo = directory.Context("DEMO");
    EXPECT_EQ(demo.Companies, (std::vector<std::string>{"01"}));
    EXPECT_EQ(demo.Branches.size(), 1u);

    EXPECT_TRUE(directory.MayAccessCompany("DEMO", "01"));
    EXPECT_FALSE(directory.MayAccessCompany("DEMO", "02"));
    EXPECT_TRUE(directory.MayAccessCompany("GERENTE", "02"));
    // An unknown operator is a plain refusal, not an error.
    EXPECT_FALSE(directory.MayAccessCompany("NOBODY", "01"));
}

TEST_P(OperatorDirectoryTest, AnOperatorWithoutPasswordHasNoHash) {
    auto db = svc::db::Open(url_);
    // The operator's row stays and just its hash becomes NULL, which must read as no hash rather
    // than as an empty one.
    db->Execute("UPDATE OPERADOR SET DSSENHAOPER = NULL WHERE CDOPERADOR = 'DEMO'");
    DbOperatorDirectory directory(url_);
    EXPECT_FALSE(directory.PasswordHash("DEMO"));
    // The other operator still has a hash, so the missing one above comes from the NULL and not
    // from a lookup that finds nothing at all.
    EXPECT_TRUE(directory.PasswordHash("GERENTE"));
}

INSTANTIATE_TEST_SUITE_P(Backends, OperatorDirectoryTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace retorno_server::storage

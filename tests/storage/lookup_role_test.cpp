// The PostgreSQL role of the lookups may read the lookup tables and nothing else.
#include <gtest/gtest.h>

#include "server/storage/init_database.h"
#include "server/storage/schema.h"
#include "tests/support/pg_cluster.h"

namespace retorno_server::storage {
namespace {

TEST(LookupRole, ReadsTheLookupTablesOnly) {
    auto& cluster = testsupport::SharedPgCluster();
    const std::string adminUrl = testsupport::NewPgDatabase();
    const std::string database = adminUrl.substr(adminUrl.rfind('/') + 1);
    const std::string lookupUrl = cluster.Url(database, kLookupRole, "lookup-pw");

    InitOptions options;
    options.demo = true;
    InitDatabase(adminUrl, options);
    // Created by the migration, but without a password it cannot log in.
    EXPECT_THROW(svc::db::Open(lookupUrl), svc::db::DbError);

    options.lookupPassword = "lookup-pw";
    InitDatabase(adminUrl, options);
    // Not even a read-write session of that role can change anything.
    auto lookup = svc::db::Open(lookupUrl);
    EXPECT_EQ(lookup->QueryInt("SELECT COUNT(*) FROM BANCO"), 32);
    EXPECT_EQ(lookup->QueryText("SELECT NMOPERADOR FROM OPERADOR WHERE CDOPERADOR = 'DEMO'"),
              "Operador de Demonstração");
    for (const char* sql : {
             "SELECT DSSENHAOPER FROM OPERADOR",
             "SELECT * FROM OPERADOR",
             "SELECT COUNT(*) FROM BOLETOREC",
             "SELECT COUNT(*) FROM BAIXAREC",
             "SELECT COUNT(*) FROM SESSAO",
             "SELECT COUNT(*) FROM FALHALOGIN",
             "INSERT INTO BANCO (CDBANCO, NMBANCO, CDBANCCNAB) VALUES ('500', 'X', '500')",
             "UPDATE EMPRESA SET NMEMPRESA = 'X'",
             "DELETE FROM CLIENTE",
             "CREATE TABLE INTRUSO (X INTEGER)",
         }) {
        EXPECT_THROW(lookup->Execute(sql), svc::db::DbError) << sql;
    }
    EXPECT_THROW(svc::db::Open(cluster.Url(database, kLookupRole, "wrong")), svc::db::DbError);
}

}  // namespace
}  // namespace retorno_server::storage

#include <libpq-fe.h>

#include <filesystem>

#include "tests/support/pg_cluster.h"
#include "tests/support/temp_dir.h"

namespace testsupport {
namespace {

bool CanConnect(const std::string& url) {
    PGconn* conn = PQconnectdb(url.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    PQfinish(conn);
    return ok;
}

TEST(TempDir, RemovesItsContents) {
    std::filesystem::path kept;
    {
        TempDir dir;
        kept = dir.Path();
        std::filesystem::create_directories(dir.Path() / "a" / "b");
        EXPECT_TRUE(std::filesystem::is_directory(kept));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(PgCluster, ServesDatabasesAndDemandsThePassword) {
    PgCluster& cluster = SharedPgCluster();
    std::string url = NewPgDatabase();
    EXPECT_TRUE(CanConnect(url));
    EXPECT_FALSE(CanConnect(cluster.Url("postgres", "postgres", "wrong")));
    std::string second = NewPgDatabase();
    EXPECT_NE(url, second);
    EXPECT_TRUE(CanConnect(second));
}

TEST(PgCluster, StopsAndFreesItsPort) {
    std::string url;
    {
        PgCluster own;
        url = own.CreateDatabase("own");
        EXPECT_TRUE(CanConnect(url));
    }
    EXPECT_FALSE(CanConnect(url));
}

}  // namespace
}  // namespace testsupport

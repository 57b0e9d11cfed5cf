#include <libpq-fe.h>

#include <filesystem>

#include "tests/support/pg_cluster.h"
#include "tests/support/process.h"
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

TEST(RunProcess, AProgramPastItsTimeIsKilledAndNamed) {
    // The background sleep holds the output open after its shell is gone: it goes too.
    try {
        RunProcess({"/bin/sh", "-c", "echo started; sleep 60 & sleep 60"}, std::chrono::seconds(1));
        ADD_FAILURE() << "no timeout";
    } catch (const std::runtime_error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("/bin/sh did not end within 1 s"), std::string::npos) << what;
        EXPECT_NE(what.find("started"), std::string::npos) << what;
    }
    EXPECT_EQ(RunProcess({"/bin/sh", "-c", "echo done; exit 3"}).exitCode, 3);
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

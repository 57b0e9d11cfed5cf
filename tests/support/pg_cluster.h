// A private PostgreSQL cluster for tests: initialised in a temporary directory, listening
// only on 127.0.0.1 at a free port (its socket in that directory too), stopped and removed
// when the object goes away.
//
// The superuser "postgres" gets a random password; TCP logins need a password
// (scram-sha-256), so a URL without the right password is refused as it would be in
// production. When the process runs as root, the server programs run as the system user
// "postgres" (initdb and pg_ctl refuse root).
//
// One cluster per test executable: call SharedPgCluster() from the tests (started on first
// use) and register PgEnvironment so that it is stopped when the tests end:
//     ::testing::AddGlobalTestEnvironment(new testsupport::PgEnvironment);
// Executables that use it are best registered with ctest as one test (add_test), not one
// process per test case, or every case pays for a cluster start.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/temp_dir.h"

namespace testsupport {

class PgCluster {
  public:
    PgCluster();  // starts the cluster; throws with the server's log when it cannot
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    int Port() const { return port_; }
    const std::string& Password() const { return password_; }  // of the superuser
    std::string Host() const { return "127.0.0.1"; }

    // Creates a new empty database (a fresh name each call unless one is given) owned by
    // the superuser and returns its superuser URL.
    std::string CreateDatabase(const std::string& name = {});
    // URL of a database for any role: postgresql://user:password@127.0.0.1:port/database
    std::string Url(const std::string& database, const std::string& user = "postgres",
                    const std::string& password = {}) const;
    // Runs SQL as the superuser in the given database (administration in tests only).
    void Execute(const std::string& database, const std::string& sql) const;

    void Stop();

  private:
    void Start();
    std::string Bin(const std::string& program) const;
    std::vector<std::string> AsOwner(std::vector<std::string> argv) const;
    std::string ReadLog() const;

    TempDir dir_;
    std::string bindir_;
    std::string password_;
    int port_ = 0;
    bool running_ = false;
    bool asRoot_ = false;
    int databases_ = 0;
};

// The executable's cluster, started on first use.
PgCluster& SharedPgCluster();
// A new database in the shared cluster; returns its superuser URL.
std::string NewPgDatabase();

class PgEnvironment : public ::testing::Environment {
  public:
    void TearDown() override;
};

}  // namespace testsupport

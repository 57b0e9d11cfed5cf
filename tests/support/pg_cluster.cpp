/*
 * Runs a private PostgreSQL server for the tests, in a temporary directory and with its own port
 * and superuser password. The constructor finds the server programs, makes the password and calls
 * Start, which creates the cluster, writes its configuration and starts it; the destructor stops
 * it. Url builds the connection strings that Execute and CreateDatabase use. The functions at the
 * end share one cluster between tests: it is created on first use and ended by
 * PgEnvironment::TearDown, with one mutex guarding it.
 */
#include "tests/support/pg_cluster.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "tests/support/process.h"

namespace testsupport {
namespace {

std::string RandomHex(size_t bytes) {
    // A repeated call returns 1, which is no failure; just a negative result is.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a closing null, so the string has one character more at first and
    // drops it below: 16 bytes need 33 and leave 32.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    return hex;
}

// A port the kernel considers free right now; the server binds it a moment later.
int FreeLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then tells which port it was.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("cannot find a free loopback port");
    }
    int port = ntohs(addr.sin_port);
    close(fd);
    return port;
}

std::string PgBinDir() {
    ProcessResult r = RunProcess({"pg_config", "--bindir"});
    if (r.exitCode != 0) throw std::runtime_error("pg_config --bindir failed: " + r.output);
    // The line end printed by pg_config would otherwise land in the middle of each program path.
    while (!r.output.empty() && (r.output.back() == '\n' || r.output.back() == '\r'))
        r.output.pop_back();
    return r.output;
}

void ChownTo(const std::filesystem::path& path, const passwd* pw) {
    if (chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0)
        throw std::runtime_error("cannot give " + path.string() + " to user postgres");
}

}  // namespace

PgCluster::PgCluster() : dir_("retorno-pg") {
    bindir_ = PgBinDir();
    password_ = RandomHex(16);
    // PostgreSQL refuses to run as root. Its programs then run as the system user postgres, which
    // must own the directory they write to.
    asRoot_ = geteuid() == 0;
    if (asRoot_) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) throw std::runtime_error("running as root needs the system user postgres");
        ChownTo(dir_.Path(), pw);
    }
    Start();
}

PgCluster::~PgCluster() {
    try {
        Stop();
    } catch (...) {
        // A cluster that does not stop cleanly is removed with its directory anyway.
    }
}

std::string PgCluster::Bin(const std::string& program) const {
    return bindir_ + "/" + program;
}

std::vector<std::string> PgCluster::AsOwner(std::vector<std::string> argv) const {
    if (!asRoot_) return argv;
    // The double dash ends runuser's own options, so those that follow go to the program.
    std::vector<std::string> wrapped = {"runuser", "-u", "postgres", "--"};
    wrapped.insert(wrapped.end(), argv.begin(), argv.end());
    return wrapped;
}

std::string PgCluster::ReadLog() const {
    std::ifstream in(dir_.File("server.log"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void PgCluster::Start() {
    const auto data = dir_.File("data");
    const auto pwfile = dir_.File("pwfile");
    {
        // The inner block closes the file, so the password is written out before initdb reads it.
        std::ofstream out(pwfile);
        out << password_ << "\n";
    }
    std::filesystem::permissions(
        pwfile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (asRoot_) ChownTo(pwfile, getpwnam("postgres"));

    // Connections over the local socket need no password, those over TCP do; Url uses TCP.
    ProcessResult init = RunProcess(
        AsOwner({Bin("initdb"), "-D", data.string(), "-U", "postgres",
                 "--pwfile=" + pwfile.string(), "--auth-local=trust", "--auth-host=scram-sha-256",
                 "-E", "UTF8", "--locale=C", "--no-sync", "--no-instructions"}));
    // Removed before the result is checked, so the password file does not stay behind when initdb
    // fails.
    std::filesystem::remove(pwfile);
    if (init.exitCode != 0) throw std::runtime_error("initdb failed:\n" + init.output);

    // The server's settings go into its configuration file rather than onto a command
    // line that pg_ctl would hand to a shell.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = FreeLoopbackPort();
        {
            // The server reads this file after postgresql.conf, so its values win. Truncating it
            // drops the port of the previous attempt.
            std::ofstream conf(data / "postgresql.auto.conf", std::ios::trunc);
            conf << "listen_addresses = '127.0.0.1'\n"
                 << "port = " << port_ << "\n"
                 << "unix_socket_directories = '" << dir_.Path().string() << "'\n"
                 << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                 << "shared_buffers = 16MB\nmax_connections = 60\n";
        }
        if (asRoot_) ChownTo(data / "postgresql.auto.conf", getpwnam("postgres"));
        // With -w the call returns once the server accepts connections, or fails after 60 seconds.
        ProcessResult start =
            RunProcess(AsOwner({Bin("pg_ctl"), "-D", data.string(), "-l",
                                dir_.File("server.log").string(), "-w", "-t", "60", "start"}));
        if (start.exitCode == 0) {
            running_ = true;
            return;
        }
        // Another process may have taken the port in between; try another one.
        if (ReadLog().find("could not bind") == std::string::npos) {
            throw std::runtime_error("pg_ctl start failed:\n" + start.output + "\n" + ReadLog());
        }
    }
    throw std::runtime_error("the test cluster found no free port:\n" + ReadLog());
}

void PgCluster::Stop() {
    if (!running_) return;
    // Cleared first, so a second call does nothing. The immediate mode skips the orderly shutdown,
    // since the data is thrown away.
    running_ = false;
    RunProcess(AsOwner(
        {Bin("pg_ctl"), "-D", dir_.File("data").string(), "-m", "immediate", "-w", "stop"}));
}

std::string PgCluster::Url(const std::string& database, const std::string& user,
                           const std::string& password) const {
    // The superuser without a given password gets the generated one; another user without one gets
    // a URL with no password part.
    const std::string& pw = (user == "postgres" && password.empty()) ? password_ : password;
    std::string url = "postgresql://" + user;
    if (!pw.empty()) url += ":" + pw;
    return url + "@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

void PgCluster::Execute(const std::string& database, const std::string& sql) const {
    PGconn* conn = PQconnectdb(Url(database).c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        // A failed connection still returns an object, which holds the message and must be
        // released, so the text is copied first.
        std::string error = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot connect to the test cluster: " + error);
    }
    PGresult* res = PQexec(conn, sql.c_str());
    ExecStatusType status = PQresultStatus(res);
    // Copied before PQclear frees the result that owns the text.
    std::string error = PQresultErrorMessage(res);
    PQclear(res);
    PQfinish(conn);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test cluster: " + error);
}

std::string PgCluster::CreateDatabase(const std::string& name) {
    std::string db = name.empty() ? "test_" + std::to_string(++databases_) : name;
    // The name becomes part of the SQL text, because CREATE DATABASE takes no parameters; hence
    // just letters, digits and underscores. Unnamed databases are called test_1, test_2 and so on.
    for (char c : db) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            throw std::invalid_argument("database names in tests are plain identifiers");
    }
    Execute("postgres", "CREATE DATABASE " + db);
    return Url(db);
}

namespace {
std::mutex sharedMutex;
std::unique_ptr<PgCluster>& SharedSlot() {
    static std::unique_ptr<PgCluster> cluster;
    return cluster;
}
}  // namespace

PgCluster& SharedPgCluster() {
    std::lock_guard lock(sharedMutex);
    auto& slot = SharedSlot();
    // If the constructor throws, the slot stays empty and the next call tries again.
    if (!slot) slot = std::make_unique<PgCluster>();
    return *slot;
}

std::string NewPgDatabase() {
    // Must come before the lock: SharedPgCluster takes the same mutex, which is not recursive. The
    // lock below then guards the database counter.
    PgCluster& cluster = SharedPgCluster();
    std::lock_guard lock(sharedMutex);
    return cluster.CreateDatabase();
}

void PgEnvironment::TearDown() {
    std::lock_guard lock(sharedMutex);
    // Destroys the cluster, which stops the server. References obtained earlier are invalid from
    // here on.
    SharedSlot().reset();
}

}  // namespace testsupport

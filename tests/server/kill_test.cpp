// A server process killed in the middle of an import leaves no part of the return behind,
// and the same return imports whole once a server runs again.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/server/bulk_boletos.h"
#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"
#include "tests/server/server_process.h"

namespace servertest {
namespace {

using svc::TRpcArg;
using testsupport::Backend;

constexpr int kFirst = 1000001;
// Boletos are numbered 1000001 to 1030000. The import has to last long enough for a poll every 2
// ms to catch it before it commits, so a much smaller count could let it finish unseen.
constexpr int kBoletos = 30000;

// The read timeout of 600 seconds is longer than the 120 seconds the test polls for, so the import
// call does not give up by itself while the test is still waiting to see it write.
std::unique_ptr<svc::TNetConnection> LogIn(int port) {
    auto c = std::make_unique<svc::TNetConnection>("netRetornoCNAB");
    c->Host = "127.0.0.1";
    c->Port = port;
    c->ReadTimeoutSeconds = 600;
    c->Login("DEMO", kPassword);
    return c;
}

// Dropping the first seven characters of the URL leaves the database path, and the log lies beside
// it with the suffix "-wal". A log that does not exist counts as 0 bytes; the raw error result is
// the largest uintmax_t and would pass for growth.
std::uintmax_t WalSize(const std::string& url) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(url.substr(7) + "-wal", error);
    return error ? 0 : size;
}

// True while another connection is inside the import's transaction and has written.
bool ImportUnderWay(const std::string& url, std::uintmax_t walBefore) {
    // With both waits at zero, a held write lock makes Begin throw at once instead of blocking
    // until the import is over.
    svc::db::OpenOptions options;
    options.busyTimeoutMs = 0;
    options.writerWaitMs = 0;
    auto db = svc::db::Open(url, options);
    if (db->GetDialect() == svc::db::Dialect::PostgreSQL)
        return db->QueryInt(
                     "SELECT COUNT(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                     "WHERE c.relname = 'cnabrecbol' AND l.mode = 'RowExclusiveLock' AND "
                     "l.pid <> pg_backend_pid()")
                   .value_or(0) > 0;
    // SQLite: the import holds the one write lock from its start to its end, and what it
    // writes before its commit grows the write-ahead log.
    try {
        // Getting the lock means that no import holds it. Rollback gives it back immediately so
        // that the probe does not keep the import out.
        db->Begin();
        db->Rollback();
        return false;
    } catch (const svc::db::DbError&) {
        // A held lock is not enough, since the import may not have written yet; the log must also
        // have grown past its earlier size.
        return WalSize(url) > walBefore;
    }
}

class KillTest : public ::testing::TestWithParam<Backend> {};

TEST_P(KillTest, AServerKilledInTheMiddleOfAnImportLeavesNoPartialReturn) {
    testsupport::TempDir dir;
    const std::string url = NewDemoDatabase(GetParam(), dir);
    auto db = svc::db::Open(url);
    AddBoletos(*db, kFirst, kBoletos);

    // Line numbers run from 2 to 30001, and the paid amount equals the nominal one.
    std::vector<Line> lines;
    for (int i = 0; i < kBoletos; ++i) {
        Line l;
        l.line = i + 2;
        l.number = std::to_string(kFirst + i);
        l.nominal = l.paid = BulkValue(kFirst + i);
        lines.push_back(l);
    }
    // The real program, with no settings file of the user's.
    ::setenv("XDG_CONFIG_HOME", dir.Path().c_str(), 1);
    // Port 0 lets the system pick a free port, so each start may get a different one and the
    // client must ask Port() and log in again.
    const std::vector<std::string> serve = {
        RETORNO_SERVER_PROGRAM, "serve", "--database", url, "--listen", "127.0.0.1:0"};
    auto server = std::make_unique<ServerProcess>(serve);
    auto client = LogIn(server->Port());
    const nlohmann::json validated = Ok(client->Call(
        "ValidaArqCNAB", {TRpcArg::Text("341"), TRpcArg::Text("01"), TRpcArg::Text("0001"),
                          TRpcArg::Packet(RetornoPacket(lines)), TRpcArg::Packet(EmptyOcorrencia()),
                          TRpcArg::Packet(MsgPacket())}))[0];
    const std::vector<TRpcArg> import = {TRpcArg::Text("01"),
                                         TRpcArg::Text("0001"),
                                         TRpcArg::Packet(validated),
                                         TRpcArg::Packet(EmptyOcorrencia()),
                                         TRpcArg::Packet(DadosPacket("01", "341")),
                                         TRpcArg::Packet(MsgPacket()),
                                         TRpcArg::Packet(CartorioPacket())};

    // Taken after validation, so that only growth from the import counts.
    const std::uintmax_t walBefore = GetParam() == Backend::SQLite ? WalSize(url) : 0;
    svc::TServerAnswer answer;
    // Call blocks until the server answers or the connection drops, so it runs in its own thread.
    // That thread writes answer, which may be read only after the join.
    std::thread importing([&] { answer = client->Call("ImportaCNAB", import); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool underWay = false;
    while (!(underWay = ImportUnderWay(url, walBefore)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    server->Kill();
    ASSERT_TRUE(underWay) << "the import was not seen writing";
    importing.join();
    EXPECT_TRUE(answer.Failed()) << "the import finished before the server was killed";

    db = svc::db::Open(url);
    // Captures db by reference, so it uses the connection just reopened. A query without a row
    // gives -1, which matches none of the expected counts.
    auto count = [&](const std::string& sql) { return db->QueryInt(sql).value_or(-1); };
    EXPECT_EQ(count("SELECT COUNT(*) FROM CNABREC"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CNABRECBOL"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ERRCNABBOLR"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BAIXAREC"), 1);  // the demo's own
    EXPECT_EQ(count("SELECT COUNT(*) FROM AJUSBOLREC"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BOLETOREC WHERE NRCNABREC IS NOT NULL"), 0);
    // The numbering must roll back too. COALESCE turns the NULL that MAX gives for no rows into 0.
    EXPECT_EQ(count("SELECT COALESCE(MAX(NRULTIMO), 0) FROM NUMERADOR WHERE NMNUMERADOR LIKE "
                    "'CNABREC%'"),
              0);

    // A new server imports the same return, whole.
    server = std::make_unique<ServerProcess>(serve);
    client = LogIn(server->Port());
    Ok(client->Call("ImportaCNAB", import));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CNABREC"), 1);
    // The demo's own row plus one for each boleto: 1 + 30000 = 30001.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BAIXAREC"), 1 + kBoletos);
}

INSTANTIATE_TEST_SUITE_P(Backends, KillTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return testsupport::BackendName(info.param); });

}  // namespace
}  // namespace servertest

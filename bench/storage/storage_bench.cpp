// The database work of validating and importing a return, per backend: reading boletos
// by key and writing return lines in one transaction.
#include <benchmark/benchmark.h>

#include <memory>

#include "server/storage/init_database.h"
#include "services/db/adoib_query.h"
#include "services/db/database.h"
#include "services/db/lookup_queries.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/test_databases.h"

namespace {

using testsupport::Backend;

// One demo database for one backend, with its directory, address and open connection. Members are
// destroyed in reverse order, so the connection closes before the directory goes.
struct DemoDatabase {
    testsupport::TempDir dir;
    std::string url;
    std::unique_ptr<svc::db::Connection> db;
    // The last return number handed out. It lives here and not in the benchmark function because
    // the library may call that function several times, and a local count would write the same
    // numbers again.
    int returns = 0;

    explicit DemoDatabase(Backend backend) {
        url = testsupport::NewDatabaseUrl(backend, dir);
        retorno_server::storage::InitOptions options;
        options.demo = true;
        retorno_server::storage::InitDatabase(url, options);
        db = svc::db::Open(url);
    }
};

// Builds a backend's database on first use and keeps it until the process ends, so its benchmarks
// share the data and the setup stays out of the timed loops.
DemoDatabase& Demo(Backend backend) {
    static std::unique_ptr<DemoDatabase> sqlite, pg;
    auto& slot = backend == Backend::SQLite ? sqlite : pg;
    if (!slot) slot = std::make_unique<DemoDatabase>(backend);
    return *slot;
}

// Pads with zeros on the left: Zeros(7, 10) gives "0000000007". A text longer than the width comes
// back whole, since std::min keeps the unsigned subtraction from wrapping below zero.
std::string Zeros(long value, size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

void BM_BoletoByKey(benchmark::State& state, Backend backend) {
    auto& demo = Demo(backend);
    auto select = demo.db->Prepare(
        "SELECT CDEMPRESA, VRFINALBREC, CDREDUCONT, CDTPBAIXAREC, IDBOLETODESC FROM BOLETOREC "
        "WHERE CDFILIAL = $1 AND NRLANBOLREC = $2");
    int n = 0;
    for (auto _ : state) {
        // Keys run from 1 to 270 and start over: n = 269 reads 270, n = 270 reads 1 again. Each of
        // them must exist in the demo data.
        select->BindAll({"0001", Zeros(1 + n++ % 270, 10)});
        if (!select->Step()) state.SkipWithError("boleto not found");
        benchmark::DoNotOptimize(select->Int(1));
        select->Reset();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ReturnLinesInOneTransaction(benchmark::State& state, Backend backend) {
    auto& demo = Demo(backend);
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::string number = Zeros(++demo.returns, 10);
        // The header row, the lines and the commit all fall inside the timed loop, one transaction
        // per iteration.
        svc::db::Transaction tx(*demo.db);
        demo.db->Execute(
            "INSERT INTO CNABREC (NRCNABREC, CDEMPRESA, DTCNABREC, CDOPERADOR, DSARQCNABREC, "
            "CDBANCO, IDTIPCNABREC) VALUES ($1, '01', '2025-03-10 10:00:00', 'DEMO', 'bench.ret', "
            "'341', '1')",
            {number});
        auto insert = demo.db->Prepare(
            "INSERT INTO CNABRECBOL (CDEMPRESA, NRCNABREC, CDLINHA, CDFILIAL, NRLANBOLREC, "
            "NOSSONUMERO, CDBANCO, IDMOVIMENTO, IDSITUCNABR, SITUACAO, DTOCORRENCIA, "
            "DTVENCIMENTO, DTPAGAMENTO, VRNOMINAL, VRPAGO, VRACRESCIMO, VRDESCONTO, VRTXCART) "
            "VALUES ('01', $1, $2, $3, $4, $5, '341', '06', '90', 'S', '2025-03-08', '2025-02-07', "
            "'2025-03-10', $6, $6, 0, 0, 0)");
        for (int line = 1; line <= lines; ++line) {
            const int n = 1 + (line - 1) % 270;
            insert->BindAll({number, Zeros(line + 1, 10), "0001", Zeros(n, 10), Zeros(n, 8),
                             std::int64_t{10000 + 137 * n}});
            insert->Run();
        }
        tx.Commit();
    }
    // Counts lines, not returns, so the reported rate is lines per second.
    state.SetItemsProcessed(state.iterations() * lines);
}

// A form's bank lookup: the query opened for all banks, rows loaded into its table.
void BM_BankLookup(benchmark::State& state, Backend backend) {
    auto& demo = Demo(backend);
    svc::TADOIBQuery qryBanco("qryBanco");
    svc::lookups::DefineQryBanco(qryBanco, true);
    qryBanco.SetConnection(demo.db.get());
    qryBanco.ParamByName("P_CDBANCO").SetString("");
    for (auto _ : state) {
        qryBanco.Open();
        benchmark::DoNotOptimize(qryBanco.DataSet().RecordCount());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(BM_BankLookup, SQLite, Backend::SQLite);
// PostgreSQL does its work in server processes, whose time is missing from this thread's CPU time,
// so the wall clock is used.
BENCHMARK_CAPTURE(BM_BankLookup, PostgreSQL, Backend::PostgreSQL)->UseRealTime();
BENCHMARK_CAPTURE(BM_BoletoByKey, SQLite, Backend::SQLite);
BENCHMARK_CAPTURE(BM_BoletoByKey, PostgreSQL, Backend::PostgreSQL)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReturnLinesInOneTransaction, SQLite, Backend::SQLite)
    ->Arg(1000)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ReturnLinesInOneTransaction, PostgreSQL, Backend::PostgreSQL)
    ->Arg(1000)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

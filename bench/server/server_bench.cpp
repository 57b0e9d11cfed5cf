// Validation and import of a return of 10,000, 100,000 and 1,000,000 boletos on SQLite and
// PostgreSQL, beside a bare insert of as many of its lines into the same database (one
// prepared statement, one transaction, the values the import stores for a line): the
// yardstick the methods are measured against. The staged table reaches the methods as the
// packet text a request carries.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "server/methods/server_methods.h"
#include "services/net/json_spans.h"
#include "tests/server/bulk_boletos.h"
#include "tests/server/client_tables.h"
#include "tests/server/server_fixture.h"
#include "tests/support/pg_cluster.h"

namespace {

using testsupport::Backend;
namespace methods = retorno_server::methods;

// Number of the first extra boleto. With kMost of them the range is 2000001 to 3000000, and line i
// of a staged return names kFirst + i.
constexpr int kFirst = 2000001;
// Also the largest return registered below; a larger one would name boletos beyond those added
// here.
constexpr int kMost = 1000000;

// The callback discards the text it is given, so nothing it receives is printed during a
// measurement.
const methods::Caller kCaller{"DEMO", [](const std::string&) {}};

// One demo database per backend with kMost extra boletos, and the staged returns.
struct Bench {
    // Declared first so that it is destroyed last, after the connection to the database made with
    // it.
    testsupport::TempDir dir;
    std::string url;
    std::unique_ptr<svc::db::Connection> db;
    // Packets kept by their number of lines; an empty string means not built yet.
    std::map<int, std::string> staged, validated;

    explicit Bench(Backend backend) {
        url = servertest::NewDemoDatabase(backend, dir);
        db = svc::db::Open(url);
        servertest::AddBoletos(*db, kFirst, kMost);
        // The yardstick: the return's lines merely stored, as wide as the import stores them
        // but without any lookup, check, foreign key or second index.
        const bool pg = backend == Backend::PostgreSQL;
        // Amounts are integers on both backends. Dates have a type of their own on PostgreSQL and
        // are text on SQLite.
        const std::string text = pg ? "VARCHAR(20)" : "TEXT", money = pg ? "BIGINT" : "INTEGER",
                          day = pg ? "DATE" : "TEXT";
        // The key is the return's number with the line's, so every pass of the bare insert needs a
        // number not used before.
        db->ExecuteScript("CREATE TABLE BARE (NRCNABREC " + text + " NOT NULL, CDLINHA " + text +
                          " NOT NULL, CDFILIAL " + text + ", NRLANBOLREC " + text +
                          ", NOSSONUMERO " + text + ", CDBANCO " + text + ", CDAGENCIA " + text +
                          ", CDCONTA " + text + ", IDMOVIMENTO " + text + ", MTOCORRENCIA " + text +
                          ", OCORRENCIA " + text + ", PSOCORR " + text + ", IDSITUCNABR " + text +
                          ", SITUACAO " + text + ", DTOCORRENCIA " + day + ", DTVENCIMENTO " + day +
                          ", DTPAGAMENTO " + day + ", VRNOMINAL " + money + ", VRPAGO " + money +
                          ", VRACRESCIMO " + money + ", VRDESCONTO " + money + ", VRTXCART " +
                          money + ", VRDBDUPLICATA " + money + ", VRAJDESCDUPL " + money +
                          ", CDCARTEIRA " + text + ", IDCREDBANC " + text + ", IDNOVACART " + text +
                          ", IDPROTESTREC " + text + ", PRIMARY KEY (NRCNABREC, CDLINHA))");
    }

    const std::string& Staged(int count) {
        auto& packet = staged[count];
        if (packet.empty()) {
            std::vector<servertest::Line> lines;
            for (int i = 0; i < count; ++i) {
                servertest::Line l;
                l.line = i + 2;
                l.number = std::to_string(kFirst + i);
                l.nominal = l.paid = servertest::BulkValue(kFirst + i);
                lines.push_back(l);
            }
            packet = servertest::RetornoPacketText(lines);
        }
        return packet;
    }

    // The validation's answer: its staged table, as the client sends it back to import.
    const std::string& Validated(int count) {
        // Runs the validation itself when this count has not been asked for, so the import
        // benchmark works even if a filter leaves the validation benchmark out.
        auto& packet = validated[count];
        if (packet.empty()) {
            const std::string answer = methods::ValidaArqCNAB(
                *db, kCaller, "341", "01", "0001", retorno_server::rpc::PacketArg(Staged(count)),
                servertest::EmptyOcorrencia(), servertest::MsgPacket());
            // The first item of the answer's array is the staged table. It is copied into a string
            // of its own because the answer ends with this block.
            packet = std::string(svc::JsonArrayItems(answer).at(0));
        }
        return packet;
    }

    // Takes every import back, so the same boletos settle again.
    void Undo() {
        // Rows that refer to a return through NRCNABREC are deleted or detached first, and CNABREC
        // is emptied last. The NOT NULL conditions spare adjustments, settlements and boletos that
        // belong to no return. The boletos return to situation '10', ready for the next import.
        // BARE is left alone.
        db->ExecuteScript(
            "DELETE FROM ERRCNABBOLR; DELETE FROM BOLCARTORIO; DELETE FROM AJUSBOLREC WHERE "
            "NRCNABREC IS NOT NULL; DELETE FROM BAIXAREC WHERE NRCNABREC IS NOT NULL; DELETE "
            "FROM CNABRECBOL; UPDATE BOLETOREC SET NRCNABREC = NULL, IDSITUCNABR = '10' WHERE "
            "NRCNABREC IS NOT NULL; DELETE FROM CNABREC");
    }
};

// Each backend's database is created when a benchmark first asks for it, so a filtered run
// prepares only what it uses. The slot must be a reference, or the new Bench would not be kept for
// the next call.
Bench& For(Backend backend) {
    static std::unique_ptr<Bench> sqlite, pg;
    auto& slot = backend == Backend::SQLite ? sqlite : pg;
    if (!slot) slot = std::make_unique<Bench>(backend);
    return *slot;
}

void BM_BareInsert(benchmark::State& state, Backend backend) {
    Bench& b = For(backend);
    const int count = static_cast<int>(state.range(0));
    // Static because the library may call this function several times while it settles the number
    // of iterations. The count goes on across calls, sizes and backends, so the keys never repeat,
    // though rows of earlier runs stay in the table.
    static int run = 0;  // each run its own rows
    for (auto _ : state) {
        const std::string number = std::to_string(++run);
        // The transaction, the preparing of the statement and the commit all lie inside the timed
        // loop, once per iteration.
        svc::db::Transaction tx(*b.db);
        auto insert = b.db->Prepare(
            "INSERT INTO BARE (NRCNABREC, CDLINHA, CDFILIAL, NRLANBOLREC, NOSSONUMERO, "
            "CDBANCO, IDSITUCNABR, SITUACAO, DTOCORRENCIA, DTPAGAMENTO, VRNOMINAL, VRPAGO, "
            "VRACRESCIMO, VRDESCONTO, VRTXCART, VRDBDUPLICATA, VRAJDESCDUPL) VALUES ($1, $2, $3, "
            "$4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17)");
        for (int i = 0; i < count; ++i) {
            // Amounts cycle from 10000 to 14999: i = 4999 gives 14999 and i = 5000 gives 10000
            // again.
            const std::int64_t value = 10000 + i % 5000;
            // The 17 values follow the order of $1 to $17. The table's other 11 columns are not
            // named in the insert and stay NULL.
            insert->BindAll({number, std::to_string(i + 2), std::string("0001"),
                             std::to_string(kFirst + i), std::to_string(kFirst + i),
                             std::string("341"), std::string("90"), std::string("S"),
                             std::string("2025-02-20"), std::string("2025-02-20"), value, value,
                             std::int64_t{0}, std::int64_t{0}, std::int64_t{0}, std::int64_t{0},
                             std::int64_t{0}});
            insert->Run();
        }
        tx.Commit();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Validate(benchmark::State& state, Backend backend) {
    Bench& b = For(backend);
    const int count = static_cast<int>(state.range(0));
    // Fetched before the loop, so building the packet is not timed; each iteration validates the
    // same text.
    const retorno_server::rpc::PacketArg staged(b.Staged(count));
    const nlohmann::json empty = servertest::EmptyOcorrencia(), msg = servertest::MsgPacket();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            methods::ValidaArqCNAB(*b.db, kCaller, "341", "01", "0001", staged, empty, msg));
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Import(benchmark::State& state, Backend backend) {
    Bench& b = For(backend);
    const int count = static_cast<int>(state.range(0));
    // The import takes the validation's answer, not the raw staged packet. If that answer must
    // first be produced, it happens here, outside the timing.
    const retorno_server::rpc::PacketArg validated(b.Validated(count));
    const nlohmann::json empty = servertest::EmptyOcorrencia(), msg = servertest::MsgPacket(),
                         dados = servertest::DadosPacket("01", "341"),
                         cartorio = servertest::CartorioPacket();
    for (auto _ : state) {
        methods::ImportaCNAB(*b.db, kCaller, "01", "0001", validated, empty, dados, msg, cartorio);
        // Each iteration imports the same boletos, so they must be unsettled again first. This
        // also follows the last iteration, leaving the database ready for the next benchmark.
        state.PauseTiming();
        b.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Registers the three benchmarks for one backend under names such as Import/SQLite. Real time is
// used because PostgreSQL works in processes of its own, whose CPU time this one would not count.
void Register(const char* backendName, Backend backend) {
    // The three functions must share one signature, since the list needs pairs of a single type.
    for (auto [name, fn] : {std::pair{"BareInsert", &BM_BareInsert},
                            std::pair{"Validate", &BM_Validate}, std::pair{"Import", &BM_Import}}) {
        const std::string full = std::string(name) + "/" + backendName;
        benchmark::RegisterBenchmark(full.c_str(), fn, backend)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0)
            ->UseRealTime();
        // A million once: it takes seconds, and shows how the time grows with the return.
        benchmark::RegisterBenchmark(full.c_str(), fn, backend)
            ->Arg(kMost)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

}  // namespace

// Registration comes before the run, which picks from what is registered by the command line's
// filter. The PostgreSQL cluster is stopped only when no benchmark can need it any more.
int main(int argc, char** argv) {
    Register("SQLite", Backend::SQLite);
    Register("PostgreSQL", Backend::PostgreSQL);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    testsupport::SharedPgCluster().Stop();
    return 0;
}

// `retorno-server carregar boletos`: a file of 100,000 boletos into a database that has
// their companies, accounts and customers, per backend; and the same file again, which
// only compares.
#include <benchmark/benchmark.h>

#include <memory>

#include "server/admin/receivables_loader.h"
#include "server/storage/schema.h"
#include "tests/support/test_databases.h"

namespace {

using retorno_server::admin::LayoutByName;
using retorno_server::admin::LoadFile;
using retorno_server::admin::LoadReport;
using testsupport::Backend;

// BoletosFile draws its customers from this range too, so every code it writes is one that
// CustomersFile has defined.
constexpr int kCustomers = 1000;

// Pads with zeros on the left: 42 at width 5 gives "00042". Text already wider than the width is
// returned whole; without the min, the unsigned subtraction would wrap round to a huge length.
std::string Zeros(long value, size_t width) {
    std::string text = std::to_string(value);
    return std::string(width - std::min(width, text.size()), '0') + text;
}

std::string CustomersFile() {
    std::string text = "CDCLIENTE;NMRAZSOCCLIE\n";
    for (int c = 1; c <= kCustomers; ++c)
        text += "C" + Zeros(c, 5) + ";Cliente " + Zeros(c, 5) + "\n";
    return text;
}

// Boletos of one branch into two accounts and remittances, amounts with a decimal comma.
std::string BoletosFile(int count) {
    std::string text =
        "CDFILIAL;NRLANBOLREC;CDCLIENTE;NRDOCUREC;CDNOSNUMREC;DTEMISBOLREC;DTVENBOLREC;"
        "VRFINALBREC;CDREDUCONT;CDTPBAIXAREC;NRREMCNABREC\n";
    // A line takes fewer than 110 characters at the counts used here, so the text grows without
    // being reallocated.
    text.reserve(static_cast<size_t>(count) * 110);
    for (int n = 1; n <= count; ++n) {
        // Odd numbers go to account 013 and even ones to 012, the two accounts LoadedDatabase
        // creates.
        const bool itau = n % 2;
        // Amounts are kept in whole cents to avoid rounding: n = 1 gives 10137, written as
        // "101,37".
        const int cents = 10000 + 137 * (n % 5000);
        // Days run from 1 to 28 and start over at n = 29, so the same day is valid in January and
        // in February, the month of the due date.
        const int day = 1 + (n - 1) % 28;
        text += "0001;" + Zeros(n, 10) + ";C" + Zeros(1 + n % kCustomers, 5) + ";" +
                Zeros(n % 10000000, 7) + ";" + Zeros(n, 8) + ";" + Zeros(day, 2) + "/01/2025;" +
                Zeros(day, 2) + "/02/2025;" + std::to_string(cents / 100) + "," +
                Zeros(cents % 100, 2) + (itau ? ";013;01;0134100001\n" : ";012;01;0123700001\n");
    }
    return text;
}

// The directory is declared before the connection and so outlives it on destruction.
struct LoadedDatabase {
    testsupport::TempDir dir;
    std::unique_ptr<svc::db::Connection> db;

    explicit LoadedDatabase(Backend backend) {
        db = svc::db::Open(testsupport::NewDatabaseUrl(backend, dir));
        // The schema has to exist before the first file is loaded.
        retorno_server::storage::Migrate(*db);
        // The order follows the references between the files: companies come before the branches
        // and accounts that name them, and banks before the accounts. The boletos, loaded later,
        // refer to the branch, accounts, customers and settlement type given here.
        const std::pair<const char*, std::string> files[] = {
            {"tipos-baixa", "CDTPBAIXAREC;NMTPBAIXAREC\n01;Liquidação via CNAB\n"},
            {"empresas", "CDEMPRESA;NMEMPRESA\n01;Empresa\n"},
            {"filiais", "CDFILIAL;CDEMPRESA;NMFILIAL;DTPROCFILI\n0001;01;Matriz;14/03/2025\n"},
            {"bancos", "CDBANCO;NMBANCO\n237;Bradesco\n341;Itaú\n"},
            {"contas",
             "CDREDUCONT;CDEMPRESA;CDBANCO;CDAGENCIA;CDCONTCORR\n012;01;237;12370;0002370001\n"
             "013;01;341;13410;0003410001\n"},
            {"clientes", CustomersFile()},
        };
        for (const auto& [kind, text] : files) Load(kind, text);
    }
    LoadReport Load(const char* kind, const std::string& text) {
        LoadReport report = LoadFile(*db, *LayoutByName(kind), text);
        // Any finding stops the run with an exception, so a partly loaded database cannot pass for
        // a fast one. The kind must be a name LayoutByName knows, since its result is dereferenced
        // unchecked.
        if (!report.findings.empty()) throw std::runtime_error(std::string("cannot load ") + kind);
        return report;
    }
};

void BM_LoadBoletos(benchmark::State& state, Backend backend) {
    const std::string file = BoletosFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration gets a new database, as a second load of the file would find its boletos
        // already there. Creating and dropping it happen with the clock stopped.
        auto database = std::make_unique<LoadedDatabase>(backend);
        state.ResumeTiming();
        const LoadReport report = database->Load("boletos", file);
        if (report.inserted != static_cast<size_t>(state.range(0)))
            state.SkipWithError("not every boleto was inserted");
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same file a second time: every line read, checked and compared, nothing written.
void BM_LoadBoletosAgain(benchmark::State& state, Backend backend) {
    const std::string file = BoletosFile(static_cast<int>(state.range(0)));
    LoadedDatabase database(backend);
    // This first load runs before the loop and is not timed; it puts in place what the later loads
    // compare against.
    database.Load("boletos", file);
    for (auto _ : state) {
        const LoadReport report = database.Load("boletos", file);
        // Every line must count as unchanged, or the time would include writes.
        if (report.same != static_cast<size_t>(state.range(0)))
            state.SkipWithError("the second load changed something");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The iterations are fixed at three because each one also prepares a whole database off the clock,
// which the library would not count when choosing a number itself.
BENCHMARK_CAPTURE(BM_LoadBoletos, SQLite, Backend::SQLite)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadBoletos, PostgreSQL, Backend::PostgreSQL)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadBoletosAgain, SQLite, Backend::SQLite)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Real time matters here because the PostgreSQL server does its share of the comparison outside
// this process.
BENCHMARK_CAPTURE(BM_LoadBoletosAgain, PostgreSQL, Backend::PostgreSQL)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

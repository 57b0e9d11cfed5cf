// Lines per second through reading and staging a return file of 100,000 boletos (100,000
// detail lines in CNAB 400, 200,000 segment lines in CNAB 240), one benchmark per bank
// layout with the first reader of the layout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "import/dispatch.h"
#include "import/import_form.h"
#include "import/reader_entries.h"
#include "readers/engine.h"
#include "tools/layout_files.h"

namespace {

constexpr int kDetails = 100000;

// The CNAB code whose dispatch row names the entry, so the header check passes.
std::string BankOf(const readers::ReaderEntry& entry) {
    for (const auto& row : Cli_rec00202::DispatchTable())
        if (row.entry == entry.name && row.unit == entry.unit) return std::string(row.codes[0]);
    return "000";
}

// The layout's file, written on first use (a filtered run writes only what it reads).
struct LayoutRun {
    const cnabgen::LayoutFile* layout;
    const readers::ReaderEntry* entry;
    std::string path;
    std::int64_t bytes = 0;
    std::int64_t lines = 0;

    void Prepare() {
        if (!path.empty()) return;
        const std::string file = layout->file(kDetails);
        bytes = static_cast<std::int64_t>(file.size());
        lines = std::count(file.begin(), file.end(), '\n');
        path = cnabgen::TempReturnFile("retorno-bench-" + std::string(layout->layout), file);
    }
};

void ReadLayout(benchmark::State& state, LayoutRun* run) {
    run->Prepare();
    const std::string bank = BankOf(*run->entry);
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Cli_rec00202::TfrmImportaCNAB>();
        form->CdEmpresa = "01";
        form->CdBanco = form->stCdBancCnab = form->CdBancCnab = bank;
        form->Arquivo = run->path;
        // As the form reads: its grids hear nothing until the reading ends.
        form->cdsRetorno.DisableControls();
        form->cdsErro.DisableControls();
        state.ResumeTiming();
        readers::ReadReturn(*form, run->entry->description(), /*cobranca=*/true);
        benchmark::DoNotOptimize(form->cdsRetorno.RecordCount());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * run->lines);
    state.SetBytesProcessed(state.iterations() * run->bytes);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::unique_ptr<LayoutRun>> runs;
    for (const auto& layout : cnabgen::LayoutFiles()) {
        const readers::ReaderEntry* entry = readers::FindEntry(*layout.entries.begin());
        if (entry == nullptr || !entry->Built()) continue;
        runs.push_back(std::make_unique<LayoutRun>(LayoutRun{&layout, entry}));
        benchmark::RegisterBenchmark(("BM_Read/" + std::string(layout.layout)).c_str(), ReadLayout,
                                     runs.back().get())
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (const auto& run : runs)
        if (!run->path.empty()) std::filesystem::remove(run->path);
    return 0;
}

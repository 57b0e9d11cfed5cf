// What the import form's progress costs a reading: an Itaú file of 100,000 detail lines
// read and staged with the gauge advanced after every line and the view's events pumped
// at most every 40 ms, against the same reading without progress.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "import/import_form.h"
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "services/forms/scripted_view.h"
#include "tools/itau_file.h"

namespace {

constexpr int kDetails = 100000;

const std::string& ItauPath() {
    static const std::string path = cnabgen::TempItauFile("retorno-bench-progress", kDetails);
    return path;
}

void Read(benchmark::State& state, bool progress) {
    const std::string& path = ItauPath();
    int pumped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Cli_rec00202::TfrmImportaCNAB>();
        svc::TScriptedView view(*form);
        form->SetView(&view);
        form->CdEmpresa = "01";
        form->CdBanco = form->stCdBancCnab = form->CdBancCnab = "341";
        form->Arquivo = path;
        form->gauStatus.SetRange(0, static_cast<std::int64_t>(std::filesystem::file_size(path)));
        if (progress) form->ProcessMessages = [&f = *form] { f.ReadingProgress(); };
        // As the form reads: its grids' tables hold their notifications.
        form->cdsRetorno.DisableControls();
        form->cdsErro.DisableControls();
        state.ResumeTiming();
        readers::ReadReturn(*form, Cli_rec00203::Description());
        benchmark::DoNotOptimize(form->cdsRetorno.RecordCount());
        state.PauseTiming();
        pumped = view.ProcessedMessages;
        form->SetView(nullptr);
        form.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kDetails + 2));
    state.counters["pumps"] = pumped;
}

void BM_ReadItauWithoutProgress(benchmark::State& state) {
    Read(state, false);
}
void BM_ReadItauWithProgress(benchmark::State& state) {
    Read(state, true);
}
BENCHMARK(BM_ReadItauWithoutProgress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadItauWithProgress)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(ItauPath());
    return 0;
}

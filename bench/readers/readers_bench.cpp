// Lines per second through reading and staging an Itaú file of 100,000 detail lines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "import/import_form.h"
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "tools/itau_file.h"

namespace {

constexpr int kDetails = 100000;

const std::string& ItauPath() {
    static const std::string path = cnabgen::TempItauFile("retorno-bench-itau", kDetails);
    return path;
}

void BM_ReadItau(benchmark::State& state) {
    const std::string& path = ItauPath();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Cli_rec00202::TfrmImportaCNAB>();
        form->CdEmpresa = "01";
        form->CdBanco = form->stCdBancCnab = form->CdBancCnab = "341";
        form->Arquivo = path;
        // As the form reads: its grids hear nothing until the reading ends.
        form->cdsRetorno.DisableControls();
        form->cdsErro.DisableControls();
        state.ResumeTiming();
        readers::ReadReturn(*form, Cli_rec00203::Description());
        benchmark::DoNotOptimize(form->cdsRetorno.RecordCount());
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kDetails + 2));
    state.SetBytesProcessed(state.iterations() * (kDetails + 2) * 402);
}
BENCHMARK(BM_ReadItau)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(ItauPath());
    return 0;
}

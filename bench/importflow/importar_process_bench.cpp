// The whole `retorno importar --confirmar` process on the embedded database, as an operator's
// job runs it: an Itaú file of 100,000 and of 1,000,000 detail lines read, validated by the
// in-process server and confirmed. Its wall time and the child's peak resident memory are
// reported beside the file's size (peak_per_file: how many times the file the process held).
// None of the file's boletos is in the demo database, so every line is refused and the
// confirmation stores nothing: the reading and both calls carry the whole file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/itau_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The folder of the demo database and the files; removed at exit.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::string pattern =
            (fs::temp_directory_path() / "retorno-bench-importar-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return dir;
}

fs::path ItauFile(int details) {
    const fs::path path = WorkDir() / ("itau-" + std::to_string(details) + ".ret");
    if (!fs::exists(path)) std::ofstream(path, std::ios::binary) << cnabgen::ItauFile(details);
    return path;
}

// The command line beside this benchmark.
std::string RetornoProgram() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "retorno").string();
}

struct Run {
    int exitCode = -1;
    long peakKiB = 0;
};

// `retorno importar` on the file, quiet, with the work folder's database and settings.
Run Importar(const fs::path& file) {
    const std::string program = RetornoProgram();
    const std::string database =
        "RETORNO_DATABASE_URL=sqlite:" + (WorkDir() / "retorno.db").string();
    const std::string config = "XDG_CONFIG_HOME=" + WorkDir().string();
    std::vector<std::string> args = {program, "importar", "--banco",     "341",        "--empresa",
                                     "01",    "--resumo", "--confirmar", file.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {database, config, "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            run.exitCode = WEXITSTATUS(status);
            run.peakKiB = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void BM_RetornoImportar(benchmark::State& state) {
    const fs::path file = ItauFile(static_cast<int>(state.range(0)));
    // The first run creates the demo database; it is not measured.
    static bool ready = false;
    if (!ready) ready = Importar(ItauFile(10)).exitCode >= 0;
    long peakKiB = 0;
    for (auto _ : state) {
        const Run run = Importar(file);
        // 3: nothing imported, as expected of a file whose boletos the database lacks.
        if (run.exitCode != 0 && run.exitCode != 3) {
            state.SkipWithError(
                ("retorno importar ended with " + std::to_string(run.exitCode)).c_str());
            break;
        }
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    const double fileMiB = static_cast<double>(fs::file_size(file)) / 1048576.0;
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["peak_per_file"] = static_cast<double>(peakKiB) / 1024.0 / fileMiB;
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RetornoImportar)
    ->Arg(100000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RetornoImportar)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(WorkDir(), ec);
    return 0;
}

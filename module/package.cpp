// The package: its entry IniProc, and its units' initialization and finalization, run
// once each, in the units' order on load and in the reverse order on unload.
#include <dlfcn.h>

#include <QCoreApplication>

#include <exception>
#include <filesystem>

#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "import/import_form.h"
#include "module/views.h"
#include "services/forms/application.h"
#include "services/qt/qt_views.h"

namespace {

struct TUnit {
    const char* name;
    void (*initialization)();
    void (*finalization)();
};

// The package's units in their order. A unit joins with one line here.
constexpr TUnit kUnits[] = {
    {"Cli_rec00200", Cli_rec00200::Initialization, Cli_rec00200::Finalization},
    {"Cli_rec00201", Cli_rec00201::Initialization, Cli_rec00201::Finalization},
    {"Cli_rec00202", Cli_rec00202::Initialization, Cli_rec00202::Finalization},
};

bool g_initialized = false;
bool g_views = false;

__attribute__((constructor)) void PackageInitialization() {
    if (g_initialized) return;
    g_initialized = true;
    for (const TUnit& unit : kUnits) unit.initialization();
}

__attribute__((destructor)) void PackageFinalization() {
    if (!g_initialized) return;
    g_initialized = false;
    for (auto it = std::rbegin(kUnits); it != std::rend(kUnits); ++it) it->finalization();
    // The views' code goes away with the module: the application must not call it again.
    if (g_views && QCoreApplication::instance()) svc::ui::UninstallQtViews();
    g_views = false;
}

// The help pages live in help/ beside the module's lib/ folder.
std::string ModuleHelpFolder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&ModuleHelpFolder), &info) || !info.dli_fname) return {};
    std::filesystem::path lib = std::filesystem::absolute(info.dli_fname).parent_path();
    return (lib.parent_path() / "help").string();
}

void InstallViews() {
    if (g_views) return;
    g_views = true;
    svc::ui::InstallQtViews();
    Module::RegisterViews();
    if (svc::Application().HelpFolder.empty()) svc::Application().HelpFolder = ModuleHelpFolder();
}

}  // namespace

// Opens the "Retorno" screen in the host's MDI area.
extern "C" __attribute__((visibility("default"))) void IniProc() {
    try {
        InstallViews();
        Cli_rec00200::CriaRetornoCNABRec();
    } catch (...) {
        // Nothing may escape into the host.
        svc::Application().HandleException(Cli_rec00200::frmRetornoCNAB, std::current_exception());
    }
}

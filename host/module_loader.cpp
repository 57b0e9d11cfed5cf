/*
 * Finds the module's file, opens it with dlopen and looks up functions in it. handle_ and path_
 * change together, so a path is held just while a library is loaded.
 */
#include "host/module_loader.h"

#include <dlfcn.h>

#include <system_error>

namespace host {

std::filesystem::path ResolveModulePath(const std::string& setting,
                                        const std::filesystem::path& programDir) {
    std::filesystem::path path = setting.empty()
                                     ? std::filesystem::path("..") / "lib" / kModuleFileName
                                     : std::filesystem::path(setting);
    // For a program in /opt/x/bin and no setting, the ".." collapses and the result is
    // /opt/x/lib/libPKG_REC00200.so.
    if (path.is_relative()) path = programDir / path;
    path = path.lexically_normal();
    std::error_code ec;
    // With the error code, a path that does not exist counts as no folder instead of throwing;
    // Load reports it later.
    if (std::filesystem::is_directory(path, ec)) path /= kModuleFileName;
    return path;
}

ModuleLoader::~ModuleLoader() {
    Unload();
}

bool ModuleLoader::Load(const std::filesystem::path& path, std::string& error) {
    if (handle_ && path == path_) return true;
    // Another path replaces the current library. It is closed before the new one is tried, so a
    // failure below leaves nothing loaded.
    Unload();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Módulo não encontrado: " + path.string();
        return false;
    }
    // RTLD_NOW: an unresolved symbol is a load failure now, not a crash on first use.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = "Não foi possível carregar o módulo " + path.string() + ": " +
                (why ? why : "erro desconhecido");
        return false;
    }
    handle_ = handle;
    path_ = path;
    return true;
}

ModuleLoader::Entry ModuleLoader::Find(const char* name, std::string& error) const {
    if (!handle_) {
        error = "Nenhum módulo carregado.";
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(handle_, name);
    if (!symbol) {
        error = "O módulo " + path_.string() + " não tem a entrada " + name + ".";
        return nullptr;
    }
    return reinterpret_cast<Entry>(symbol);
}

// Can be called repeatedly. Pointers obtained from Find must not be called afterwards.
void ModuleLoader::Unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
    path_.clear();
}

}  // namespace host

// Loads the screen module at run time and finds its entries.
#pragma once

#include <filesystem>
#include <string>

namespace host {

inline constexpr const char* kModuleFileName = "libPKG_REC00200.so";
inline constexpr const char* kEntryName = "IniProc";

// Where the module lives: the setting when given, a file or the folder holding it (a
// relative path counts from the program's folder), else ../lib/libPKG_REC00200.so next
// to the program.
std::filesystem::path ResolveModulePath(const std::string& setting,
                                        const std::filesystem::path& programDir);

// One loaded library. The library stays loaded for the object's lifetime: windows the
// module created must be gone before it is destroyed.
class ModuleLoader {
  public:
    using Entry = void (*)();

    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // Loads the library once; later calls with the same path reuse it. On failure gives
    // false and a message for the operator in error.
    bool Load(const std::filesystem::path& path, std::string& error);
    bool Loaded() const { return handle_ != nullptr; }
    const std::filesystem::path& Path() const { return path_; }

    // A function entry of the loaded library taking no arguments; nullptr and a message
    // when the library lacks it.
    Entry Find(const char* name, std::string& error) const;

    void Unload();

  private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
};

}  // namespace host

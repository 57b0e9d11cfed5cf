// A directory under the system's temporary folder, removed with everything in it when
// the object goes away.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "retorno-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Path of a file inside the directory (nothing is created).
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

}  // namespace testsupport

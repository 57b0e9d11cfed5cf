// Whole return files for benchmarks and load checks: a header, n detail lines made by a
// layout's own generator, and a trailer, each line ended by CR LF.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/cnab_line.h"

namespace cnabgen {

// detail(i) gives the i-th detail line (0-based).
template <class DetailFn>
std::string ReturnFile(const Line& header, int details, DetailFn detail, const Line& trailer) {
    std::string out;
    out.reserve(static_cast<std::size_t>(details + 2) * (header.str().size() + 2));
    out += header.str();
    out += "\r\n";
    for (int i = 0; i < details; ++i) {
        out += static_cast<const Line&>(detail(i)).str();
        out += "\r\n";
    }
    out += trailer.str();
    out += "\r\n";
    return out;
}

// The bytes written once per process into the temporary folder; gives the path.
inline std::string TempReturnFile(const std::string& name, const std::string& bytes) {
    const auto path =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".ret");
    WriteFile(path.string(), bytes);
    return path.string();
}

}  // namespace cnabgen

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

// A whole CNAB 240 return file of one batch: file and batch headers, the two segment lines
// (T then U) of each boleto made by boleto(i), batch and file trailers.
template <class BoletoFn>
std::string SegmentFile(const Line& fileHeader, const Line& batchHeader, int boletos,
                        BoletoFn boleto, const Line& batchTrailer, const Line& fileTrailer) {
    std::string out;
    out.reserve(static_cast<std::size_t>(2 * boletos + 4) * 242);
    auto add = [&out](const Line& line) {
        out += line.str();
        out += "\r\n";
    };
    add(fileHeader);
    add(batchHeader);
    for (int i = 0; i < boletos; ++i)
        for (const Line& segment : boleto(i)) add(segment);
    add(batchTrailer);
    add(fileTrailer);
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

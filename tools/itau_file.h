// A whole Itaú return file of n detail lines with varied occurrences (settled, scheduled,
// rejected with reason codes) and amounts, for benchmarks and load checks.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/itau_lines.h"

namespace cnabgen {

inline std::string ItauFile(int details) {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "24", "34"};
    std::string out;
    out.reserve(static_cast<std::size_t>(details + 2) * 402);
    out += ItauHeader().str();
    out += "\r\n";
    for (int i = 0; i < details; ++i) {
        const char* occurrence = occurrences[i % 8];
        const double nominal = 10.0 + (i % 5000) * 0.37;
        const double fee = (i % 3) * 1.25;
        Line line = ItauDetail();
        line.at(42, std::to_string(1000000000 + i))
            .at(86, std::to_string(100000000 + i))
            .at(109, occurrence)
            .at(153, amount(nominal))
            .at(176, amount(fee))
            .at(254, amount(nominal - fee))
            .at(302, "A123")
            .at(378, "0102    ");
        out += line.str();
        out += "\r\n";
    }
    out += ItauTrailer().str();
    out += "\r\n";
    return out;
}

// The same file written once per process into the temporary folder; gives its path.
inline std::string TempItauFile(const std::string& name, int details) {
    const auto path =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".ret");
    WriteFile(path.string(), ItauFile(details));
    return path.string();
}

}  // namespace cnabgen

// A whole Itaú return file of n detail lines with varied occurrences (settled, scheduled,
// rejected with reason codes) and amounts, for benchmarks and load checks.
#pragma once

#include <string>

#include "tools/itau_lines.h"
#include "tools/return_file.h"

namespace cnabgen {

// The i-th detail line of a varied Itaú file.
inline Line ItauVariedDetail(int i) {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "24", "34"};
    Line line = ItauDetail();
    VariedDeduction(line, i, /*deductionAt=*/176)
        .at(42, std::to_string(1000000000 + i))
        .at(86, std::to_string(100000000 + i))
        .at(109, occurrences[i % 8])
        .at(302, "A123")
        .at(378, "0102    ");
    return line;
}

inline std::string ItauFile(int details) {
    return ReturnFile(ItauHeader(), details, ItauVariedDetail, ItauTrailer());
}

inline std::string TempItauFile(const std::string& name, int details) {
    return TempReturnFile(name, ItauFile(details));
}

}  // namespace cnabgen

// Lines of the Sofisa layout (CNAB 400). Sofisa reads the Itaú family's positions, so its
// lines are Itaú lines with Sofisa's bank code; tests and benchmarks override them
// position by position.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"
#include "tools/itau_lines.h"

namespace cnabgen {

inline Line SofisaHeader(std::string_view bank = "637") {
    return ItauHeader(bank);
}

// A settled boleto ("06"): nominal 100.00 paid 100.00 on 15/03/2024, branch 0001,
// document 0000012345, our number 123456789, agency 1234, account 567890.
inline Line SofisaDetail() {
    return ItauDetail();
}

inline Line SofisaTrailer() {
    return Cnab400Trailer("637");
}

// The i-th detail line of a varied Sofisa file: settled ("06", "10"), scheduled ("02",
// protest "19"), rejected with reason codes ("03", "15"), not scheduled ("09"); a fee of
// 0, 1.25 or 2.50 that the paid amount leaves out; distinct document and our numbers.
inline Line SofisaVariedDetail(int i) {
    static const char* const occurrences[] = {"06", "06", "10", "02", "03", "09", "19", "15"};
    Line line = SofisaDetail();
    VariedDeduction(line, i, /*deductionAt=*/176)
        .at(42, std::to_string(1000000000 + i % 1000000000))
        .at(86, std::to_string(100000000 + i % 900000000))
        .at(109, occurrences[i % 8])
        .at(378, "0102    ");
    return line;
}

}  // namespace cnabgen

// Lines of the Portugues layout family (CNAB 400: Portugues "069" and the CNAB 400 file of
// SICOOB "756") with every field a reader looks at filled, for tests and benchmarks to
// start from and override position by position. The two place most fields apart, so the
// detail builders take the bank code.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

inline Line PortuguesHeader(std::string_view bank = "069") {
    return Cnab400Header(bank);
}

// A settled boleto ("06"): nominal 100.00 paid 100.00 on 15/03/2024, the occurrence on
// 14/03/2024, document 0000012345; every other amount field 0. Portugues: branch 0001,
// agency 12345, account 12345678, our number 000012345678. SICOOB: agency 12345, account
// 000123456, our number 000012345678 (read as its last 8 characters).
inline Line PortuguesDetail(std::string_view bank = "069") {
    Line line = Cnab400Detail();
    if (bank == "756") {
        line.at(18, "12345")
            .at(23, "000123456")
            .at(63, "000012345678")
            .at(117, "0000012345")
            .at(176, ddmmyy(15, 3, 24))
            .zero({182, 189});
    } else {
        line.at(25, "12345")
            .at(30, "12345678")
            .at(38, "0001")
            .at(42, "0000012345")
            .at(71, "000012345678")
            .zero({176, 189})
            .at(296, ddmmyy(15, 3, 24));
    }
    line.at(109, "06").at(111, ddmmyy(14, 3, 24)).at(153, amount(100.00));
    line.zero({202, 215, 228, 241, 267, 280}).at(254, amount(100.00));
    return line;
}

inline Line PortuguesTrailer(std::string_view bank = "069") {
    return Cnab400Trailer(bank);
}

// The i-th detail line of a varied file: settled, scheduled (with and without protest),
// rejected with reason codes, with distinct document and our numbers and varied amounts.
inline Line PortuguesVariedDetail(int i, std::string_view bank = "069") {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "19", "17"};
    const bool sicoob = bank == "756";
    Line line = PortuguesDetail(bank);
    VariedDeduction(line, i, /*deductionAt=*/215)
        .at(sicoob ? 117 : 42, std::to_string(1000000000 + i))
        .at(sicoob ? 67 : 71,
            sicoob ? std::to_string(10000000 + i) : std::to_string(100000000000LL + i))
        .at(109, occurrences[i % 8])
        .at(319, "0012      ");
    return line;
}

}  // namespace cnabgen

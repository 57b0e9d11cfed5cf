// Lines of the SICREDI layout (CNAB 400) with every field its reader looks at filled, for
// tests and benchmarks to start from and override position by position.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

inline Line SicrediHeader(std::string_view bank = "748") {
    return Cnab400Header(bank, "SICREDI");
}

// A settled boleto ("06") of record type "A": nominal 100.00 paid 100.00 on 15/03/2024,
// document 0000012345, our number 000000241234567.
inline Line SicrediDetail() {
    return Cnab400Line()
        .at(1, "1")
        .at(14, "A")
        .at(48, "000000241234567")
        .at(109, "06")
        .at(111, ddmmyy(14, 3, 24))
        .at(117, "0000012345")
        .at(153, amount(100.00))
        .zero({176, 228, 241, 267})
        .at(254, amount(100.00))
        .at(329, yyyymmdd(15, 3, 2024));
}

inline Line SicrediTrailer() {
    return Cnab400Line().at(1, "9").at(2, "2").at(3, "748");
}

// The i-th detail line of a varied file: settled (the bank's fee taken from the paid
// amount), scheduled, rejected with reason codes, distinct document and our numbers.
inline Line SicrediVariedDetail(int i) {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "24", "19"};
    static const char* const reasons[] = {"", "", "", "0067", "0102", "14", "A123B456", ""};
    Line line = SicrediDetail();
    VariedDeduction(line, i, /*deductionAt=*/176)
        .at(48, std::to_string(100000000000000 + i))
        .at(109, occurrences[i % 8])
        .at(117, std::to_string(1000000000 + i))
        .at(319, reasons[i % 8]);
    return line;
}

}  // namespace cnabgen

// Lines of the Bradesco layout family (CNAB 400: Bradesco, bcoBRR, Alfa) with every field
// a reader looks at filled, for tests and benchmarks to start from and override position
// by position.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

inline Line BradescoHeader(std::string_view bank = "237") {
    return Cnab400Header(bank, "BRADESCO");
}

// A settled boleto ("06"): nominal 100.00 paid 100.00 on 15/03/2024, due 10/03/2024,
// branch 0001, document 12345, our number 000123456789, agency 01234, account 0056789.
inline Line BradescoDetail() {
    return Cnab400Detail()
        .at(25, "01234")
        .at(30, "0056789")
        .at(38, "0001")
        .at(42, "     12345")
        .at(71, "000123456789")
        .at(109, "06")
        .at(111, ddmmyy(14, 3, 24))
        .at(147, ddmmyy(10, 3, 24))
        .at(153, amount(100.00))
        .zero({176, 189, 202, 215, 228, 241, 267, 280})
        .at(254, amount(100.00))
        .at(296, ddmmyy(15, 3, 24));
}

inline Line BradescoTrailer() {
    return Cnab400Trailer("237");
}

// The i-th detail line of a varied file: settled (the bank's fee taken from the paid
// amount), scheduled, rejected with reason codes, notary fees, distinct document and our
// numbers.
inline Line BradescoVariedDetail(int i) {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "23", "28"};
    static const char* const reasons[] = {"", "", "", "0067", "0012", "14", "", "04"};
    Line line = BradescoDetail();
    VariedDeduction(line, i, /*deductionAt=*/176)
        .at(42, std::to_string(1000000000 + i))
        .at(71, std::to_string(100000000000 + i))
        .at(109, occurrences[i % 8])
        .at(189, amount(i % 8 == 6 ? 0.75 : 0))
        .at(319, reasons[i % 8]);
    return line;
}

}  // namespace cnabgen

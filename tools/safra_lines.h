// Lines of the Safra layout family (CNAB 400: Safra "422", Boston "479", Mercantil "389",
// Banestes "021") with every field a reader looks at filled, for tests and benchmarks to
// start from and override position by position. The members place a few fields apart,
// so the detail builders take the member's bank code.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

// Where a member of the family keeps what the builders below fill.
struct SafraMemberLines {
    std::string_view bank;
    int ourNumberAt;
    long long ourNumberBase;  // the first our number of its width
    int paymentDateAt;
    int reasonAt;
    std::string_view reason;  // two reason codes as the member writes them
};

inline const SafraMemberLines& SafraMember(std::string_view bank) {
    static const SafraMemberLines members[] = {
        {"422", 63, 100000000LL, 296, 105, "12 "},
        {"479", 63, 10000000000LL, 286, 369, "001002"},
        {"389", 67, 10000000000LL, 296, 378, "0102"},
        {"021", 63, 1000000000LL, 111, 319, "0510"},
    };
    for (const auto& m : members)
        if (m.bank == bank) return m;
    throw std::invalid_argument("no member of the Safra family: " + std::string(bank));
}

inline Line SafraHeader(std::string_view bank = "422") {
    return Cnab400Header(bank);
}

// A settled boleto ("06"): nominal 100.00 paid 100.00 on 15/03/2024 (the occurrence on
// 14/03/2024), branch 0001, document 0000012345, our number 123456789 completed to the
// member's width; every amount field 0.
inline Line SafraDetail(std::string_view bank = "422") {
    const SafraMemberLines& m = SafraMember(bank);
    Line line = Cnab400Detail()
                    .at(18, "00001234567")
                    .at(38, "0001")
                    .at(42, "0000012345")
                    .at(m.ourNumberAt, std::to_string(m.ourNumberBase + 23456789))
                    .at(109, "06")
                    .at(111, ddmmyy(14, 3, 24))
                    .at(153, amount(100.00));
    line.zero({176, 189, 202, 215, 228, 241, 267, 280})
        .at(254, amount(100.00))
        .at(m.paymentDateAt, ddmmyy(15, 3, 24));
    return line;
}

inline Line SafraTrailer(std::string_view bank = "422") {
    return Cnab400Trailer(bank);
}

// The i-th detail line of a varied file: settled, scheduled, rejected with the member's
// reason codes, with distinct document and our numbers and varied amounts.
inline Line SafraVariedDetail(int i, std::string_view bank = "422") {
    static const char* const occurrences[] = {"06", "06", "06", "02", "03", "09", "03", "14"};
    const SafraMemberLines& m = SafraMember(bank);
    Line line = SafraDetail(bank);
    VariedDeduction(line, i, /*deductionAt=*/215)
        .at(42, std::to_string(1000000000 + i))
        .at(m.ourNumberAt, std::to_string(m.ourNumberBase + i))
        .at(109, occurrences[i % 8])
        .at(m.reasonAt, m.reason);
    return line;
}

}  // namespace cnabgen

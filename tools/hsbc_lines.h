// Lines of the HSBC layout (CNAB 240) with every field the reader looks at filled, for tests
// and benchmarks to start from and override position by position. A boleto is a segment T
// line and the segment U line after it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab240_lines.h"

namespace cnabgen {

inline Line HsbcFileHeader(std::string_view bank = "399") {
    return Cnab240FileHeader(bank, "HSBC");
}

// Credit date 15/03/2024 at 200-207.
inline Line HsbcBatchHeader(std::string_view creditDate = "15032024") {
    return Cnab240BatchHeader("399").at(200, creditDate);
}

// A settled boleto ("06"): agency 001234, account 0000000567890, our number 00012345678,
// nominal 100.00, no collection fee, branch 0001, document 0000012345, no reason codes.
inline Line HsbcSegmentT() {
    return Cnab240SegmentT("399")
        .at(18, "001234")
        .at(24, "0000000567890")
        .at(38, "00012345678")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345")
        .at(199, amount(0, 15))
        .at(214, "0000000000");
}

// Its segment U: paid 100.00 (at 93-107), no discount or surcharge.
inline Line HsbcSegmentU() {
    return Cnab240SettledU("399");
}

inline Line HsbcBatchTrailer() {
    return Cnab240BatchTrailer("399");
}
inline Line HsbcFileTrailer() {
    return Cnab240FileTrailer("399");
}

// The T and U lines of the i-th boleto of a varied file: settled with and without a fee,
// scheduled, rejected with reason codes, returned unpaid; distinct numbers.
inline std::array<Line, 2> HsbcVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "14", "03", "09", "25", "30"};
    const char* occurrence = occurrences[i % 8];
    const double nominal = VariedNominal(i);
    const double fee = VariedFee(i);
    Line t = HsbcSegmentT();
    t.at(16, occurrence)
        .at(38, std::to_string(10000000000LL + i))
        .at(82, amount(nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(199, amount(fee, 15))
        .at(214, "0102      ");
    Line u = HsbcSegmentU();
    u.at(16, occurrence).at(93, amount(nominal - fee, 15));
    return {t, u};
}

}  // namespace cnabgen

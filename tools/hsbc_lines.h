// Lines of the HSBC layout (CNAB 240) with every field the reader looks at filled, for tests
// and benchmarks to start from and override position by position. A boleto is a segment T
// line and the segment U line after it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

inline Line HsbcFileHeader(std::string_view bank = "399") {
    return Cnab240Line().at(1, bank).at(4, "0000").at(8, "0").at(103, "HSBC").at(143, "2");
}

// Credit date 15/03/2024 at 200-207.
inline Line HsbcBatchHeader(std::string_view creditDate = "15032024") {
    return Cnab240Line()
        .at(1, "399")
        .at(4, "0001")
        .at(8, "1")
        .at(9, "T")
        .at(18, "2")
        .at(20, "12345678000199")
        .at(200, creditDate);
}

// A settled boleto ("06"): agency 001234, account 0000000567890, our number 00012345678,
// nominal 100.00, no collection fee, branch 0001, document 0000012345, no reason codes.
inline Line HsbcSegmentT() {
    return Cnab240Line()
        .at(1, "399")
        .at(4, "0001")
        .at(8, "3")
        .at(14, "T")
        .at(16, "06")
        .at(18, "001234")
        .at(24, "0000000567890")
        .at(38, "00012345678")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345")
        .at(199, amount(0, 15))
        .at(214, "0000000000");
}

// Its segment U: paid 100.00, no discount or surcharge.
inline Line HsbcSegmentU() {
    return Cnab240Line()
        .at(1, "399")
        .at(4, "0001")
        .at(8, "3")
        .at(14, "U")
        .at(16, "06")
        .at(18, amount(0, 15))
        .at(33, amount(0, 15))
        .at(48, amount(0, 15))
        .at(93, amount(100.00, 15))
        .at(108, amount(0, 15))
        .at(123, amount(0, 15));
}

inline Line HsbcBatchTrailer() {
    return Cnab240Line().at(1, "399").at(4, "0001").at(8, "5");
}

inline Line HsbcFileTrailer() {
    return Cnab240Line().at(1, "399").at(4, "9999").at(8, "9");
}

// The T and U lines of the i-th boleto of a varied file: settled with and without a fee,
// scheduled, rejected with reason codes, returned unpaid; distinct numbers.
inline std::array<Line, 2> HsbcVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "14", "03", "09", "25", "30"};
    const char* occurrence = occurrences[i % 8];
    const double nominal = 10.0 + (i % 5000) * 0.37;
    const double fee = (i % 3) * 1.25;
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

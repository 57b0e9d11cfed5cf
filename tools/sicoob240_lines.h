// Lines of the SICOOB CNAB 240 layout with every field the reader looks at filled, for tests
// and benchmarks to start from and override position by position. A boleto is a segment T
// line and the segment U line after it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab240_lines.h"

namespace cnabgen {

// Agency 12345 at 53-57 and account 000000067890 at 59-70.
inline Line Sicoob240FileHeader(std::string_view bank = "756") {
    return Cnab240FileHeader(bank, "SICOOB").at(53, "12345").at(58, "6").at(59, "000000067890");
}

inline Line Sicoob240BatchHeader() {
    return Cnab240BatchHeader("756");
}

// A settled boleto ("06"): our number 1234567, nominal 100.00, branch 0001, document
// 0000012345, no reason codes.
inline Line Sicoob240SegmentT() {
    return Cnab240SegmentT("756")
        .at(41, "1234567")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345")
        .at(214, "0000000000");
}

// Its segment U: paid 100.00 (in both of its paid positions, 63-77 and 78-92), no
// surcharge or discount, occurred 14/03/2024, paid 15/03/2024.
inline Line Sicoob240SegmentU() {
    return Cnab240SettledU("756").at(63, amount(100.00, 15));
}

inline Line Sicoob240BatchTrailer() {
    return Cnab240BatchTrailer("756");
}
inline Line Sicoob240FileTrailer() {
    return Cnab240FileTrailer("756");
}

// The T and U lines of the i-th boleto of a varied file: settled, scheduled (with and
// without protest), rejected with reason codes, returned unpaid; distinct numbers.
inline std::array<Line, 2> Sicoob240VariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "23", "26"};
    const char* occurrence = occurrences[i % 8];
    const double nominal = VariedNominal(i);
    const double surcharge = VariedFee(i);
    Line t = Sicoob240SegmentT();
    t.at(16, occurrence)
        .at(41, std::to_string(1000000 + i % 9000000))
        .at(82, amount(nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(214, "0012      ");
    Line u = Sicoob240SegmentU();
    u.at(16, occurrence)
        .at(18, amount(surcharge, 15))
        .at(63, amount(nominal + surcharge, 15))
        .at(78, amount(nominal + surcharge, 15));
    return {t, u};
}

}  // namespace cnabgen

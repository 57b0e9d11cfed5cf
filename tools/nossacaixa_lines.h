// Lines of the Nossa Caixa layout family (CNAB 240): Nossa Caixa ("151") and Rural ("453",
// "749"). A boleto is a segment T line and its segment U line; every field a reader looks
// at is filled, for tests and benchmarks to start from and override position by position.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab240_lines.h"

namespace cnabgen {

// File header, batch header and trailers are the same for both banks.
inline Line NossaCaixaFileHeader(std::string_view bank = "151") {
    return Cnab240FileHeader(bank);
}
inline Line NossaCaixaBatchHeader(std::string_view bank = "151") {
    return Cnab240BatchHeader(bank);
}
inline Line NossaCaixaBatchTrailer(std::string_view bank = "151") {
    return Cnab240BatchTrailer(bank);
}
inline Line NossaCaixaFileTrailer(std::string_view bank = "151") {
    return Cnab240FileTrailer(bank);
}

// Nossa Caixa, a settled boleto ("06"): branch 0001, document 0000012345, our number
// 0012345678, agency 001234, account 0000000567890, nominal 100.00.
inline Line NossaCaixaSegmentT() {
    return Cnab240SegmentT("151")
        .at(18, "001234")
        .at(24, "0000000567890")
        .at(47, "0012345678")
        .at(80, amount(100.00, 15))
        .at(104, "0001")
        .at(108, "0000012345");
}

// Its segment U: paid 100.00 on 15/03/2024, occurred 14/03/2024, no surcharge or discount.
inline Line NossaCaixaSegmentU() {
    return Cnab240SegmentU("151")
        .zero({18, 34, 50, 65, 111, 126}, 15)
        .at(95, amount(100.00, 15))
        .at(141, ddmmyyyy(14, 3, 2024))
        .at(149, ddmmyyyy(15, 3, 2024));
}

// Rural, the same settled boleto: branch 0001, document 0000012345, agency 01234, account
// 000000567890. Its our number 38-57 runs into the agency at 55-59: the boleto's own
// number fills 38-54, so the reader's our number is 00000000000012345 followed by 012.
inline Line RuralSegmentT(std::string_view bank = "453") {
    return Cnab240SegmentT(bank)
        .at(38, "00000000000012345")
        .at(55, "01234")
        .at(60, "000000567890")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345");
}

// Its segment U on the shared positions (the paid amount at 93-107).
inline Line RuralSegmentU(std::string_view bank = "453") {
    return Cnab240SettledU(bank);
}

// The i-th boleto (T then U) of a varied file: settled with surcharge and discount,
// scheduled, rejected with reason codes; distinct document and our numbers.
inline std::array<Line, 2> NossaCaixaVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "15", "02", "03", "09", "23", "26"};
    const char* occurrence = occurrences[i % 8];
    const VariedAmounts a = VariedBoletoAmounts(i);
    Line t = NossaCaixaSegmentT();
    t.at(16, occurrence)
        .at(47, std::to_string(1000000000 + i))
        .at(80, amount(a.nominal, 15))
        .at(108, std::to_string(1000000000 + i))
        .at(214, "0012310000");
    Line u = NossaCaixaSegmentU();
    u.at(16, occurrence)
        .at(18, amount(a.surcharge, 15))
        .at(50, amount(a.discount, 15))
        .at(95, amount(a.paid(), 15));
    return {t, u};
}

inline std::array<Line, 2> RuralVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "04", "23"};
    const char* occurrence = occurrences[i % 8];
    Line t = RuralSegmentT();
    t.at(16, occurrence)
        .at(38, std::to_string(10000000000000000LL + i))
        .at(82, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(214, "0012310000");
    return {t, VariedSettledU(RuralSegmentU(), occurrence, i)};
}

}  // namespace cnabgen

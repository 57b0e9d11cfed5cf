// Lines of the Caixa layout family (CNAB 240): Caixa Econômica and Caixa SIGCB ("104") and
// Sudameris ("347"). A boleto is a segment T line and its segment U line; every field a
// reader looks at is filled, for tests and benchmarks to start from and override position
// by position.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab240_lines.h"

namespace cnabgen {

// File header, batch header and trailers are the same for the three readers.
inline Line CaixaFileHeader(std::string_view bank = "104") {
    return Cnab240FileHeader(bank);
}
inline Line CaixaBatchHeader(std::string_view bank = "104") {
    return Cnab240BatchHeader(bank);
}
inline Line CaixaBatchTrailer(std::string_view bank = "104") {
    return Cnab240BatchTrailer(bank);
}
inline Line CaixaFileTrailer(std::string_view bank = "104") {
    return Cnab240FileTrailer(bank);
}

// Caixa, a settled boleto ("06") of portfolio "1": branch 0001, document 0000012345, our
// number 00000000012345678 at 40-56 (SIGCB's 42-56 is 000000012345678), nominal 100.00,
// no fee.
inline Line CaixaSegmentT(std::string_view bank = "104") {
    return Cnab240SegmentT(bank)
        .at(40, "00000000012345678")
        .at(58, "1")
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345")
        .at(199, amount(0, 15));
}

// Its segment U: paid 100.00 (at 78-92 and at 93-107) on 15/03/2024, occurred 14/03/2024,
// no surcharge, discount or notary fee.
inline Line CaixaSegmentU(std::string_view bank = "104") {
    return Cnab240SettledU(bank);
}

// Sudameris, the same settled boleto: our number 0000012345678 at 45-57, agency 001234,
// account 0000000567890, due 10/03/2024, portfolio text "01", second portfolio mark "1".
inline Line SudamerisSegmentT() {
    return CaixaSegmentT("347")
        .at(18, "001234")
        .at(24, "0000000567890")
        .at(40, std::string(18, ' '))
        .at(45, "0000012345678")
        .at(70, ddmmyyyy(10, 3, 2024))
        .at(224, "01")
        .at(235, "1");
}

inline Line SudamerisSegmentU() {
    return CaixaSegmentU("347");
}

// The i-th boleto (T then U) of a varied file: settled with surcharge and discount (some
// of the discounted portfolio "4"), scheduled, transferred, rejected with reason codes;
// distinct document and our numbers.
inline std::array<Line, 2> CaixaVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "04", "23"};
    const char* occurrence = occurrences[i % 8];
    Line t = CaixaSegmentT();
    t.at(16, occurrence)
        .at(40, std::to_string(10000000000000000LL + i))
        .at(58, i % 5 == 4 ? "4" : "1")
        .at(82, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(199, amount((i % 2) * 1.50, 15))
        .at(214, "0012310000");
    return {t, VariedSettledU(CaixaSegmentU(), occurrence, i)};
}

inline std::array<Line, 2> SudamerisVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "04", "23"};
    const char* occurrence = occurrences[i % 8];
    Line t = SudamerisSegmentT();
    t.at(16, occurrence)
        .at(45, std::to_string(1000000000000LL + i))
        .at(58, i % 5 == 4 ? "4" : "1")
        .at(82, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(214, "0012310000")
        .at(235, i % 2 == 0 ? "4" : "1");
    return {t, VariedSettledU(SudamerisSegmentU(), occurrence, i, /*discountAt=*/63)};
}

}  // namespace cnabgen

// Lines of the Brasil layout family (CNAB 240 with portfolios): Brasil ("001"), Santander
// ("033", "353", "008") and Banrisul ("041"). A boleto is a segment T line and its segment
// U line; every field a reader looks at is filled, for tests and benchmarks to start from
// and override position by position.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tools/cnab240_lines.h"

namespace cnabgen {

// File header, batch header and trailers are the same for the three banks.
inline Line BrasilFileHeader(std::string_view bank = "001") {
    return Cnab240FileHeader(bank);
}
inline Line BrasilBatchHeader(std::string_view bank = "001") {
    return Cnab240BatchHeader(bank);
}
inline Line BrasilBatchTrailer(std::string_view bank = "001") {
    return Cnab240BatchTrailer(bank);
}
inline Line BrasilFileTrailer(std::string_view bank = "001") {
    return Cnab240FileTrailer(bank);
}

namespace detail {
// The segment T of Brasil and Banrisul, which differ only in their our number at 38.
inline Line BrasilShapeT(std::string_view bank, std::string_view ourNumber) {
    return Cnab240SegmentT(bank)
        .at(18, "001234")
        .at(24, "0000000567890")
        .at(38, ourNumber)
        .at(58, "1")
        .at(74, ddmmyyyy(10, 3, 2024))
        .at(82, amount(100.00, 15))
        .at(106, "0001")
        .at(110, "0000012345")
        .at(224, "17")
        .at(235, "1");
}
}  // namespace detail

// Brasil, a settled boleto ("06") of portfolio "1": branch 0001, document 0000012345, our
// number 12345670000012345 (trailing blanks), agency 001234, account 0000000567890,
// portfolio text 17, due 10/03/2024, nominal 100.00.
inline Line BrasilSegmentT() {
    return detail::BrasilShapeT("001", "12345670000012345   ");
}

// Santander, the same boleto: agency 01234, account 0056789012, our number 0000012345678.
inline Line SantanderSegmentT(std::string_view bank = "033") {
    return Cnab240SegmentT(bank)
        .at(18, "01234")
        .at(23, "0056789012")
        .at(41, "0000012345678")
        .at(54, "1")
        .at(70, ddmmyyyy(10, 3, 2024))
        .at(78, amount(100.00, 15))
        .at(101, "0001")
        .at(105, "0000012345");
}

// Banrisul, the same boleto: our number 0012345678, agency and account as Brasil's.
inline Line BanrisulSegmentT() {
    return detail::BrasilShapeT("041", "0012345678");
}

// The segment U of a settled boleto, for every bank of the family: paid 100.00 at 78-92
// (Brasil) and at 93-107 (Santander, Banrisul), notary fee 0 at 199-211.
inline Line BrasilSegmentU(std::string_view bank = "001") {
    return Cnab240SettledU(bank).at(199, amount(0, 13));
}

// A varied boleto: settled with surcharge and discount, scheduled, rejected with reason
// codes, a portfolio transfer, a notary fee; distinct document and our numbers.
inline std::array<Line, 2> BrasilVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "04", "23"};
    static const char* const portfolios[] = {"1", "1", "4", "2", "1", "3", "4", "1"};
    const char* occurrence = occurrences[i % 8];
    Line t = BrasilSegmentT();
    t.at(16, occurrence)
        .at(38, std::to_string(10000000000000000LL + i))
        .at(58, portfolios[i % 8])
        .at(82, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(214, "0012170000");
    return {t, VariedSettledU(BrasilSegmentU("001"), occurrence, i)};
}

inline std::array<Line, 2> SantanderVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "06", "17", "02", "03", "09", "04", "23"};
    const char* occurrence = occurrences[i % 8];
    Line t = SantanderSegmentT();
    t.at(16, occurrence)
        .at(41, std::to_string(1000000000000LL + i))
        .at(54, i % 4 == 0 ? "4" : "1")
        .at(78, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(105, std::to_string(1000000000 + i))
        .at(209, "0012170000");
    return {t, VariedSettledU(BrasilSegmentU("033"), occurrence, i)};
}

// Banrisul's varied file also has notary lines (movement "28").
inline std::array<Line, 2> BanrisulVariedBoleto(int i) {
    static const char* const occurrences[] = {"06", "25", "17", "02", "03", "28", "04", "28"};
    static const char* const reasons[] = {"", "01", "", "", "0012170000", "06", "", "04"};
    const char* occurrence = occurrences[i % 8];
    Line t = BanrisulSegmentT();
    t.at(16, occurrence)
        .at(38, std::to_string(1000000000 + i))
        .at(82, amount(VariedBoletoAmounts(i).nominal, 15))
        .at(110, std::to_string(1000000000 + i))
        .at(199, amount(1.25, 15))
        .at(214, reasons[i % 8]);
    Line u = VariedSettledU(BrasilSegmentU("041"), occurrence, i);
    if (std::string_view(occurrence) == "28") u.at(108, amount(0.75, 15));
    return {t, u};
}

}  // namespace cnabgen

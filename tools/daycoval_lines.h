// Lines of the Daycoval reader family (CNAB 400): Daycoval, Brickel, Factoring and
// Fomento, with every field the member's reader looks at filled, for tests and benchmarks
// to start from and override position by position.
#pragma once

#include <string>
#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

enum class DaycovalMember { Daycoval, Brickel, Factoring, Fomento };

inline Line DaycovalHeader(std::string_view bank = "707") {
    return Cnab400Header(bank);
}

// A settled boleto of the member ("06", Fomento "36"): nominal 100.00 paid 100.00, due
// 10/03/2024, occurred 14/03/2024 and paid 15/03/2024 (Daycoval: its occurrence date),
// branch 0001, document 0000012345, our number 1234... filling the member's positions;
// Fomento's agency 01234 and account 0567890. Amounts other than these are zero.
inline Line DaycovalDetail(DaycovalMember m = DaycovalMember::Daycoval) {
    Line line = Cnab400Detail()
                    .at(109, m == DaycovalMember::Fomento ? "36" : "06")
                    .at(111, ddmmyy(14, 3, 24));
    if (m == DaycovalMember::Factoring)
        return line.at(31, "0001")
            .at(35, "0000012345")
            .at(63, "1234567890")
            .at(120, ddmmyy(10, 3, 24))
            .at(126, amount(100.00))
            .zero({227, 240, 266})
            .at(253, amount(100.00))
            .at(279, ddmmyy(15, 3, 24));

    line.at(25, "01234")
        .at(30, "0567890")
        .at(38, "0001")
        .at(42, "0000012345")
        .at(147, ddmmyy(10, 3, 24))
        .at(153, amount(100.00))
        .zero({176, 215, 228, 241, 267, 280})
        .at(254, amount(100.00));
    switch (m) {
        case DaycovalMember::Daycoval:
            return line.at(63, "12345678901");
        case DaycovalMember::Brickel:
            return line.at(63, "12345678").at(386, ddmmyy(15, 3, 24));
        default:
            return line.at(63, "12345678901234567").at(296, ddmmyy(15, 3, 24));
    }
}

inline Line DaycovalTrailer() {
    return Cnab400Trailer("707");
}

// The i-th detail line of a varied file of the member: settled, scheduled, not scheduled
// and rejected with reason codes, in the member's own codes; Daycoval's fee (0, 1.25 or
// 2.50) at 176-188, or for the others a discount of that size, left out of the paid
// amount; distinct document and our numbers.
inline Line DaycovalVariedDetail(int i, DaycovalMember m = DaycovalMember::Daycoval) {
    struct Layout {
        const char* occurrences[8];
        int document, ourNumber, ourNumberLength, nominal, deduction, paid, reason;
    };
    static const Layout layouts[] = {
        {{"06", "06", "08", "02", "03", "09", "23", "15"}, 42, 63, 11, 153, 176, 254, 378},
        {{"06", "06", "15", "02", "03", "09", "27", "32"}, 42, 63, 8, 153, 228, 254, 378},
        {{"06", "06", "15", "02", "03", "09", "27", "32"}, 35, 63, 10, 126, 227, 253, 302},
        {{"36", "36", "37", "02", "03", "05", "24", "39"}, 42, 63, 17, 153, 228, 254, 378},
    };
    const Layout& l = layouts[static_cast<int>(m)];
    std::string ourNumber = std::to_string(i + 1);
    if (static_cast<int>(ourNumber.size()) < l.ourNumberLength)
        ourNumber.insert(0, static_cast<std::size_t>(l.ourNumberLength) - ourNumber.size(), '0');
    Line line = DaycovalDetail(m);
    VariedDeduction(line, i, l.deduction, l.nominal, l.paid)
        .at(l.document, std::to_string(1000000000 + i % 1000000000))
        .at(l.ourNumber, ourNumber)
        .at(109, l.occurrences[i % 8])
        .at(l.reason, m == DaycovalMember::Factoring ? "0102" : "0102    ");
    return line;
}

}  // namespace cnabgen

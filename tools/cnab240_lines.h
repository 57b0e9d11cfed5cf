// The lines every CNAB 240 return file of one batch is made of, for the bank builders
// (tools/*_lines.h) to start from: the file header, the batch header, the start of a
// segment T or U line, the trailers. A bank's builder adds the fields its reader looks
// at, position by position.
#pragma once

#include <string_view>

#include "tools/cnab_line.h"

namespace cnabgen {

// A return file ("2" at 143) of the bank at 1-3, sent to a company of inscription type
// "2"; the bank's name at 103-132 where its layout has one.
inline Line Cnab240FileHeader(std::string_view bank, std::string_view bankName = {}) {
    return Cnab240Line()
        .at(1, bank)
        .at(4, "0000")
        .at(8, "0")
        .at(18, "2")
        .at(103, bankName)
        .at(143, "2");
}

// Batch 0001 of boletos ("T" at 9); the company's inscription type "2" at 18 and its
// number at 19-33, which holds the 20-33 of the layouts that start it there.
inline Line Cnab240BatchHeader(std::string_view bank) {
    return Cnab240Line().at(1, bank).at(4, "0001").at(8, "1").at(9, "T").at(18, "2").at(
        19, "012345678000199");
}

// A detail line of batch 0001: its sequence number at 9-13, the segment at 14 and the
// movement "06" at 16-17.
inline Line Cnab240Segment(std::string_view bank, std::string_view sequence,
                           std::string_view segment) {
    return Cnab240Line()
        .at(1, bank)
        .at(4, "0001")
        .at(8, "3")
        .at(9, sequence)
        .at(14, segment)
        .at(16, "06");
}
inline Line Cnab240SegmentT(std::string_view bank) {
    return Cnab240Segment(bank, "00001", "T");
}
inline Line Cnab240SegmentU(std::string_view bank) {
    return Cnab240Segment(bank, "00002", "U");
}

// The segment U of a boleto settled for 100.00, on the positions most layouts share: no
// surcharge (18-32), discount (33-47), abatement (48-62) or 63-77; paid 100.00 at 78-92
// and at 93-107; no other charges (108-122) or credits (123-137); occurred 14/03/2024
// (138-145), paid on 15/03/2024 (146-153).
inline Line Cnab240SettledU(std::string_view bank) {
    return Cnab240SegmentU(bank)
        .zero({18, 33, 48, 63, 108, 123}, 15)
        .at(78, amount(100.00, 15))
        .at(93, amount(100.00, 15))
        .at(138, ddmmyyyy(14, 3, 2024))
        .at(146, ddmmyyyy(15, 3, 2024));
}

// The batch trailer (4 records) and the file trailer (1 batch, 6 records) of a file of
// one boleto.
inline Line Cnab240BatchTrailer(std::string_view bank) {
    return Cnab240Line().at(1, bank).at(4, "0001").at(8, "5").at(18, "000004");
}
inline Line Cnab240FileTrailer(std::string_view bank) {
    return Cnab240Line().at(1, bank).at(4, "9999").at(8, "9").at(18, "000001").at(24, "000006");
}

// The amounts of the i-th boleto of a varied file.
struct VariedAmounts {
    double nominal, surcharge, discount;
    double paid() const { return nominal + surcharge - discount; }
};
inline VariedAmounts VariedBoletoAmounts(int i) {
    return {VariedNominal(i), (i % 3) * 0.25, (i % 4) * 0.10};
}

// The segment U of the i-th boleto of a varied file on the shared positions: its movement,
// its surcharge at 18-32 and discount at discountAt, its paid amount at 78-92 and 93-107.
inline Line VariedSettledU(Line u, std::string_view occurrence, int i, int discountAt = 48) {
    const VariedAmounts a = VariedBoletoAmounts(i);
    return u.at(16, occurrence)
        .at(18, amount(a.surcharge, 15))
        .at(discountAt, amount(a.discount, 15))
        .at(78, amount(a.paid(), 15))
        .at(93, amount(a.paid(), 15));
}

}  // namespace cnabgen

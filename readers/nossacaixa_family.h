// The Nossa Caixa layout family (CNAB 240): Nossa Caixa and Rural read one segment T/U
// shape, a boleto being a segment T and the segment U after it; a member differs only in
// the parameters below. The defaults are Nossa Caixa's.
#pragma once

#include <array>
#include <string_view>

#include "readers/description.h"

namespace readers {

struct NossaCaixaFamilyMember {
    std::string_view entry{};
    CodeSet headerBanks{};      // the file header's bank code at 1-3
    std::string_view bank{};    // CDBANCO
    Range inscription{19, 33};  // batch header: "INSC_NINF" when blank

    // Segment T.
    Range branch{104, 107};
    Range document{108, 117};
    Range ourNumber{47, 56};  // "NOSNUM_INV" when these positions are blank
    int ourNumberZeros = 10;  // trimmed, then completed with zeros to this width; 0: trimmed
    Range agency{18, 23};
    Range account{24, 36};
    Range nominal{80, 94};

    // Segment U.
    std::array<Range, 3> discounts{{{34, 48}, {50, 64}, {65, 79}}};
    Range paid{95, 109};
    Range otherDiscount{111, 125};
    Range otherSurcharge{126, 140};
    Range occurrenceDate{141, 148};
    Range paymentDate{149, 156};
    bool paidCheck = true;
    // IDCREDBANC "00" on every boleto; a portfolio transfer ("04") gives "10" and
    // IDNOVACART "000".
    bool creditFlags = false;
    CodeSet settled{"06", "15"};  // occurrence codes of situation "90"
};

SituationTable NossaCaixaSituationTable(CodeSet settled);

ReaderDescription NossaCaixaFamilyDescription(const NossaCaixaFamilyMember& member);

}  // namespace readers

namespace Cli_rec00205 {
const readers::ReaderDescription& Description();
void Retorno_NossaCaixa();
}  // namespace Cli_rec00205

namespace Cli_rec00213 {
const readers::ReaderDescription& Description();
void Retorno_Rural();
}  // namespace Cli_rec00213

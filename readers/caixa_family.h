// The Caixa layout family (CNAB 240): Caixa Econômica, Caixa SIGCB and Sudameris share one
// reader shape, a boleto being a segment T line and the segment U line after it; a member
// differs only in the parameters below. None of them keeps a fee holder, and none reads the
// company's bank settings (cdsEmprBanc) that the import form loads before the Caixa reader.
#pragma once

#include <string_view>

#include "readers/description.h"

namespace readers {

// The situation table of Caixa and SIGCB.
SituationTable CaixaSituationTable();

struct CaixaFamilyMember {
    std::string_view entry{};
    std::string_view bank{};       // CDBANCO and the file header's bank code at 1-3
    Range inscription{19, 33};     // batch header: "INSC_NINF" when blank
    Range ourNumber{40, 56};       // trimmed
    Range ourNumberPrefix{};       // when not blank, the our number starts here instead
    Range ourNumberCheck{40, 56};  // "NOSNUM_INV" when blank
    Range secondMark{};            // segment T: the second portfolio mark, trimmed
    Range portfolioText{};         // segment T: CDCARTEIRA, trimmed, after NOSSONUMERO
    Range agency{};                // segment T: CDAGENCIA, trimmed, after CDBANCO
    Range account{};               // segment T: CDCONTA, trimmed, after CDAGENCIA
    Range dueDate{};               // segment T: DTVENCIMENTO "ddmmyyyy", before VRNOMINAL
    Range fee{199, 213};           // segment T: checked as a discount, then kept out of it
    Range thirdDiscount{};         // segment U: a discount after 33-47 and 48-62
    Range paid{78, 92};            // segment U: VRPAGO
    // Segment U 108-122 is the notary fee (VRTXCART) of occurrence "23", else a discount;
    // false: always a discount.
    bool notaryFeeOf23 = true;
    // A transfer of portfolio "4" keeps the second character of IDCREDBANC at "0" only
    // when the second portfolio mark is "4" too.
    bool transferNeedsSecondMark = false;
    SituationTable situations = CaixaSituationTable();
};

ReaderDescription CaixaFamilyDescription(const CaixaFamilyMember& member);

}  // namespace readers

namespace Cli_rec00216 {
const readers::ReaderDescription& Description();
void Retorno_CaixaEconomica();
}  // namespace Cli_rec00216

namespace Cli_rec00231 {
const readers::ReaderDescription& Description();
void Retorno_CaixaEconomica_SIGCB();
}  // namespace Cli_rec00231

namespace Cli_rec00215 {
const readers::ReaderDescription& Description();
void Retorno_Sudameris();
}  // namespace Cli_rec00215

// The Brasil layout family (CNAB 240 with portfolios): Brasil, Santander and Banrisul read
// a boleto from its segment T and the segment U after it. Portfolio "4" is the discounted
// collection, occurrence "04" a portfolio transfer. A member differs only in the
// parameters below.
#pragma once

#include <string_view>

#include "readers/description.h"

namespace readers {

// The situation table of Brasil and Banrisul: "IDPROTESTREC" on every call.
SituationTable BrasilSituationTable();

struct BrasilFamilyMember {
    std::string_view entry{};
    std::string_view bank{};    // CDBANCO; empty: the bank code of the segment T at 1-3
    CodeSet headerBanks{};      // the file header's bank at 1-3
    Range inscription{20, 33};  // batch header, "INSC_NINF" when blank

    // Segment T.
    Range branch{106, 109};
    Range document{110, 119};
    Range ourNumber{38, 57};
    Range ourNumberCheck{38, 49};  // "NOSNUM_INV" when blank
    Range portfolio{58, 58};
    Range portfolioText{224, 225};  // CDCARTEIRA; none: the portfolio code
    Range secondMark{235, 235};     // none: the bank has no second portfolio mark
    Range agency{18, 23};
    Range account{24, 36};
    // Banrisul keeps the movement and its first reason code on the staging record.
    bool movementFields = false;
    Range dueDate{74, 81};
    Range nominal{82, 96};
    Range reason{214, 223};

    // Segment U.
    Range paid{78, 92};
    // For these occurrence codes the notary fee at notaryFee goes to VRTXCART; for any other
    // code 108-122 is one more discount.
    CodeSet notaryFeeCodes{"23"};
    Range notaryFee{199, 211};
    // A further condition of the paid-amount check (always, when not set).
    Cond paidCheckAlso{};

    SituationTable situations = BrasilSituationTable();
    Movement28 movement28 = Movement28::Skip;
    HookFn notaryLine = nullptr;  // Movement28::Hook: reads a line of movement "28"
};

ReaderDescription BrasilFamilyDescription(const BrasilFamilyMember& member);

}  // namespace readers

namespace Cli_rec00210 {
const readers::ReaderDescription& Description();
void Retorno_Brasil();
}  // namespace Cli_rec00210

namespace Cli_rec00214 {
const readers::ReaderDescription& Description();
void Retorno_Santander();
}  // namespace Cli_rec00214

namespace Cli_rec00220 {
const readers::ReaderDescription& Description();
void Retorno_Banrisul();
}  // namespace Cli_rec00220

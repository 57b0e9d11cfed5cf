// The Safra layout family (CNAB 400): Safra, Boston, Mercantil and Banestes share one
// reader shape. A member is one column of the family's tables: its positions, how it
// sorts the amounts after the nominal amount, its situation table and how it records
// reason codes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "readers/description.h"

namespace readers {

// A date and the routine that converts it ("ddmmyy").
struct DateField {
    Routine routine = Routine::DtPagamento;
    Range pos{};
};

struct SafraFamilyMember {
    std::string_view entry{};
    std::string_view bank{};  // CDBANCO and the header's bank code at 77-79
    Range ourNumber{};
    Range ourNumberCheck{};       // "NOSNUM_INV" when blank
    Range account{};              // CDCONTA trimmed; none: cleared (CDAGENCIA always is)
    DateField afterOccurrence{};  // the date read right after the occurrence code, if any
    Range nominal{153, 165};
    // The amount fields after the nominal amount, read in the order of their positions:
    // discounts added to VRDESCONTO, surcharges to VRACRESCIMO, the paid amount VRPAGO.
    std::vector<Range> discounts{};
    std::vector<Range> surcharges{};
    Range paid{254, 266};
    Range paymentDate{};  // converted whatever the situation; none: read after the occurrence
    Range reason{};       // trimmed
    HookFn readReason = nullptr;  // in place of `reason`: a reason text no single range holds
    std::vector<SituationRow> situations;   // the codes no row lists keep "10"
    ReasonRule reasons{};                   // recorded for situation "01"
    std::optional<ReasonRule> reasonsOf99;  // in place of `reasons` for the occurrence "99"
};

ReaderDescription SafraFamilyDescription(const SafraFamilyMember& member);

}  // namespace readers

namespace Cli_rec00207 {
const readers::ReaderDescription& Description();
void Retorno_Safra();
}  // namespace Cli_rec00207

namespace Cli_rec00209 {
const readers::ReaderDescription& Description();
void Retorno_Boston();
}  // namespace Cli_rec00209

namespace Cli_rec00211 {
const readers::ReaderDescription& Description();
void Retorno_Mercantil();
}  // namespace Cli_rec00211

namespace Cli_rec00212 {
const readers::ReaderDescription& Description();
void Retorno_Banestes();
}  // namespace Cli_rec00212

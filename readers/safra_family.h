// The Safra layout family (CNAB 400): Safra, Boston, Mercantil and Banestes share one
// reader shape. A member is one column of the family's tables: its positions, how it
// sorts the amounts after the nominal amount, its situation table and how it records
// reason codes.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "readers/description.h"

namespace readers {

// What a member makes of one amount field after the nominal amount.
enum class AmountUse : unsigned char {
    None,       // not read
    Discount,   // added to VRDESCONTO
    Surcharge,  // added to VRACRESCIMO
    Paid        // VRPAGO
};

// The amount fields a member sorts, 13 characters each, in the order they are read.
inline constexpr std::array<Range, 9> kSafraAmountFields{{
    {176, 188},
    {189, 201},
    {202, 214},
    {215, 227},
    {228, 240},
    {241, 253},
    {254, 266},
    {267, 279},
    {280, 292},
}};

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
    std::array<AmountUse, kSafraAmountFields.size()> amounts{};  // one per kSafraAmountFields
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

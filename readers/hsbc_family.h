// The HSBC layout family (CNAB 240): HSBC and SICOOB read the segment layout with the same
// file header checks and the same segment T shape; a member differs in the parameters
// below and brings its own batch header, segment U and situation table.
#pragma once

#include <string_view>
#include <vector>

#include "readers/description.h"

namespace readers {

struct HsbcFamilyMember {
    std::string_view entry{};
    std::string_view bank{};  // CDBANCO and the file header's bank code at 1-3
    // The file's agency and account in the file header, trimmed into the header's own
    // record (never into a boleto a later file header finds current); none: not read.
    Range headerAgency{};
    Range headerAccount{};
    std::vector<Step> batchHeader{};
    // Segment T.
    Range ourNumber{};  // as read; "NOSNUM_INV" when blank
    Range agency{};     // trimmed; none: not read
    Range account{};
    Range fee{};  // the collection fee, carried into the paid amount; none: no fee
    std::vector<Step> segmentU{};
    Movement28 movement28 = Movement28::Read;
    SituationTable situations{};
    double* feeHolder = nullptr;  // the unit's doVrDesconto
};

ReaderDescription HsbcFamilyDescription(const HsbcFamilyMember& member);

}  // namespace readers

namespace Cli_rec00206 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_HSBC();
}  // namespace Cli_rec00206

namespace Cli_rec00219 {
const readers::ReaderDescription& Description();
void Retorno_SICOOB_CONV();
}  // namespace Cli_rec00219

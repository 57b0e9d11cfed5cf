// The Bradesco layout family (CNAB 400): Bradesco, bcoBRR and Alfa share one reader
// shape, with a reason field of five 2-character codes that the situation routine also
// looks at; a member differs only in the parameters below.
#pragma once

#include <string_view>

#include "readers/description.h"

namespace readers {

struct BradescoFamilyMember {
    std::string_view entry{};
    std::string_view bank{};  // CDBANCO; the header checks the chosen bank instead
    bool inscriptionChecks = true;
    // Reason pairs that keep a scheduled code scheduled; any other pair rejects it.
    CodeSet scheduledPairs{"00", "67", "76"};
    double* feeHolder = nullptr;  // the unit's doVrDesconto
};

ReaderDescription BradescoFamilyDescription(const BradescoFamilyMember& member);

}  // namespace readers

namespace Cli_rec00204 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Bradesco(bool boCobranca);
}  // namespace Cli_rec00204

namespace Cli_rec00230 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_bcoBRR(bool boCobranca);
}  // namespace Cli_rec00230

namespace Cli_rec00225 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_bcoBRR(bool boCobranca);
}  // namespace Cli_rec00225

namespace Cli_rec00223 {
extern double doVrDesconto;
const readers::ReaderDescription& Description();
void Retorno_Alfa();
}  // namespace Cli_rec00223

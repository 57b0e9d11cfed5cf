// Sofisa (bank "637"): Itaú's positions with a situation table of its own, 176-188 always
// a fee, the fee holder cleared at the carry, no "DT_INV" test, one reason range for every
// code and two 4-character reason codes for "24"/"25".
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00217 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::ItauFamilyDescription({
        .entry = "Retorno_Sofisa",
        .bank = "637",
        .notaryFee = {},
        .holderResetAtCarry = true,
        .dtInvTest = false,
        .reason2425 = {},
        // "24" and "25" are not listed, so they never reach the reason recording as rejections.
        .situations = {{
            {{"05", "09"}, "00"},
            {{"02", "14"}, "20", readers::Protest::No},
            {{"19", "23"}, "20", readers::Protest::Yes},
            {{"03", "15", "16"}, "01"},
            {{"06", "08", "10"}, "90"},
        }},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Sofisa() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00217

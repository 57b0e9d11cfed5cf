// Alfa (bank "025"): no inscription checks, a reason 76 rejects a scheduled code, and
// always the Cobrança reading.
#include "readers/bradesco_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00223 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::BradescoFamilyDescription({
        .entry = "Retorno_Alfa",
        .bank = "025",
        .inscriptionChecks = false,
        .scheduledPairs = {"00", "67"},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Alfa() {
    readers::ReadReturn(readers::ImportForm(), Description(), /*cobranca=*/true);
}

}  // namespace Cli_rec00223

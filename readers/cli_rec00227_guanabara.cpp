// Guanabara (bank "612"): Itaú's layout without the "DT_INV" test, one reason range for
// every code and two 4-character reason codes for "24"/"25".
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00227 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::ItauFamilyDescription({
        .entry = "Retorno_Guanabara",
        .bank = "612",
        .dtInvTest = false,
        .reason2425 = {},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Guanabara() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00227

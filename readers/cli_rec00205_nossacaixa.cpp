// Nossa Caixa (bank "151"): the family's full layout.
#include "readers/engine.h"
#include "readers/nossacaixa_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00205 {

const readers::ReaderDescription& Description() {
    // The codes accepted in the file header and the bank's own code are separate parameters,
    // because a member may accept several; here they coincide.
    static const readers::ReaderDescription d = readers::NossaCaixaFamilyDescription({
        .entry = "Retorno_NossaCaixa",
        .headerBanks = {"151"},
        .bank = "151",
    });
    return d;
}

void Retorno_NossaCaixa() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00205

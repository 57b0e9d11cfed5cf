// Bradesco (bank "237"): the family's full layout.
#include "readers/bradesco_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00204 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::BradescoFamilyDescription({
        .entry = "Retorno_Bradesco",
        .bank = "237",
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Bradesco(bool boCobranca) {
    // The flag travels beside the description and not inside it, so the one cached description
    // serves calls with either value.
    readers::ReadReturn(readers::ImportForm(), Description(), boCobranca);
}

}  // namespace Cli_rec00204

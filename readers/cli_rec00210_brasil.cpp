// Brasil (bank "001"): the family's full layout.
#include "readers/brasil_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00210 {

const readers::ReaderDescription& Description() {
    // Built on the first call and shared by later ones, so the returned reference stays valid and
    // the layout is fixed from then on.
    static const readers::ReaderDescription d = readers::BrasilFamilyDescription({
        .entry = "Retorno_Brasil",
        .bank = "001",
        .headerBanks = {"001"},
    });
    return d;
}

void Retorno_Brasil() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00210

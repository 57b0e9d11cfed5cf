// Itaú (bank "341"): the family's full layout.
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00203 {

// The static description holds this variable's address, so it sits at namespace scope to live as
// long, and its value persists from one run to the next.
double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::ItauFamilyDescription({
        .entry = "Retorno_Itau",
        .bank = "341",
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Itau() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00203

// Caixa Econômica (bank "104"): the family's full layout. The import form loads the
// company's bank settings before this reader runs; the reader does not look at them.
#include "readers/caixa_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00216 {

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::CaixaFamilyDescription({
        .entry = "Retorno_CaixaEconomica",
        .bank = "104",
    });
    return d;
}

void Retorno_CaixaEconomica() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00216

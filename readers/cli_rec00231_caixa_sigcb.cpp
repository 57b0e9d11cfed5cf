// Caixa SIGCB (bank "104", exported only: the import form reads "104" with the Caixa
// reader): our number at 42-56 and the paid amount at 93-107.
#include "readers/caixa_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00231 {

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::CaixaFamilyDescription({
        .entry = "Retorno_CaixaEconomica_SIGCB",
        .bank = "104",
        .ourNumber = {42, 56},
        .ourNumberCheck = {42, 56},
        .paid = {93, 107},
    });
    return d;
}

void Retorno_CaixaEconomica_SIGCB() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00231

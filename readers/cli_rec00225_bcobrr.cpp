// bcoBRR (bank "394"), the unit that is exported only: the same reader as Cli_rec00230
// with a fee holder of its own.
#include "readers/bradesco_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00225 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = [] {
        readers::ReaderDescription own = Cli_rec00230::Description();
        own.feeHolder = &doVrDesconto;
        return own;
    }();
    return d;
}

void Retorno_bcoBRR(bool boCobranca) {
    readers::ReadReturn(readers::ImportForm(), Description(), boCobranca);
}

}  // namespace Cli_rec00225

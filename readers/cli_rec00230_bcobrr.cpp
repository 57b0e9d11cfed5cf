// bcoBRR (bank "394"), the unit the import form selects: a reason 76 rejects a
// scheduled code.
#include "readers/bradesco_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00230 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::BradescoFamilyDescription({
        .entry = "Retorno_bcoBRR",
        .bank = "394",
        .scheduledPairs = {"00", "67"},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_bcoBRR(bool boCobranca) {
    readers::ReadReturn(readers::ImportForm(), Description(), boCobranca);
}

}  // namespace Cli_rec00230

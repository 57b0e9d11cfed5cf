// Industrial (bank "604"): branch and document without the fallback, our number at
// 95-107 without a test, the payment date at 111-116.
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00228 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::ItauFamilyDescription({
        .entry = "Retorno_Industrial",
        .bank = "604",
        .branchFallback = false,
        .ourNumber = {95, 107},
        .ourNumberCheck = {},
        .paymentDate = {111, 116},
        .dtInvTest = false,
        .reason2425 = {},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Industrial() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00228

// Nordeste (bank "004"): our number at 63-70 tested at 117-126 after the occurrence
// date, the payment date at 147-152 right after that test, the reason text at 280-287.
#include "readers/engine.h"
#include "readers/itau_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00233 {

double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::ItauFamilyDescription({
        .entry = "Retorno_Nordeste",
        .bank = "004",
        .ourNumber = {63, 70},
        .ourNumberCheck = {117, 126},
        .earlyPaymentDate = true,
        .paymentDate = {147, 152},
        .dtInvTest = true,
        .reason = {280, 287},
        .reason2425 = {},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Nordeste() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00233

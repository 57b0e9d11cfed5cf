// Rural (bank codes "453" and "749", one reader): its own positions, the credit flags
// and the portfolio transfer, no paid-amount check, and "17" rather than "15" settles.
#include "readers/engine.h"
#include "readers/nossacaixa_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00213 {

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::NossaCaixaFamilyDescription({
        .entry = "Retorno_Rural",
        .headerBanks = {"453", "749"},
        .bank = "453",  // files of "749" too
        .inscription = {20, 33},
        .branch = {106, 109},
        .document = {110, 119},
        .ourNumber = {38, 57},
        .ourNumberZeros = 0,
        .agency = {55, 59},
        .account = {60, 71},
        .nominal = {82, 96},
        .discounts = {{{33, 47}, {48, 62}, {63, 77}}},
        .paid = {93, 107},
        .otherDiscount = {108, 122},
        .otherSurcharge = {123, 137},
        .occurrenceDate = {138, 145},
        .paymentDate = {146, 153},
        .paidCheck = false,
        .creditFlags = true,
        .settled = {"06", "17"},
    });
    return d;
}

void Retorno_Rural() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00213

// Brickel (bank "092"): no inscription and no bank checks, our number 63-70, the payment
// date at 386-391, reason codes recorded 8 characters wide, the family's situation table.
#include "readers/daycoval_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00226 {

// Kept like every unit of the family; Brickel carries no fee.
double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    using enum readers::DaycovalAmount::Kind;
    static const readers::ReaderDescription d = readers::DaycovalFamilyDescription({
        .entry = "Retorno_Brickel",
        .bank = "092",
        .bankCheck = false,
        .inscriptionChecks = false,
        .branch = {38, 41},
        .document = {42, 51},
        .ourNumber = {63, 70},
        .dueDate = {147, 152},
        .nominal = {153, 165},
        .paid = {254, 266},
        .reason = {378, 385},
        .amounts = {{Surcharge, {267, 279}}, {Discount, {228, 240}}, {Discount, {241, 253}}},
        .paymentDate = {386, 391},
        .reasonGroups = 4,
        .reasonWidth = 8,
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Brickel() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00226

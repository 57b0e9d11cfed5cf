// Fomento (bank "999"): our number 63-79, agency and account, discounts before two
// surcharges, the payment date at 296-301.
#include "readers/daycoval_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00232 {

// Kept like every unit of the family; Fomento carries no fee.
double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    using enum readers::DaycovalAmount::Kind;
    static const readers::ReaderDescription d = readers::DaycovalFamilyDescription({
        .entry = "Retorno_Fomento",
        .bank = "999",
        .bankCheck = true,
        .inscriptionChecks = true,
        .branch = {38, 41},
        .document = {42, 51},
        .ourNumber = {63, 79},
        .agency = {25, 29},
        .account = {30, 36},
        .dueDate = {147, 152},
        .nominal = {153, 165},
        .paid = {254, 266},
        .reason = {378, 385},
        .amounts = {{Discount, {228, 240}},
                    {Discount, {241, 253}},
                    {Surcharge, {267, 279}},
                    {Surcharge, {280, 292}}},
        .paymentDate = {296, 301},
        .reasonGroups = 4,
        .reasonWidth = 4,
        .notScheduled = {"05"},
        .scheduled = {"02", "14", "41"},
        .protest = {"23"},
        .rejected = {"03", "24", "27", "39"},
        .settled = {"36", "37"},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Fomento() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00232

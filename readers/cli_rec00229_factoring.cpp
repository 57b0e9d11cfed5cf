// Factoring (selected by "888", CDBANCO "707"): no inscription and no bank checks, a layout
// of its own positions, two reason codes at 302-305, the family's situation table.
#include "readers/daycoval_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00229 {

// Kept like every unit of the family; Factoring carries no fee.
double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    using enum readers::DaycovalAmount::Kind;
    static const readers::ReaderDescription d = readers::DaycovalFamilyDescription({
        .entry = "Retorno_Factoring",
        .bank = "707",
        .bankCheck = false,
        .inscriptionChecks = false,
        .branch = {31, 34},
        .document = {35, 44},
        .ourNumber = {63, 72},
        .dueDate = {120, 125},
        .nominal = {126, 138},
        .paid = {253, 265},
        .reason = {302, 305},
        .amounts = {{Surcharge, {266, 278}}, {Discount, {227, 239}}, {Discount, {240, 252}}},
        .paymentDate = {279, 284},
        .reasonGroups = 2,
        .reasonWidth = 4,
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Factoring() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00229

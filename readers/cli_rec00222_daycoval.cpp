// Daycoval (bank "707"): our number 63-73 trimmed, 176-188 a fee carried into the paid
// amount (a notary fee for "23"), the payment date at the occurrence date's positions.
#include "readers/daycoval_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00222 {

// The description keeps this variable's address, not its value, so the carry steps of
// Retorno_Daycoval work on it directly while a file is read.
double doVrDesconto = 0;

const readers::ReaderDescription& Description() {
    using enum readers::DaycovalAmount::Kind;
    // Built on the first call and shared afterwards. The rejected and settled lists replace the
    // family's defaults whole, so "15" gives "01" here and "32", in neither list, falls to "10".
    // CarriedFee must stay the first amount: the carry takes what VRDESCONTO holds at that point,
    // and after the discounts it would take those too.
    static const readers::ReaderDescription d = readers::DaycovalFamilyDescription({
        .entry = "Retorno_Daycoval",
        .bank = "707",
        .bankCheck = true,
        .inscriptionChecks = true,
        .branch = {38, 41},
        .document = {42, 51},
        .ourNumber = {63, 73},
        .ourNumberTreat = readers::Treat::Trim,
        .dueDate = {147, 152},
        .nominal = {153, 165},
        .paid = {254, 266},
        .reason = {378, 385},
        .amounts = {{CarriedFee, {176, 188}},
                    {Surcharge, {267, 279}},
                    {Discount, {215, 227}},
                    {Discount, {228, 240}},
                    {Discount, {241, 253}}},
        .notaryFee = {"23"},
        .paymentDate = {111, 116},
        .reasonGroups = 4,
        .reasonWidth = 4,
        .rejected = {"03", "15", "16"},
        .settled = {"06", "08"},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_Daycoval() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00222

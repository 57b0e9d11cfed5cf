// Sudameris (bank "347"): agency, account, portfolio text and due date from the segment
// T, no fee there; every amount of segment U 108-122 a discount; a transfer out of
// portfolio "4" looks at the second portfolio mark too; a situation table of its own.
#include "readers/caixa_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00215 {

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::CaixaFamilyDescription({
        .entry = "Retorno_Sudameris",
        .bank = "347",
        .inscription = {20, 33},
        .ourNumber = {51, 57},
        .ourNumberPrefix = {45, 50},
        .ourNumberCheck = {41, 53},
        .secondMark = {235, 235},
        .portfolioText = {224, 225},
        .agency = {18, 23},
        .account = {24, 36},
        .dueDate = {70, 77},
        .fee = {},
        .thirdDiscount = {63, 77},
        .paid = {93, 107},
        .notaryFeeOf23 = false,
        .transferNeedsSecondMark = true,
        .situations = {{
            {{"09"}, "00"},
            {{"02"}, "20", readers::Protest::No},
            {{"23"}, "20", readers::Protest::Yes},
            {{"03", "26", "30"}, "01"},
            {{"06", "17"}, "90"},
        }},
    });
    return d;
}

void Retorno_Sudameris() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00215

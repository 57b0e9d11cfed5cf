// Santander (banks "353", "008" and "033"): its own positions, CDBANCO from the segment T,
// no second portfolio mark, and a situation table of its own. The file header accepts
// "033" and "353" only, so a file of bank "008" reports "BANCO_INV".
#include "readers/brasil_family.h"
#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00214 {

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = readers::BrasilFamilyDescription({
        .entry = "Retorno_Santander",
        .bank = {},
        .headerBanks = {"033", "353"},
        .inscription = {19, 33},
        .branch = {101, 104},
        .document = {105, 114},
        .ourNumber = {41, 53},
        .ourNumberCheck = {41, 53},
        .portfolio = {54, 54},
        .portfolioText = {},
        .secondMark = {},
        .agency = {18, 22},
        .account = {23, 32},
        .dueDate = {70, 77},
        .nominal = {78, 92},
        .reason = {209, 218},
        .paid = {93, 107},
        .notaryFeeCodes = {"23"},
        .notaryFee = {108, 122},
        // Only the scheduled codes write IDPROTESTREC; "25" is no settlement here.
        .situations = {{
            {{"09"}, "00"},
            {{"02"}, "20", readers::Protest::No},
            {{"19", "23"}, "20", readers::Protest::Yes},
            {{"03", "26", "30"}, "01"},
            {{"06", "17"}, "90"},
        }},
    });
    return d;
}

void Retorno_Santander() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00214

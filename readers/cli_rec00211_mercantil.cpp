// Mercantil (bank "389"): our number 67-77, no date after the occurrence code, most amount
// fields are surcharges, and reason codes of 2 characters up to the first blank one.
#include "readers/engine.h"
#include "readers/reader_entry.h"
#include "readers/safra_family.h"

namespace Cli_rec00211 {

using namespace readers;

const ReaderDescription& Description() {
    static const ReaderDescription d = SafraFamilyDescription({
        .entry = "Retorno_Mercantil",
        .bank = "389",
        .ourNumber = {67, 77},
        .ourNumberCheck = {67, 77},
        .nominal = {153, 165},
        .discounts = {{215, 227}, {228, 240}, {241, 253}},
        .surcharges = {{176, 188}, {189, 201}, {202, 214}, {267, 279}, {280, 292}},
        .paymentDate = {296, 301},
        .reason = {378, 387},
        .situations =
            {
                {{"09", "10"}, "00"},
                {{"02"}, "20"},
                {{"03"}, "01"},
                {{"06", "15"}, "90"},
            },
        .reasons = {.groupLength = 2,
                    .width = 2,
                    .padTo = 2,
                    .occurrenceInFront = false,
                    .stopAtBlank = true},
    });
    return d;
}

void Retorno_Mercantil() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00211

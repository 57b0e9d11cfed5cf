// Safra (bank "422"): the family's full layout; the only member that reads the occurrence
// date and writes the protest indicator.
#include "readers/engine.h"
#include "readers/reader_entry.h"
#include "readers/safra_family.h"

namespace Cli_rec00207 {

using namespace readers;

const ReaderDescription& Description() {
    static const ReaderDescription d = SafraFamilyDescription({
        .entry = "Retorno_Safra",
        .bank = "422",
        .ourNumber = {63, 71},
        .ourNumberCheck = {63, 71},
        .afterOccurrence = {Routine::DtOcorrencia, {111, 116}},
        .nominal = {153, 165},
        .discounts = {{176, 188}, {189, 201}, {215, 227}, {228, 240}, {241, 253}},
        .surcharges = {{267, 279}, {280, 292}},
        .paymentDate = {296, 301},
        .reason = {105, 107},
        .situations =
            {
                {{"05", "09"}, "00"},
                {{"02", "14"}, "20", Protest::No},
                {{"19", "23"}, "20", Protest::Yes},
                {{"03"}, "01"},
                {{"06", "15"}, "90"},
            },
        // One code of up to 3 characters, alone.
        .reasons = {.groupLength = 3,
                    .groupCount = 1,
                    .width = 3,
                    .padTo = 3,
                    .occurrenceInFront = false,
                    .testChars = 0},
    });
    return d;
}

void Retorno_Safra() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00207

// SICOOB CNAB 240 (bank "756"): the file header gives the agency and account, batch
// headers are not read, movement "28" lines are skipped, and the segment U carries the
// dates.
#include "readers/engine.h"
#include "readers/hsbc_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00219 {

using namespace readers;

const ReaderDescription& Description() {
    static const ReaderDescription d = HsbcFamilyDescription({
        .entry = "Retorno_SICOOB_CONV",
        .bank = "756",
        .headerAgency = {53, 57},
        .headerAccount = {59, 70},
        .ourNumber = {41, 47},
        .segmentU =
            {
                Convert(Routine::VrAcrescimo, {18, 32}),
                Convert(Routine::VrDesconto, {33, 47}),
                Convert(Routine::VrDesconto, {48, 62}),
                // The second paid amount replaces the first.
                Convert(Routine::VrPagamento, {63, 77}),
                Convert(Routine::VrPagamento, {78, 92}),
                Convert(Routine::VrAcrescimo, {108, 122}),
                Convert(Routine::VrAcrescimo, {123, 137}),
                Convert(Routine::DtOcorrencia, {138, 145}, "ddmmyyyy"),
                Convert(Routine::DtPagamento, {146, 153}, "ddmmyyyy").If(Situation({"90"})),
                SetSituation(),
                PaidCheck().If(Situation({"90"})),
                RecordReasons(
                    {.groupLength = 2, .groupCount = 5, .width = 4, .padTo = 4, .skip00 = true})
                    .If(Situation({"01"})),
            },
        .movement28 = Movement28::Skip,
        .situations = {{
            {{"09"}, "00"},
            {{"02", "14"}, "20", Protest::No},
            {{"19", "23"}, "20", Protest::Yes},
            {{"03", "26"}, "01"},
            {{"06", "17"}, "90"},
        }},
    });
    return d;
}

void Retorno_SICOOB_CONV() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00219

// HSBC (bank "399"): the collection fee of the segment T is carried into the paid amount
// of its segment U, and the batch header's credit date is the payment date of the
// batch's settled boletos.
#include "readers/engine.h"
#include "readers/hsbc_family.h"
#include "readers/reader_entry.h"

namespace Cli_rec00206 {

using namespace readers;

double doVrDesconto = 0;

namespace {

constexpr CodeSet kNotaryFee{"28", "23"};

}  // namespace

const ReaderDescription& Description() {
    static const ReaderDescription d = HsbcFamilyDescription({
        .entry = "Retorno_HSBC",
        .bank = "399",
        .batchHeader =
            {
                // The credit date belongs to the settled boletos of this batch alone; the
                // record current at the batch header is the previous batch's last boleto.
                Read(Work::Batch, {200, 207}),
                BlankCheck({18, 18}, "INSCEMPR_NINF"),
                BlankCheck({20, 33}, "INSC_NINF"),
            },
        .ourNumber = {38, 48},
        .agency = {18, 23},
        .account = {24, 36},
        .fee = {199, 213},
        .segmentU =
            {
                Convert(Routine::VrDesconto, {18, 32}),
                Convert(Routine::VrDesconto, {33, 47}),
                Convert(Routine::VrDesconto, {48, 62}),
                Convert(Routine::VrPagamento, {93, 107}),
                FeeCarrySecond(),
                Convert(Routine::VrTaxaCart, {108, 122}).If(OccIn(kNotaryFee)),
                Convert(Routine::VrAcrescimo, {108, 122}).If(!OccIn(kNotaryFee)),
                Convert(Routine::VrAcrescimo, {123, 137}),
                SetSituation(),
                // A settled boleto was paid on its batch's credit date.
                ConvertWork(Routine::DtPagamento, Work::Batch, "ddmmyyyy").If(Situation({"90"})),
                PaidCheck().If(Situation({"90"})),
                RecordReasons({.groupLength = 2, .groupCount = 5, .width = 6, .padTo = 6})
                    .If(Situation({"01"})),
            },
        .movement28 = Movement28::Read,
        .situations = {{
            {{"09"}, "00"},
            {{"14", "25"}, "20"},
            {{"03", "26", "30"}, "01"},
            {{"06", "17"}, "90"},
        }},
        .feeHolder = &doVrDesconto,
    });
    return d;
}

void Retorno_HSBC() {
    ReadReturn(ImportForm(), Description());
}

}  // namespace Cli_rec00206

// SICREDI (bank "748"): reads only detail records of type "A" at 14, has no branch,
// agency, account or inscription checks, takes the fee out of the discount into the
// paid amount without rounding, and dates the payment "yyyymmdd".
#include "readers/cli_rec00221_sicredi.h"

#include "readers/engine.h"
#include "readers/reader_entry.h"

namespace Cli_rec00221 {

double doVrDesconto = 0;

namespace {

using namespace readers;

constexpr CodeSet kCodes2425{"24", "25"};

// Rules in order, a later one overriding; the occurrence codes of the rules are apart.
// The protest indicator is written for the scheduled codes only, whatever the reasons.
SituationTable SicrediSituations() {
    SituationTable t;
    t.rows = {
        {{"09", "10"}, "00", Protest::Untouched, {PairRule::AnyPairIn, {"14"}, "01"}},
        {{"02", "14"}, "20", Protest::No, {PairRule::AnyPairNotIn, {"00", "67"}, "01"}},
        {{"19", "23"}, "20", Protest::Yes, {PairRule::AnyPairNotIn, {"00", "67"}, "01"}},
        {{"03", "24", "27", "32"}, "01"},
        {{"06", "15", "17"}, "90"},
    };
    t.otherwise = "10";
    return t;
}

ReaderDescription SicrediDescription() {
    ReaderDescription d;
    d.entry = "Retorno_SICREDI";
    d.family = Family::Cnab400;
    d.acceptedTypes = "19";
    d.feeHolder = &doVrDesconto;
    d.situation = SicrediSituations();
    d.header = {
        ReturnFileCheck({2, 2}, "2"),
        BankCheck({77, 79}, {"748"}),
    };
    d.detail = {
        StopRecord().If(!PosIs({14, 14}, {"A"})),
        Read(Work::Document, {117, 126}),
        Read(Work::OurNumber, {48, 62}),
        BlankCheck({48, 62}, "NOSNUM_INV"),
        Identify(Identification::DocumentOrOurNumber),
        SetLiteral(Ret::BOLETO, "BOLETO"),
        SetLineNumber(),
        Set(Ret::NRLANBOLREC, Work::Document),
        Set(Ret::NOSSONUMERO, Work::OurNumber),
        SetLiteral(Ret::CDBANCO, "748"),
        ZeroAmounts(),
        ReadOccurrence({109, 110}),
        Convert(Routine::DtOcorrencia, {111, 116}, "ddmmyy"),
        Convert(Routine::VrNominal, {153, 165}),
        Convert(Routine::VrDesconto, {176, 188}),
        FeeCarryFirst(/*resetHolder=*/true, /*roundAmount=*/false),
        Convert(Routine::VrDesconto, {228, 240}),
        Convert(Routine::VrDesconto, {241, 253}),
        Convert(Routine::VrPagamento, {254, 266}),
        FeeCarrySecond(/*roundAmount=*/false),
        Convert(Routine::VrAcrescimo, {267, 279}),
        // The detail record's reason codes.
        Read(Work::Reason, {319, 328}, Treat::Trim),
        PaymentDate({329, 336}, "yyyymmdd", /*dtInvTest=*/false),
        SetSituation(),
        PaidCheck().If(Situation({"90"})),
        RecordReasons({.groupLength = 2, .groupCount = 4, .width = 6, .padTo = 6})
            .If(!OccIn(kCodes2425))
            .If(Situation({"01"})),
        RecordReasons({.groupLength = 4, .groupCount = 2, .width = 6, .padTo = 6})
            .If(OccIn(kCodes2425))
            .If(Situation({"01"})),
    };
    return d;
}

}  // namespace

const readers::ReaderDescription& Description() {
    static const readers::ReaderDescription d = SicrediDescription();
    return d;
}

void Retorno_SICREDI() {
    readers::ReadReturn(readers::ImportForm(), Description());
}

}  // namespace Cli_rec00221

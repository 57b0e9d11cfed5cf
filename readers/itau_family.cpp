/*
 * Builds the ordered step list of a CNAB 400 reader from one member's parameters. The header steps
 * test the file; the detail steps first pick up the values that identify the boleto, then the
 * amounts, the reason text and the situation. The order carries meaning: conditions on the
 * occurrence code need the read at 109-110 before them, and conditions on the situation need
 * SetSituation.
 */
#include "readers/itau_family.h"

#include "readers/boleto_keys.h"

namespace readers {
namespace {

constexpr CodeSet kCodes2425{"24", "25"};

// Four 2-character reason codes after the occurrence code, 6 characters wide.
constexpr ReasonRule kPairs{.groupLength = 2, .groupCount = 4, .width = 6, .padTo = 6};

}  // namespace

// Codes no row lists, such as "07", get "10". "24" and "25" sit in the "01" row, which is what
// lets the reason step made for them in the detail list apply.
SituationTable ItauSituationTable() {
    SituationTable t;
    t.rows = {
        {{"02", "14", "34", "35"}, "20", Protest::No},
        {{"19", "23"}, "20", Protest::Conditional},
        {{"05", "09"}, "00"},
        {{"03", "15", "16", "17", "24", "25"}, "01"},
        {{"06", "08", "32"}, "90"},
    };
    t.otherwise = "10";
    return t;
}

ReaderDescription ItauFamilyDescription(const ItauFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "19";
    d.feeHolder = m.feeHolder;
    d.situation = m.situations;
    d.header = {
        ReturnFileCheck({2, 2}, "2"),
        BankCheck({77, 79}, {m.bank}),
    };

    // This step and the payment date are built once up here because their place in the list
    // depends on earlyPaymentDate.
    const Step ourNumberCheck = BlankCheck(m.ourNumberCheck, "NOSNUM_INV");
    const Step paymentDate = PaymentDate(m.paymentDate, "ddmmyy", m.dtInvTest);
    auto& s = d.detail;
    s.push_back(BlankCheck({2, 3}, "INSCEMPR_NINF"));
    s.push_back(BlankCheck({4, 17}, "INSC_NINF"));
    s.push_back(Read(Work::Branch, {38, 41}));
    if (m.branchFallback) {
        // All three conditions look at positions 38-41 of the line, so the branch and the document
        // come from the same side: 49-52 with 53-62, or 38-41 with 42-51.
        s.push_back(Read(Work::Branch, {49, 52}).If(PosBlank({38, 41})));
        s.push_back(Read(Work::Document, {53, 62}).If(PosBlank({38, 41})));
        s.push_back(Read(Work::Document, {42, 51}).If(!PosBlank({38, 41})));
    } else {
        s.push_back(Read(Work::Document, {42, 51}));
    }
    s.push_back(Read(Work::OurNumber, m.ourNumber));
    s.push_back(Identify());
    AppendBoletoKeys(s);
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    s.push_back(SetFromLine(Ret::CDAGENCIA, {18, 21}, Treat::Trim));
    s.push_back(SetFromLine(Ret::CDCONTA, {24, 29}, Treat::Trim));
    // The flag is the inverse of the one given to FeeCarryFirst below, so the fee holder is reset
    // at one of the two places and not at both.
    s.push_back(ZeroAmounts(/*andFeeHolder=*/!m.holderResetAtCarry));
    if (!m.ourNumberCheck.None() && !m.earlyPaymentDate) s.push_back(ourNumberCheck);
    s.push_back(ReadOccurrence({109, 110}));
    s.push_back(Convert(Routine::DtOcorrencia, {111, 116}, "ddmmyy"));
    if (m.earlyPaymentDate) {
        if (!m.ourNumberCheck.None()) s.push_back(ourNumberCheck);
        s.push_back(paymentDate);
    }
    s.push_back(Convert(Routine::VrNominal, {153, 165}));
    if (!m.notaryFee.Empty()) {
        s.push_back(Convert(Routine::VrTaxaCart, {176, 188}).If(OccIn(m.notaryFee)));
        s.push_back(Convert(Routine::VrDesconto, {176, 188}).If(!OccIn(m.notaryFee)));
    } else {
        s.push_back(Convert(Routine::VrDesconto, {176, 188}));
    }
    s.push_back(FeeCarryFirst(/*resetHolder=*/m.holderResetAtCarry));
    s.push_back(Convert(Routine::VrDesconto, {215, 227}));
    s.push_back(Convert(Routine::VrDesconto, {228, 240}));
    s.push_back(Convert(Routine::VrDesconto, {241, 253}));
    s.push_back(Convert(Routine::VrPagamento, {254, 266}));
    s.push_back(FeeCarrySecond());
    s.push_back(Convert(Routine::VrAcrescimo, {267, 279}));
    if (!m.earlyPaymentDate) s.push_back(paymentDate);
    if (!m.reason2425.None()) {
        s.push_back(Read(Work::Reason, m.reason2425, Treat::Trim).If(OccIn(kCodes2425)));
        s.push_back(Read(Work::Reason, m.reason, Treat::Trim).If(!OccIn(kCodes2425)));
    } else {
        s.push_back(Read(Work::Reason, m.reason, Treat::Trim));
    }
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    s.push_back(RecordReasons(kPairs).If(!OccIn(kCodes2425)).If(Situation({"01"})));
    // A code takes 4 characters: 302-305 holds one, while the default 378-385 has 8 characters and
    // so holds two.
    const ReasonRule codes2425{
        .groupLength = 4, .groupCount = m.reason2425.None() ? 2 : 1, .width = 6, .padTo = 6};
    s.push_back(RecordReasons(codes2425).If(OccIn(kCodes2425)).If(Situation({"01"})));
    return d;
}

}  // namespace readers

/*
 * Turns a member's column values into the steps and situation table that the common reader
 * interprets; no line is read here. DaycovalFamilyDescription lays down the shared order, calling
 * Situations once and AddAmount for each listed amount. Steps hand values on through working
 * values and amount fields, so a step that uses one must be pushed after the step that fills it.
 */
#include "readers/daycoval_family.h"

#include "readers/boleto_keys.h"

namespace readers {
namespace {

// The first row naming a code decides, so a code listed as both rejected and settled gives "01".
SituationTable Situations(const DaycovalFamilyMember& m) {
    SituationTable t;
    t.rows = {
        {m.notScheduled, "00"},
        {m.scheduled, "20", Protest::No},
        {m.protest, "20", Protest::Conditional},
        {m.rejected, "01"},
        {m.settled, "90"},
    };
    t.otherwise = "10";
    return t;
}

void AddAmount(std::vector<Step>& s, const DaycovalFamilyMember& m, const DaycovalAmount& a) {
    switch (a.kind) {
        case DaycovalAmount::CarriedFee:
            if (m.notaryFee.Empty()) {
                s.push_back(Convert(Routine::VrDesconto, a.pos));
            } else {
                // The two conditions are opposites, so a record converts the amount once, to
                // VRTXCART or to VRDESCONTO.
                s.push_back(Convert(Routine::VrTaxaCart, a.pos).If(OccIn(m.notaryFee)));
                s.push_back(Convert(Routine::VrDesconto, a.pos).If(!OccIn(m.notaryFee)));
            }
            // The paid amount is already read: both halves of the carry run here.
            s.push_back(FeeCarryFirst(/*resetHolder=*/true));
            // A paid amount of 100.00 with a fee of 2.50 becomes 102.50; a paid amount of 0 stays
            // 0.
            s.push_back(FeeCarrySecond());
            break;
        case DaycovalAmount::Surcharge:
            s.push_back(Convert(Routine::VrAcrescimo, a.pos));
            break;
        case DaycovalAmount::Discount:
            s.push_back(Convert(Routine::VrDesconto, a.pos));
            break;
    }
}

}  // namespace

// The description keeps views of the member's entry and bank texts, so these must outlive it, as
// literals do.
ReaderDescription DaycovalFamilyDescription(const DaycovalFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "019";
    d.feeHolder = m.feeHolder;
    d.situation = Situations(m);
    d.header.push_back(ReturnFileCheck({2, 2}, "2"));
    if (m.bankCheck) d.header.push_back(BankCheckChosen({77, 79}));

    auto& s = d.detail;
    if (m.inscriptionChecks) {
        s.push_back(BlankCheck({2, 3}, "INSCEMPR_NINF"));
        s.push_back(BlankCheck({4, 17}, "INSC_NINF"));
    }
    s.push_back(Read(Work::Branch, m.branch));
    s.push_back(Read(Work::Document, m.document));
    s.push_back(Read(Work::OurNumber, m.ourNumber, m.ourNumberTreat));
    s.push_back(Identify());
    AppendBoletoKeys(s, /*documentZeros=*/10);
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    if (!m.agency.None()) s.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    if (!m.account.None()) s.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    // Still needed after Identify, which also lets a record through on branch and document alone.
    s.push_back(BlankCheck(m.ourNumber, "NOSNUM_INV"));
    // Comes before the amounts because the notary fee conditions test this code.
    s.push_back(ReadOccurrence({109, 110}));
    s.push_back(Convert(Routine::DtOcorrencia, {111, 116}, "ddmmyy"));
    // Must precede the conversions, since surcharges and discounts add to their fields.
    s.push_back(ZeroAmounts());
    s.push_back(Convert(Routine::DtVencimento, m.dueDate, "ddmmyy"));
    s.push_back(Convert(Routine::VrNominal, m.nominal));
    s.push_back(Convert(Routine::VrPagamento, m.paid));
    s.push_back(Read(Work::Reason, m.reason, Treat::Trim));
    for (const DaycovalAmount& a : m.amounts) AddAmount(s, m, a);
    s.push_back(PaymentDate(m.paymentDate, "ddmmyy", /*dtInvTest=*/false));
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    // With four groups, "00020000" records just "02", padded to the member's width.
    const ReasonRule pairs{.groupLength = 2,
                           .groupCount = m.reasonGroups,
                           .width = m.reasonWidth,
                           .padTo = m.reasonWidth,
                           .skip00 = true};
    s.push_back(RecordReasons(pairs).If(Situation({"01"})));
    return d;
}

}  // namespace readers

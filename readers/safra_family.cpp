/*
 * Builds the description of a CNAB 400 reader in which a table, not a fixed list of steps, decides
 * what the amount fields mean. The detail steps fill the identifying fields first, then go through
 * the amount positions in order and convert them as the member's table says. The situation comes
 * after the amounts and the reason text, and decides whether the paid check or the recording of
 * reasons follows.
 */
#include "readers/safra_family.h"

namespace readers {
namespace {

constexpr CodeSet k99{"99"};

}  // namespace

ReaderDescription SafraFamilyDescription(const SafraFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "19";
    // The member supplies the rows alone; the value for unlisted codes is the same for the whole
    // family.
    d.situation.rows = m.situations;
    d.situation.otherwise = "10";
    d.header = {
        ReturnFileCheck({2, 2}, "2"),
        BankCheck({77, 79}, {m.bank}),
    };

    auto& s = d.detail;
    s.push_back(BlankCheck({2, 3}, "INSCEMPR_NINF"));
    s.push_back(BlankCheck({4, 17}, "INSC_NINF"));
    s.push_back(Read(Work::Branch, {38, 41}));
    s.push_back(Read(Work::Document, {42, 51}));
    s.push_back(Read(Work::OurNumber, m.ourNumber));
    s.push_back(Identify());
    s.push_back(SetLiteral(Ret::BOLETO, "BOLETO"));
    s.push_back(SetLineNumber());
    s.push_back(Set(Ret::CDFILIAL, Work::Branch));
    s.push_back(Set(Ret::NRLANBOLREC, Work::Document));
    s.push_back(Set(Ret::NOSSONUMERO, Work::OurNumber));
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    s.push_back(Clear(Ret::CDAGENCIA));
    // A member without an account range still gets a step here, so CDCONTA is cleared rather than
    // left as it was.
    s.push_back(m.account.None() ? Clear(Ret::CDCONTA)
                                 : SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    s.push_back(ZeroAmounts());
    s.push_back(BlankCheck(m.ourNumberCheck, "NOSNUM_INV"));
    s.push_back(ReadOccurrence({109, 110}));
    // The member names the routine as well as the positions, so this one step can convert either
    // an occurrence date or a payment date.
    if (!m.afterOccurrence.pos.None())
        s.push_back(Convert(m.afterOccurrence.routine, m.afterOccurrence.pos, "ddmmyy"));
    s.push_back(Convert(Routine::VrNominal, m.nominal));
    // Field and use are paired by index: amounts[6] set to Paid converts 254-266 as the paid
    // amount. Entries a member leaves out are zero, which is AmountUse::None, so those fields are
    // skipped. Reordering kSafraAmountFields would change the meaning of the members' tables.
    for (std::size_t i = 0; i < kSafraAmountFields.size(); ++i) {
        const Range pos = kSafraAmountFields[i];
        switch (m.amounts[i]) {
            case AmountUse::None:
                break;
            case AmountUse::Discount:
                s.push_back(Convert(Routine::VrDesconto, pos));
                break;
            case AmountUse::Surcharge:
                s.push_back(Convert(Routine::VrAcrescimo, pos));
                break;
            case AmountUse::Paid:
                s.push_back(Convert(Routine::VrPagamento, pos));
                break;
        }
    }
    // No fee carry: the amounts stay where the table sorts them.
    if (!m.paymentDate.None()) s.push_back(Convert(Routine::DtPagamento, m.paymentDate, "ddmmyy"));
    // The hook wins if both are given; `reason` is then not read.
    s.push_back(m.readReason ? Hook(m.readReason) : Read(Work::Reason, m.reason, Treat::Trim));
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    // The optional is opened only inside this branch. The two conditions are opposites, so one
    // rule at most applies to a line. Occurrence "99" also needs a row giving "01": left unlisted
    // it gets "10", and nothing is recorded.
    if (m.reasonsOf99) {
        s.push_back(RecordReasons(m.reasons).If(!OccIn(k99)).If(Situation({"01"})));
        s.push_back(RecordReasons(*m.reasonsOf99).If(OccIn(k99)).If(Situation({"01"})));
    } else {
        s.push_back(RecordReasons(m.reasons).If(Situation({"01"})));
    }
    return d;
}

}  // namespace readers

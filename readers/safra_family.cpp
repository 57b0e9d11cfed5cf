/*
 * Builds the steps of a CNAB 400 reader whose members place their amounts differently. The member
 * lists its amount fields by kind, and the builder merges them into one sequence by position. The
 * situation is set after the amounts and the reason text, and the paid-amount check and the reason
 * records depend on it.
 */
#include "readers/safra_family.h"

#include <algorithm>

#include "readers/boleto_keys.h"

namespace readers {
namespace {

constexpr CodeSet k99{"99"};

struct Amount {
    Range pos;
    Routine routine;
};

// Merges the three kinds and sorts them by first position: a discount at 241 comes before the paid
// amount at 254, and a surcharge at 267 after it. The sort is not stable, so two fields should not
// start at the same position.
std::vector<Amount> AmountsInOrder(const SafraFamilyMember& m) {
    std::vector<Amount> amounts;
    for (const Range& r : m.discounts) amounts.push_back({r, Routine::VrDesconto});
    for (const Range& r : m.surcharges) amounts.push_back({r, Routine::VrAcrescimo});
    amounts.push_back({m.paid, Routine::VrPagamento});
    std::ranges::sort(amounts, {}, [](const Amount& a) { return a.pos.first; });
    return amounts;
}

}  // namespace

ReaderDescription SafraFamilyDescription(const SafraFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "19";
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
    AppendBoletoKeys(s);
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    s.push_back(Clear(Ret::CDAGENCIA));
    s.push_back(m.account.None() ? Clear(Ret::CDCONTA)
                                 : SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    s.push_back(ZeroAmounts());
    s.push_back(BlankCheck(m.ourNumberCheck, "NOSNUM_INV"));
    s.push_back(ReadOccurrence({109, 110}));
    // A member without this date leaves its range empty, and the nominal amount then follows the
    // occurrence code directly.
    if (!m.afterOccurrence.pos.None())
        s.push_back(Convert(m.afterOccurrence.routine, m.afterOccurrence.pos, "ddmmyy"));
    s.push_back(Convert(Routine::VrNominal, m.nominal));
    for (const Amount& a : AmountsInOrder(m)) s.push_back(Convert(a.routine, a.pos));
    // No fee carry: the amounts stay where the table sorts them.
    if (!m.paymentDate.None()) s.push_back(Convert(Routine::DtPagamento, m.paymentDate, "ddmmyy"));
    // A hook takes precedence: when one is given, the member's reason range is ignored.
    s.push_back(m.readReason ? Hook(m.readReason) : Read(Work::Reason, m.reason, Treat::Trim));
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    // Without a separate rule, "99" is recorded by the same rule as the other codes.
    if (m.reasonsOf99) {
        s.push_back(RecordReasons(m.reasons).If(!OccIn(k99)).If(Situation({"01"})));
        s.push_back(RecordReasons(*m.reasonsOf99).If(OccIn(k99)).If(Situation({"01"})));
    } else {
        s.push_back(RecordReasons(m.reasons).If(Situation({"01"})));
    }
    return d;
}

}  // namespace readers

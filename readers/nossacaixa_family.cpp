/*
 * Builds the steps of a CNAB 240 reader in which a boleto is spread over two lines. Segment T
 * supplies the keys, the nominal amount, the occurrence code and the reason text; segment U
 * supplies the other amounts and the dates, then settles the situation. What segment T reads into
 * the work values is still needed when segment U runs.
 */
#include "readers/nossacaixa_family.h"

#include "readers/boleto_keys.h"
#include "readers/segment_steps.h"

namespace readers {
namespace {

constexpr CodeSet kTransfer{"04"};

}  // namespace

// Only the codes of "90" differ between members; with the default "06" and "15" both settle, and
// an unlisted code gives "10".
SituationTable NossaCaixaSituationTable(CodeSet settled) {
    SituationTable t;
    t.rows = {
        {{"09"}, "00"},
        {{"02", "14"}, "20", Protest::No},
        {{"23"}, "20", Protest::Yes},
        {{"03", "26"}, "01"},
        {settled, "90"},
    };
    t.otherwise = "10";
    return t;
}

ReaderDescription NossaCaixaFamilyDescription(const NossaCaixaFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab240;
    d.acceptedTypes = "1359";
    d.movement28 = Movement28::Skip;
    d.situation = NossaCaixaSituationTable(m.settled);
    d.header = FileHeaderChecks(m.headerBanks);
    d.batchHeader = BatchHeaderChecks(m.inscription);

    // A width of 0 selects plain trimming; a positive one also completes the number with zeros.
    const Step ourNumber = m.ourNumberZeros > 0
                               ? Read(Work::OurNumber, m.ourNumber, Treat::Ajusta, m.ourNumberZeros)
                               : Read(Work::OurNumber, m.ourNumber, Treat::Trim);
    auto& t = d.detail;
    t.push_back(Read(Work::Branch, m.branch));
    t.push_back(Read(Work::Document, m.document));
    t.push_back(ourNumber);
    AppendBoletoKeys(t);
    t.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    t.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    t.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    t.push_back(ZeroAmounts());
    // Tests the positions in the line and not the number read, which may already have been
    // completed with zeros.
    t.push_back(BlankCheck(m.ourNumber, "NOSNUM_INV"));
    t.push_back(ReadOccurrence({16, 17}));
    t.push_back(Convert(Routine::VrNominal, m.nominal));
    // Kept until the end of segment U, because the situation that decides whether reasons are
    // recorded is set only there.
    t.push_back(Read(Work::Reason, {214, 223}, Treat::Trim));

    auto& u = d.segmentU;
    u.push_back(Convert(Routine::VrAcrescimo, {18, 32}));
    for (const Range& r : m.discounts) u.push_back(Convert(Routine::VrDesconto, r));
    u.push_back(Convert(Routine::VrPagamento, m.paid));
    u.push_back(Convert(Routine::VrDesconto, m.otherDiscount));
    u.push_back(Convert(Routine::VrAcrescimo, m.otherSurcharge));
    u.push_back(Convert(Routine::DtOcorrencia, m.occurrenceDate, "ddmmyyyy"));
    u.push_back(SetSituation());
    // Written before the transfer step below, which replaces it with "10" for the occurrence "04".
    if (m.creditFlags) u.push_back(SetLiteral(Ret::IDCREDBANC, "00"));
    u.push_back(PaymentDate(m.paymentDate, "ddmmyyyy", /*dtInvTest=*/false));
    if (m.creditFlags) {
        // The flags are "00" here: the transfer sets the first one.
        u.push_back(SetLiteral(Ret::IDCREDBANC, "10").If(OccIn(kTransfer)));
        u.push_back(SetLiteral(Ret::IDNOVACART, "000").If(OccIn(kTransfer)));
    }
    if (m.paidCheck) u.push_back(PaidCheck().If(Situation({"90"})));
    u.push_back(RecordReasons(kBareReasonCodes).If(Situation({"01"})));
    return d;
}

}  // namespace readers

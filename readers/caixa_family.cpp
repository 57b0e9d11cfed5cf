/*
 * Builds the ReaderDescription of a Caixa-layout member from its parameters: header checks first,
 * then one ordered step list for the segment T and one for the segment U. No line is read here;
 * the steps are only queued, and the members' entry functions hand the finished description to
 * ReadReturn. An empty range in the member leaves out the steps that depend on it, which is how
 * one builder serves differing layouts.
 */
#include "readers/caixa_family.h"

#include "readers/boleto_keys.h"
#include "readers/segment_steps.h"

namespace readers {

SituationTable CaixaSituationTable() {
    SituationTable t;
    t.rows = {
        {{"05", "09"}, "00"},
        {{"02", "14", "19", "23"}, "20"},
        {{"03", "26", "30", "45"}, "01"},
        {{"06", "17"}, "90"},
    };
    // Given to a code that no row lists, such as "28".
    t.otherwise = "10";
    // Every run of the routine writes the protest indicator.
    t.protestEveryCall = true;
    // "19" and "23" share situation "20" with "02" and "14"; this set is what tells them apart.
    t.protestYes = {"19", "23"};
    return t;
}

ReaderDescription CaixaFamilyDescription(const CaixaFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab240;
    d.acceptedTypes = "1359";
    d.movement28 = Movement28::Skip;
    d.situation = m.situations;
    d.header = FileHeaderChecks({m.bank});
    d.batchHeader = BatchHeaderChecks(m.inscription);

    auto& t = d.detail;
    t.push_back(Read(Work::Branch, {106, 109}));
    t.push_back(Read(Work::Document, {110, 119}));
    t.push_back(Read(Work::OurNumber, m.ourNumber, Treat::Trim));
    // With prefix 45-50 and our number 51-57, a filled prefix gives 45-57 and a blank one leaves
    // the 51-57 read above. The order matters, since both steps write the same work field.
    if (!m.ourNumberPrefix.None())
        t.push_back(Read(Work::OurNumber, {m.ourNumberPrefix.first, m.ourNumber.last}, Treat::Trim)
                        .If(!PosBlank(m.ourNumberPrefix)));
    t.push_back(Read(Work::Portfolio, {58, 58}, Treat::Trim));
    if (!m.secondMark.None()) t.push_back(Read(Work::SecondMark, m.secondMark, Treat::Trim));
    AppendBoletoKeys(t);
    if (!m.portfolioText.None())
        t.push_back(SetFromLine(Ret::CDCARTEIRA, m.portfolioText, Treat::Trim));
    t.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    if (!m.agency.None()) t.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    if (!m.account.None()) t.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    // Has to stay ahead of the amount conversions, or it would wipe what they stored.
    t.push_back(ZeroAmounts());
    // The tested range is separate from the one read: Sudameris tests 41-53 but reads up to 57.
    t.push_back(BlankCheck(m.ourNumberCheck, "NOSNUM_INV"));
    t.push_back(ReadOccurrence({16, 17}));
    if (!m.dueDate.None()) t.push_back(Convert(Routine::DtVencimento, m.dueDate, "ddmmyyyy"));
    t.push_back(Convert(Routine::VrNominal, {82, 96}));
    if (!m.fee.None()) {
        // The fee is checked as an amount but stays out of the discount; nothing carries
        // it on.
        t.push_back(Convert(Routine::VrDesconto, m.fee));
        t.push_back(FeeCarryFirst(/*resetHolder=*/true));
    }
    t.push_back(Read(Work::Reason, {214, 223}, Treat::Trim));

    // The segment U works with the occurrence, portfolio and reason of its segment T.
    auto& u = d.segmentU;
    u.push_back(Convert(Routine::VrAcrescimo, {18, 32}));
    u.push_back(Convert(Routine::VrDesconto, {33, 47}));
    u.push_back(Convert(Routine::VrDesconto, {48, 62}));
    if (!m.thirdDiscount.None()) u.push_back(Convert(Routine::VrDesconto, m.thirdDiscount));
    u.push_back(Convert(Routine::VrPagamento, m.paid));
    // Occurrence "06" makes 108-122 a discount and "23" makes it a notary fee; "28" meets neither
    // condition.
    if (m.notaryFeeOf23) {
        u.push_back(Convert(Routine::VrDesconto, {108, 122}).If(!OccIn({"28", "23"})));
        u.push_back(Convert(Routine::VrTaxaCart, {108, 122}).If(OccIn({"23"})));
    } else {
        u.push_back(Convert(Routine::VrDesconto, {108, 122}));
    }
    u.push_back(Convert(Routine::VrAcrescimo, {123, 137}));
    u.push_back(Convert(Routine::DtOcorrencia, {138, 145}, "ddmmyyyy"));
    // A discounted boleto (portfolio "4") is not checked against its paid amount: that
    // amount goes to VRDBDUPLICATA.
    AppendPortfolioSettlement(u, {.secondMark = m.transferNeedsSecondMark});
    return d;
}

}  // namespace readers

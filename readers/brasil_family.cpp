/*
 * Turns a member's parameters into a reader description; no line is read here, only step lists are
 * filled. Segment T loads the working values, then sets the keys, due date and nominal amount.
 * Segment U adds the other amounts, the occurrence date and the settlement steps.
 */
#include "readers/brasil_family.h"

#include "readers/boleto_keys.h"
#include "readers/segment_steps.h"

namespace readers {

// "06" gives "90", while a code in no row, such as "05", gives "10". "02" shares "20" with "19"
// and "23" but is not a protest code.
SituationTable BrasilSituationTable() {
    SituationTable t;
    t.rows = {
        {{"09", "28"}, "00"},
        {{"02", "19", "23"}, "20"},
        {{"03", "26", "30"}, "01"},
        {{"06", "17", "25"}, "90"},
    };
    t.otherwise = "10";
    t.protestEveryCall = true;
    t.protestYes = {"19", "23"};
    return t;
}

ReaderDescription BrasilFamilyDescription(const BrasilFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab240;
    d.acceptedTypes = "1359";
    d.situation = m.situations;
    // Independent of the hook: setting notaryLine turns on notaryRecords but leaves this mode
    // alone, so a member with a hook sets both.
    d.movement28 = m.movement28;
    d.movement28Hook = m.notaryLine;
    // A reader of notary lines keeps cdsBolCartorio in step with the staging records.
    d.notaryRecords = m.notaryLine != nullptr;
    d.header = FileHeaderChecks(m.headerBanks);
    d.batchHeader = BatchHeaderChecks(m.inscription);

    auto& t = d.detail;
    if (m.bank.empty()) t.push_back(Read(Work::LineBank, {1, 3}));
    t.push_back(Read(Work::Branch, m.branch));
    t.push_back(Read(Work::Document, m.document));
    t.push_back(Read(Work::OurNumber, m.ourNumber, Treat::Trim));
    t.push_back(Read(Work::Portfolio, m.portfolio, Treat::Trim));
    if (!m.portfolioText.None())
        t.push_back(Read(Work::PortfolioText, m.portfolioText, Treat::Trim));
    if (!m.secondMark.None()) t.push_back(Read(Work::SecondMark, m.secondMark, Treat::Trim));
    // Must follow the reads of branch, document and our number, whose working values it copies.
    AppendBoletoKeys(t);
    t.push_back(
        Set(Ret::CDCARTEIRA, m.portfolioText.None() ? Work::Portfolio : Work::PortfolioText));
    if (m.bank.empty())
        t.push_back(Set(Ret::CDBANCO, Work::LineBank));
    else
        t.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    t.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    t.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    t.push_back(ZeroAmounts());
    if (m.movementFields) {
        // The field keeps the first reason code.
        t.push_back(SetFromLine(Ret::MTOCORRENCIA, m.reason, Treat::Trim));
        t.push_back(SetFromLine(Ret::IDMOVIMENTO, {16, 17}, Treat::Trim));
    }
    // By default this tests 38-49 of an our number spanning 38-57, so text in 50-57 alone still
    // counts as blank.
    t.push_back(BlankCheck(m.ourNumberCheck, "NOSNUM_INV"));
    t.push_back(ReadOccurrence({16, 17}));
    t.push_back(Convert(Routine::DtVencimento, m.dueDate, "ddmmyyyy"));
    t.push_back(Convert(Routine::VrNominal, m.nominal));
    t.push_back(Read(Work::Reason, m.reason, Treat::Trim));

    auto& u = d.segmentU;
    u.push_back(Convert(Routine::VrAcrescimo, {18, 32}));
    u.push_back(Convert(Routine::VrDesconto, {33, 47}));
    u.push_back(Convert(Routine::VrDesconto, {48, 62}));
    u.push_back(Convert(Routine::VrDesconto, {63, 77}));
    u.push_back(Convert(Routine::VrPagamento, m.paid));
    if (m.notaryFeeCodes.Empty()) {
        u.push_back(Convert(Routine::VrDesconto, {108, 122}));
    } else {
        // The two conditions are opposites: with the set {"23"}, code "23" takes the fee and skips
        // 108-122, and "06" does the reverse.
        u.push_back(Convert(Routine::VrTaxaCart, m.notaryFee).If(OccIn(m.notaryFeeCodes)));
        u.push_back(Convert(Routine::VrDesconto, {108, 122}).If(!OccIn(m.notaryFeeCodes)));
    }
    u.push_back(Convert(Routine::VrAcrescimo, {123, 137}));
    u.push_back(Convert(Routine::DtOcorrencia, {138, 145}, "ddmmyyyy"));
    // The secondMark flag repeats the test that guards the SecondMark read in segment T, so the
    // two must change together.
    AppendPortfolioSettlement(
        u, {.paidCheckAlso = m.paidCheckAlso, .secondMark = !m.secondMark.None()});
    return d;
}

}  // namespace readers

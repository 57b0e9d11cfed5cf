#include "readers/caixa_family.h"

namespace readers {
namespace {

constexpr CodeSet kTransfer{"04"};
constexpr CodeSet kPortfolio4{"4"};

// Reason codes of 2 characters each, by themselves, until the first blank pair; "00" is no
// reason.
constexpr ReasonRule kReasonCodes{.groupLength = 2,
                                  .groupCount = 0,
                                  .width = 2,
                                  .padTo = 2,
                                  .occurrenceInFront = false,
                                  .stopAtBlank = true,
                                  .skip00 = true};

}  // namespace

SituationTable CaixaSituationTable() {
    SituationTable t;
    t.rows = {
        {{"05", "09"}, "00"},
        {{"02", "14", "19", "23"}, "20"},
        {{"03", "26", "30", "45"}, "01"},
        {{"06", "17"}, "90"},
    };
    t.otherwise = "10";
    // Every run of the routine writes the protest indicator.
    t.protestEveryCall = true;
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
    d.header = {
        ReturnFileCheck({143, 143}, "2"),
        BankCheck({1, 3}, {m.bank}),
    };
    d.batchHeader = {
        BlankCheck({18, 18}, "INSCEMPR_NINF"),
        BlankCheck(m.inscription, "INSC_NINF"),
    };

    auto& t = d.detail;
    t.push_back(Read(Work::Branch, {106, 109}));
    t.push_back(Read(Work::Document, {110, 119}));
    t.push_back(Read(Work::OurNumber, m.ourNumber, Treat::Trim));
    if (!m.ourNumberPrefix.None())
        t.push_back(Read(Work::OurNumber, {m.ourNumberPrefix.first, m.ourNumber.last}, Treat::Trim)
                        .If(!PosBlank(m.ourNumberPrefix)));
    t.push_back(Read(Work::Portfolio, {58, 58}, Treat::Trim));
    if (!m.secondMark.None()) t.push_back(Read(Work::SecondMark, m.secondMark, Treat::Trim));
    t.push_back(SetLiteral(Ret::BOLETO, "BOLETO"));
    t.push_back(SetLineNumber());
    t.push_back(Set(Ret::CDFILIAL, Work::Branch));
    t.push_back(Set(Ret::NRLANBOLREC, Work::Document));
    t.push_back(Set(Ret::NOSSONUMERO, Work::OurNumber));
    if (!m.portfolioText.None())
        t.push_back(SetFromLine(Ret::CDCARTEIRA, m.portfolioText, Treat::Trim));
    t.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    if (!m.agency.None()) t.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    if (!m.account.None()) t.push_back(SetFromLine(Ret::CDCONTA, m.account, Treat::Trim));
    t.push_back(ZeroAmounts());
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
    if (m.notaryFeeOf23) {
        u.push_back(Convert(Routine::VrDesconto, {108, 122}).If(!OccIn({"28", "23"})));
        u.push_back(Convert(Routine::VrTaxaCart, {108, 122}).If(OccIn({"23"})));
    } else {
        u.push_back(Convert(Routine::VrDesconto, {108, 122}));
    }
    u.push_back(Convert(Routine::VrAcrescimo, {123, 137}));
    u.push_back(Convert(Routine::DtOcorrencia, {138, 145}, "ddmmyyyy"));
    u.push_back(SetSituation());
    u.push_back(SetLiteral(Ret::IDCREDBANC, "00"));
    u.push_back(Convert(Routine::DtPagamento, {146, 153}, "ddmmyyyy").If(Situation({"90"})));
    // A discounted boleto (portfolio "4") is not checked against its paid amount: that
    // amount goes to VRDBDUPLICATA.
    u.push_back(PaidCheck().If(Situation({"90"})).If(!WorkIs(Work::Portfolio, kPortfolio4)));
    u.push_back(DiscountedBoleto().If(Situation({"90"})).If(WorkIs(Work::Portfolio, kPortfolio4)));
    // Portfolio transfer: "1" for the transfer, then "1" for a move out of portfolio "4".
    u.push_back(SetLiteral(Ret::IDCREDBANC, "10").If(OccIn(kTransfer)));
    u.push_back(SetLiteral(Ret::IDCREDBANC, "11")
                    .If(OccIn(kTransfer))
                    .If(!WorkIs(Work::Portfolio, kPortfolio4)));
    if (m.transferNeedsSecondMark)
        u.push_back(SetLiteral(Ret::IDCREDBANC, "11")
                        .If(OccIn(kTransfer))
                        .If(!WorkIs(Work::SecondMark, kPortfolio4)));
    u.push_back(SetLiteral(Ret::IDNOVACART, "000").If(OccIn(kTransfer)));
    u.push_back(
        Set(Ret::IDNOVACART, Work::Portfolio).If(WorkIs(Work::Portfolio, {"1", "2", "3", "4"})));
    u.push_back(RecordReasons(kReasonCodes).If(Situation({"01"})));
    return d;
}

}  // namespace readers

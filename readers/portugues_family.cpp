/*
 * Builds the description of a CNAB 400 reader with one detail line for a boleto. A member's
 * parameters choose between ways of cutting the our number and account, where the branch comes
 * from, and when the our number is tested. Where the reader takes a return type, one list of steps
 * serves both modes: conditions on the mode skip some amounts, and a stop step ends the record
 * early. Steps placed after that stop run in Cobranca mode alone.
 */
#include "readers/portugues_family.h"

namespace readers {
namespace {

// Five reason codes after the occurrence code, 4 characters wide; "00" is no reason.
constexpr ReasonRule kReasons{
    .groupLength = 2, .groupCount = 5, .width = 4, .padTo = 4, .skip00 = true};

}  // namespace

ReaderDescription PortuguesFamilyDescription(const PortuguesFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "019";
    d.situation = m.situations;
    d.header = {
        ReturnFileCheck({2, 2}, "2"),
        BankCheckChosen({77, 79}),
    };

    // The amounts Desconto mode does not read.
    auto cobranca = [&m](Step step) { return m.returnType ? step.If(CobrancaMode()) : step; };
    // The our number is cut from its positions as they stand, the account from its trimmed text.
    // For an account field "1234567 " and a count of 3, the result is "567"; cut without trimming
    // it would be "67 ".
    const Treat ourNumberTreat = m.ourNumberLast > 0 ? Treat::Right : Treat::AsRead;
    const Treat accountTreat = m.accountLast > 0 ? Treat::LastOfTrimmed : Treat::Trim;

    auto& s = d.detail;
    s.push_back(BlankCheck(m.inscriptionType, "INSCEMPR_NINF"));
    s.push_back(BlankCheck({4, 17}, "INSC_NINF"));
    // The same test decides below how CDFILIAL is set. The two have to agree, or the field would
    // be copied from a Work::Branch that was not read for this line.
    if (m.branchLiteral.empty()) s.push_back(Read(Work::Branch, m.branch));
    s.push_back(Read(Work::Document, m.document));
    s.push_back(Read(Work::OurNumber, m.ourNumber, ourNumberTreat, m.ourNumberLast));
    // This tests the number after cutting, while the later test looks at the whole range. With 12
    // positions holding text only in the first two and a count of 10, this test finds a blank and
    // the later one does not.
    if (m.ourNumberCheckFirst) s.push_back(BlankCheck(Work::OurNumber, "NOSNUM_INV"));
    s.push_back(Identify(m.identification));
    s.push_back(SetLiteral(Ret::BOLETO, "BOLETO"));
    s.push_back(SetLineNumber());
    s.push_back(m.branchLiteral.empty() ? Set(Ret::CDFILIAL, Work::Branch)
                                        : SetLiteral(Ret::CDFILIAL, m.branchLiteral));
    // The zeros are added on the way to the field. Identify has already run by then, on the
    // document as read.
    s.push_back(Set(Ret::NRLANBOLREC, Work::Document, Treat::Ajusta, 10));
    s.push_back(Set(Ret::NOSSONUMERO, Work::OurNumber));
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    s.push_back(SetFromLine(Ret::CDAGENCIA, m.agency, Treat::Trim));
    // The hook works on CDAGENCIA, so the field must be filled first.
    if (m.agencyRule) s.push_back(Hook(m.agencyRule));
    s.push_back(SetFromLine(Ret::CDCONTA, m.account, accountTreat, m.accountLast));
    if (!m.ourNumberCheckFirst) s.push_back(BlankCheck(m.ourNumber, "NOSNUM_INV"));
    s.push_back(ReadOccurrence({109, 110}));
    s.push_back(Convert(Routine::DtOcorrencia, {111, 116}, "ddmmyy"));
    s.push_back(ZeroAmounts());
    s.push_back(Convert(Routine::VrNominal, {153, 165}));
    // The wrapper adds the mode condition only if the member takes a return type; otherwise it
    // hands the step back unchanged. The nominal and paid amounts stay outside it because both
    // modes read them.
    s.push_back(cobranca(Convert(Routine::VrDesconto, m.firstDiscount)));
    s.push_back(cobranca(Convert(Routine::VrDesconto, {189, 201})));
    s.push_back(cobranca(Convert(Routine::VrAcrescimo, {202, 214})));
    s.push_back(cobranca(Convert(Routine::VrDesconto, {215, 227})));
    s.push_back(cobranca(Convert(Routine::VrDesconto, {228, 240})));
    s.push_back(cobranca(Convert(Routine::VrDesconto, {241, 253})));
    s.push_back(Convert(Routine::VrPagamento, {254, 266}));
    // In Desconto mode the record gets no situation, payment date or reason codes, as those steps
    // come later. A step needed in both modes belongs above this line.
    if (m.returnType) s.push_back(StopRecord().If(!CobrancaMode()));
    s.push_back(Convert(Routine::VrAcrescimo, {267, 279}));
    s.push_back(Convert(Routine::VrAcrescimo, {280, 292}));
    s.push_back(PaymentDate(m.paymentDate, "ddmmyy", /*dtInvTest=*/false));
    if (!m.reason.None()) s.push_back(Read(Work::Reason, m.reason, Treat::Trim));
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    // Uses the same test as the read of the reason text, so no codes are taken from a slot this
    // reader did not fill. Five groups of 2 characters cover the 10 positions of the default range
    // 319-328.
    if (!m.reason.None()) s.push_back(RecordReasons(kReasons).If(Situation({"01"})));
    return d;
}

}  // namespace readers

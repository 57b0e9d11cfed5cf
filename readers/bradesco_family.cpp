#include "readers/bradesco_family.h"

#include "readers/boleto_keys.h"

namespace readers {
namespace {

constexpr CodeSet kNotaryBoth{"23"};
constexpr CodeSet kNotaryByReason{"28"};
constexpr CodeSet kNotaryCodes{"23", "28"};

// Five 2-character reason codes after the occurrence code, 4 characters wide; "00" is
// no reason.
constexpr ReasonRule kReasons{
    .groupLength = 2, .groupCount = 5, .width = 4, .padTo = 4, .skip00 = true};

// Rules in order, a later one overriding; the occurrence codes of the rules are apart,
// so each code has one row.
SituationTable BradescoSituations(CodeSet scheduledPairs) {
    // With the pairs "00" and "67", occurrence "02" and a reason pair "76" give "01" instead of
    // "20"; a member that also lists "76" keeps "20".
    const PairRule rejected{PairRule::AnyPairNotIn, scheduledPairs, "01"};
    SituationTable t;
    t.rows = {
        {{"09", "10"}, "00", Protest::Untouched, {PairRule::AnyPairIn, {"14"}, "01"}},
        {{"02", "14"}, "20", Protest::No, rejected},
        {{"19", "23"}, "20", Protest::Conditional, rejected},
        {{"03", "24", "27", "32"}, "01"},
        {{"06", "15", "17"}, "90"},
    };
    t.otherwise = "10";
    return t;
}

// The amount at pos is a notary fee for occurrence "23", and for "28" when the whole
// reason text is the code; otherwise it is a discount.
void NotaryOrDiscount(std::vector<Step>& s, Range pos, std::string_view reason) {
    // The four conditions exclude each other, so one amount never counts as both fee and discount.
    // Occurrence "28" with reason "04" makes 176-188 a fee by the second step, while 189-201,
    // called with "08", becomes a discount by the fourth.
    s.push_back(Convert(Routine::VrTaxaCart, pos).If(OccIn(kNotaryBoth)));
    s.push_back(Convert(Routine::VrTaxaCart, pos).If(OccIn(kNotaryByReason)).If(ReasonIs(reason)));
    s.push_back(Convert(Routine::VrDesconto, pos).If(!OccIn(kNotaryCodes)));
    s.push_back(Convert(Routine::VrDesconto, pos).If(OccIn(kNotaryByReason)).If(!ReasonIs(reason)));
}

}  // namespace

ReaderDescription BradescoFamilyDescription(const BradescoFamilyMember& m) {
    ReaderDescription d;
    d.entry = m.entry;
    d.family = Family::Cnab400;
    d.acceptedTypes = "019";
    d.feeHolder = m.feeHolder;
    d.situation = BradescoSituations(m.scheduledPairs);
    d.header = {
        ReturnFileCheck({2, 2}, "2"),
        BankCheckChosen({77, 79}),
    };

    auto& s = d.detail;
    if (m.inscriptionChecks) {
        s.push_back(BlankCheck({2, 3}, "INSCEMPR_NINF"));
        s.push_back(BlankCheck({4, 17}, "INSC_NINF"));
    }
    s.push_back(Read(Work::Branch, {38, 41}));
    s.push_back(Read(Work::Document, {42, 51}));
    s.push_back(Read(Work::OurNumber, {71, 82}));
    s.push_back(Identify());
    AppendBoletoKeys(s, /*documentZeros=*/10);
    s.push_back(SetLiteral(Ret::CDBANCO, m.bank));
    s.push_back(SetFromLine(Ret::CDAGENCIA, {25, 29}, Treat::Trim));
    s.push_back(SetFromLine(Ret::CDCONTA, {30, 36}, Treat::Trim));
    s.push_back(BlankCheck({71, 82}, "NOSNUM_INV"));
    s.push_back(ReadOccurrence({109, 110}));
    s.push_back(Convert(Routine::DtOcorrencia, {111, 116}, "ddmmyy"));
    s.push_back(ZeroAmounts());
    s.push_back(Convert(Routine::DtVencimento, {147, 152}, "ddmmyy"));
    s.push_back(Convert(Routine::VrNominal, {153, 165}));
    s.push_back(Convert(Routine::VrPagamento, {254, 266}));
    // Desconto mode reads no more.
    s.push_back(StopRecord().If(!CobrancaMode()));
    s.push_back(Read(Work::Reason, {319, 328}, Treat::Trim));
    NotaryOrDiscount(s, {176, 188}, "04");
    s.push_back(FeeCarryFirst(/*resetHolder=*/true));
    s.push_back(FeeCarrySecond());
    NotaryOrDiscount(s, {189, 201}, "08");
    s.push_back(Convert(Routine::VrAcrescimo, {202, 214}));
    s.push_back(Convert(Routine::VrDesconto, {215, 227}));
    s.push_back(Convert(Routine::VrDesconto, {228, 240}));
    s.push_back(Convert(Routine::VrDesconto, {241, 253}));
    s.push_back(Convert(Routine::VrAcrescimo, {267, 279}));
    s.push_back(Convert(Routine::VrAcrescimo, {280, 292}));
    s.push_back(PaymentDate({296, 301}, "ddmmyy", /*dtInvTest=*/false));
    s.push_back(SetSituation());
    s.push_back(PaidCheck().If(Situation({"90"})));
    s.push_back(RecordReasons(kReasons).If(Situation({"01"})));
    return d;
}

}  // namespace readers

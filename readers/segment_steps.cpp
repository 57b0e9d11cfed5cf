/*
 * Describes as data what to check and set in a record: nothing runs here, the functions only
 * return or append Step values with their conditions. The header functions return new lists, while
 * the segment U function extends the caller's list, where several steps aim at the same field.
 */
#include "readers/segment_steps.h"

namespace readers {
namespace {

constexpr CodeSet kDiscounted{"4"};  // the discounted collection
constexpr CodeSet kTransfer{"04"};   // a portfolio transfer
constexpr CodeSet kPortfolios{"1", "2", "3", "4"};

}  // namespace

std::vector<Step> FileHeaderChecks(CodeSet banks) {
    return {
        ReturnFileCheck({143, 143}, "2"),
        BankCheck({1, 3}, banks),
    };
}

std::vector<Step> BatchHeaderChecks(Range inscription) {
    return {
        BlankCheck({18, 18}, "INSCEMPR_NINF"),
        BlankCheck(inscription, "INSC_NINF"),
    };
}

void AppendPortfolioSettlement(std::vector<Step>& u, const PortfolioRules& rules) {
    // Used plain and negated below, so a settlement gets the paid-amount check or the debit step,
    // not both.
    const Cond discounted = WorkIs(Work::Portfolio, kDiscounted);
    u.push_back(SetSituation());
    u.push_back(SetLiteral(Ret::IDCREDBANC, "00"));
    // Settled: the payment date; a discounted boleto is no payment but the bank's debit.
    u.push_back(Convert(Routine::DtPagamento, {146, 153}, "ddmmyyyy").If(Situation({"90"})));
    u.push_back(PaidCheck().If(Situation({"90"})).If(!discounted).If(rules.paidCheckAlso));
    u.push_back(DiscountedBoleto().If(Situation({"90"})).If(discounted));
    // A portfolio transfer: "10" leaving the discounted portfolio, else "11".
    u.push_back(SetLiteral(Ret::IDCREDBANC, "10").If(OccIn(kTransfer)));
    // For "04", IDCREDBANC goes "00", "10", "11" with portfolio "1"; with "4" this step does not
    // apply and "10" stands, so the broader step must come first.
    u.push_back(SetLiteral(Ret::IDCREDBANC, "11").If(OccIn(kTransfer)).If(!discounted));
    if (rules.secondMark)
        u.push_back(SetLiteral(Ret::IDCREDBANC, "11")
                        .If(OccIn(kTransfer))
                        .If(discounted)
                        .If(!WorkIs(Work::SecondMark, kDiscounted)));
    u.push_back(SetLiteral(Ret::IDNOVACART, "000").If(OccIn(kTransfer)));
    u.push_back(Set(Ret::IDNOVACART, Work::Portfolio).If(WorkIs(Work::Portfolio, kPortfolios)));
    u.push_back(RecordReasons(kBareReasonCodes).If(Situation({"01"})));
}

}  // namespace readers

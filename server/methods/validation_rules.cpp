/*
 * Compares one record of a bank's return with the boleto it names, collecting the disagreements as
 * findings, and derives the type and amounts used to settle it. CheckBoleto runs the helpers in a
 * fixed order over one vector that they only append to, with the settlement checks last and only
 * for records that settle. The functions keep no state between calls: what they know comes from
 * the record, the boleto and the company's parameters and accounts passed in.
 */
#include "server/methods/validation_rules.h"

#include <algorithm>
#include <utility>

#include "server/methods/catalogue.h"
#include "server/methods/money.h"

namespace retorno_server::methods {

bool Boleto::HasAdjustment(const std::string& type) const {
    return std::find(adjustmentTypes.begin(), adjustmentTypes.end(), type) != adjustmentTypes.end();
}

namespace {

// Drops everything but 0-9, then the leading zeros: "0012-3" becomes "123" and "12-X" becomes
// "12". Text with no digit other than zero gives an empty string.
std::string Digits(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// Adds at most one finding: the boleto has no account, the record's account matches several of the
// company's, or it matches none or a different one from the boleto's.
void CheckAccount(const StagedBoleto& staged, const Boleto& boleto, const RuleContext& context,
                  std::vector<Finding>& findings) {
    if (boleto.account.empty()) {
        findings.push_back({"BOLETO_CC", {}});
        return;
    }
    // Not every bank tells the account in its detail records.
    if (staged.agency.empty() || staged.account.empty()) return;
    // SameBankNumber tolerates a check digit, so several accounts can match: "1234" in the file
    // matches both "1234" and "12345" in the database. The pointers refer into context.accounts.
    std::vector<const Account*> matches;
    for (const Account& account : context.accounts) {
        if (account.bank == context.bank && account.kind == kCirculatingAccount &&
            SameBankNumber(staged.agency, account.agency) &&
            SameBankNumber(staged.account, account.number))
            matches.push_back(&account);
    }
    // Only for the finding's text; the matching above uses the bank the operator chose.
    const std::string bank = staged.bank.empty() ? context.bank : staged.bank.str();
    // Several matches are reported even when one of them is the boleto's account. The test for no
    // match must stay before front(), which needs an element.
    if (matches.size() > 1)
        findings.push_back({"CONTA_DUPL", {bank, staged.agency, staged.account}});
    else if (matches.empty() || matches.front()->code != boleto.account)
        findings.push_back({"CONTA_DIF", {bank, staged.agency, staged.account}});
}

// No amount of a bank's return is below zero; a negative one would settle or adjust a
// boleto backwards.
void CheckAmounts(const StagedBoleto& staged, std::vector<Finding>& findings) {
    const std::pair<const char*, Cents> amounts[] = {{"VRNOMINAL", staged.nominal},
                                                     {"VRPAGO", staged.paid},
                                                     {"VRDESCONTO", staged.discount},
                                                     {"VRACRESCIMO", staged.surcharge},
                                                     {"VRTXCART", staged.notaryFee},
                                                     {"VRAJDESCDUPL", staged.discountedAdjustment},
                                                     {"VRDBDUPLICATA", staged.discountedDebit}};
    for (const auto& [field, amount] : amounts)
        if (amount < 0) findings.push_back({kNegativeAmountKey, {FormatCents(amount), field}});
}

// An adjustment the record needs: its type must be parameterised, and the boleto must not
// have one of that type already (one adjustment per type and boleto).
void CheckAdjustment(Cents amount, const std::string& type, const char* missingKey,
                     const Boleto& boleto, std::vector<Finding>& findings) {
    // Zero means there is nothing to adjust, and a negative amount is already reported by
    // CheckAmounts.
    if (amount <= 0) return;
    if (type.empty())
        findings.push_back({missingKey, {}});
    else if (boleto.HasAdjustment(type))
        findings.push_back({"AJUSTE_CAD", {}});
}

void CheckSettlement(const StagedBoleto& staged, const Boleto& boleto, const RuleContext& context,
                     std::vector<Finding>& findings) {
    // The branches on boleto.discounted below follow the same choice as SettlementTypeOf, so an
    // empty settlement type is found before the import needs it.
    const Parameters& p = context.parameters;
    if (staged.paymentDate.empty()) findings.push_back({"DT_INV", {}});
    if (boleto.discounted) {
        if (p.discountedSettlement.empty()) findings.push_back({"TpBx_Inf", {}});
    } else if (boleto.settlementType.empty()) {
        findings.push_back({"Tp_Bx_Cad", {}});
    }
    if (staged.CarriesDiscounted() && !boleto.discounted) findings.push_back({"Bol_sem_Desc", {}});

    // The readers move a discounted boleto's amount out of the paid amount.
    const Cents expected = boleto.value + staged.surcharge - staged.discount;
    // The comparison is exact. A boleto of 10000 cents with a surcharge of 500 and a discount of
    // 200 expects 10300; for a discounted one, an adjustment of 10300 meets it even when paid is
    // 0. The notary fee does not enter into it.
    const Cents received =
        staged.discountedAdjustment > 0 ? staged.discountedAdjustment : staged.paid;
    if (received != expected) findings.push_back({"VrBolDifVrBx", {}});

    // Surcharge and discount share one key for a missing type, so both can add the same finding;
    // CheckBoleto drops the repeat.
    CheckAdjustment(staged.surcharge, p.surchargeType, "AJUSTE_NINF", boleto, findings);
    CheckAdjustment(staged.discount, p.discountType, "AJUSTE_NINF", boleto, findings);
    CheckAdjustment(staged.notaryFee, p.notaryFeeType, "TpAjTxCart_Inf", boleto, findings);
    if (boleto.discounted) {
        CheckAdjustment(staged.discountedAdjustment, p.discountedDiscountType, "AjDescDup_Inf",
                        boleto, findings);
        CheckAdjustment(staged.discountedDebit, p.discountedDebitType, "TpDb_Inf", boleto,
                        findings);
    }
}

}  // namespace

bool SameBankNumber(const std::string& fromFile, const std::string& fromDatabase) {
    const std::string a = Digits(fromFile);
    const std::string b = Digits(fromDatabase);
    // Two numbers without significant digits count as equal, but one of them never matches a real
    // number. Without this, an empty number would match any single digit below.
    if (a.empty() || b.empty()) return a == b;
    if (a == b) return true;
    const std::string& longer = a.size() > b.size() ? a : b;
    const std::string& shorter = a.size() > b.size() ? b : a;
    // The extra digit must be the last one: "12345" matches "1234", but not "2345". Numbers of
    // equal length that differ fail the size test.
    return longer.size() == shorter.size() + 1 && longer.compare(0, shorter.size(), shorter) == 0;
}

std::vector<Finding> CheckBoleto(const StagedBoleto& staged, const Boleto* boleto,
                                 const RuleContext& context) {
    std::vector<Finding> findings;
    // Each of these three findings ends the check and stands alone. The null test must precede any
    // use of the boleto, and the company test comes before the settled one so that another
    // company's boleto does not reveal its state.
    if (!boleto) return {{"BOLETO_EMPTY", {}}};
    if (boleto->company != context.company) return {{"EMPRESA_DIF", {}}};
    if (boleto->settled) return {{"BOL_BAIXADO", {}}};

    // The bank reports only on boletos a remittance registered with it.
    if (!boleto->sentWithRemittance) findings.push_back({"Bol_sem_Rem", {}});

    CheckAccount(staged, *boleto, context, findings);
    CheckAmounts(staged, findings);
    // A nominal amount of zero is not compared, so a record without one passes.
    if (staged.nominal > 0 && staged.nominal != boleto->value)
        findings.push_back(
            {"VRTITU_DIF_BOLET", {FormatCents(staged.nominal), FormatCents(boleto->value)}});
    if (staged.Settles()) CheckSettlement(staged, *boleto, context, findings);
    // Several adjustments can meet the same problem; the operator reads it once.
    std::vector<Finding> once;
    // Keeps the first of equal findings and so their order. A finding is moved only after the
    // search has compared it.
    for (Finding& f : findings)
        if (std::find(once.begin(), once.end(), f) == once.end()) once.push_back(std::move(f));
    return once;
}

// Entries come in the order their types first appear. With a surcharge of 500 and a notary fee of
// 300 under the same type, the result is one adjustment of 800.
std::vector<Adjustment> AdjustmentsOf(const StagedBoleto& staged, const Parameters& parameters) {
    std::vector<Adjustment> adjustments;
    auto add = [&](Cents amount, const std::string& type) {
        // An amount without a type is skipped without an error, so a missing type has to be caught
        // by CheckBoleto beforehand.
        if (amount <= 0 || type.empty()) return;
        for (Adjustment& a : adjustments) {
            if (a.type == type) {
                a.amount += amount;
                return;
            }
        }
        adjustments.push_back({type, amount});
    };
    add(staged.surcharge, parameters.surchargeType);
    add(staged.discount, parameters.discountType);
    add(staged.notaryFee, parameters.notaryFeeType);
    add(staged.discountedAdjustment, parameters.discountedDiscountType);
    add(staged.discountedDebit, parameters.discountedDebitType);
    return adjustments;
}

// Can be empty when the type is not set; CheckSettlement reports that case for a settling record.
std::string SettlementTypeOf(const Boleto& boleto, const Parameters& parameters) {
    return boleto.discounted ? parameters.discountedSettlement : boleto.settlementType;
}

// The debit amount wins whenever it is above zero: a debit of 9800 with 0 paid gives 9800.
// CheckSettlement compares discountedAdjustment instead, so the two amounts can differ.
Cents SettledAmount(const StagedBoleto& staged) {
    // The readers move what a discounted boleto's payer paid to the debit amount.
    return staged.discountedDebit > 0 ? staged.discountedDebit : staged.paid;
}

}  // namespace retorno_server::methods

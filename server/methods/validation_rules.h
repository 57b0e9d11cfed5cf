// The checks of one staged boleto against the receivables database: which findings it
// has, and so whether the server accepts it for the import. No database here: the caller
// loads the boleto and the company's data first, for every record of the return at once.
#pragma once

#include <string>
#include <vector>

#include "server/methods/receivables.h"

namespace retorno_server::methods {

// The kind of account a return's amounts are credited to.
inline constexpr const char* kCirculatingAccount = "Circulante";

struct RuleContext {
    std::string company;  // the company of the return
    std::string bank;     // CDBANCO the operator chose
    Parameters parameters;
    std::vector<Account> accounts;  // the company's accounts at that bank
};

// boleto: the boleto the record names (of any company the operator may see), nullptr when
// none. The findings
// come in a fixed order; the record is accepted exactly when there is none.
std::vector<Finding> CheckBoleto(const StagedBoleto& staged, const Boleto* boleto,
                                 const RuleContext& context);

// True when an agency or account number from a file names the one the database holds:
// the same digits without leading zeros, or the same but for a check digit that only one
// of them carries at its end.
bool SameBankNumber(const std::string& fromFile, const std::string& fromDatabase);

// An adjustment the import registers for a settled boleto.
struct Adjustment {
    std::string type;  // CDTPAJUSREC
    Cents amount = 0;
};
// The adjustments of a settling record: surcharge, discount, notary fee and, for a
// discounted boleto, the discounted-portfolio amounts; amounts of one type are summed.
std::vector<Adjustment> AdjustmentsOf(const StagedBoleto& staged, const Parameters& parameters);

// The settlement type of a boleto settled by a return; the validation shows it.
std::string SettlementTypeOf(const Boleto& boleto, const Parameters& parameters);

// The amount a settling record was paid: its paid amount, or the debit amount of a
// discounted boleto.
Cents SettledAmount(const StagedBoleto& staged);

}  // namespace retorno_server::methods

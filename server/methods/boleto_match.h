// Ties the staged boleto records to the boletos of the receivables database: by branch
// and document number (a boleto of any company the operator may use, so that one of
// another company is told apart from none), else by our number among the company's
// boletos. Two statements for the whole return, or three when some records are found
// only by their our number.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "server/methods/receivables_store.h"

namespace retorno_server::methods {

// A code as the database keeps it: a code of digits completed with leading zeros to the
// width (beyond it, leading zeros dropped); any other code trimmed only.
std::string NormalizeCode(const std::string& code, std::size_t width);

// Whether the operator may see the boletos of a company: those of any other are matched
// as boletos that do not exist.
using CompanyFilter = std::function<bool(const std::string& company)>;

class BoletoMatch {
  public:
    // defaultBranch: the branch of the records whose file does not tell it (the operator's).
    // lock: take the boletos' row locks (an import).
    BoletoMatch(ReceivablesStore& store, const std::string& company,
                const std::string& defaultBranch, const std::vector<StagedKey>& staged, bool lock,
                const CompanyFilter& visible);

    // The boleto of staged[index], nullptr when none.
    const Boleto* For(std::size_t index) const { return found_.at(index); }

  private:
    std::deque<Boleto> boletos_;  // stable addresses
    std::vector<const Boleto*> found_;
};

}  // namespace retorno_server::methods

// The reads of the receivables database that the validation and the import make, each
// one statement for the whole return however many boletos it names.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/methods/bank_occurrences.h"
#include "server/methods/receivables.h"
#include "services/db/database.h"

namespace retorno_server::methods {

struct BoletoKey {
    std::string branch, number;  // CDFILIAL, NRLANBOLREC
    bool operator==(const BoletoKey&) const = default;
};

struct BankRow {
    std::string code, name, cnabCode, conventionCode;  // CDBANCO NMBANCO CDBANCCNAB CDBANCOCONV
    // The code whose layout the bank's files follow, and whose texts describe them.
    const std::string& LayoutCode() const {
        return conventionCode.empty() ? cnabCode : conventionCode;
    }
};

struct BranchRow {
    std::string code, company;
    std::string processingDate;  // "YYYY-MM-DD"
};

class ReceivablesStore {
  public:
    explicit ReceivablesStore(svc::db::Connection& db) : db_(db) {}
    svc::db::Connection& Db() { return db_; }
    svc::db::Dialect Dialect() const { return db_.GetDialect(); }

    // The boletos with these keys, of any company, with their customer's name, whether
    // they are settled and the types of their adjustments. lock: PostgreSQL takes their
    // row locks (in key order) until the transaction ends.
    std::vector<Boleto> BoletosByKey(const std::vector<BoletoKey>& keys, bool lock);
    // The company's boletos whose our number, without its leading zeros, is one of these.
    std::vector<Boleto> BoletosByOurNumber(const std::string& company,
                                           const std::vector<std::string>& ourNumbers, bool lock);

    Parameters ParametersOf(const std::string& company);
    // The accounts of the company (and those of no company) at the bank.
    std::vector<Account> AccountsAt(const std::string& company, const std::string& bank);
    std::optional<BankRow> Bank(const std::string& code);
    std::optional<BranchRow> Branch(const std::string& code);
    bool CompanyExists(const std::string& code);
    // The bank's texts for its occurrence and reason codes, by the bank's layout code.
    OccurrenceBook OccurrencesOf(const std::string& layoutCode);
    // The return of the company that imported this content, if any.
    std::optional<std::string> ReturnWithContent(const std::string& company,
                                                 const std::string& contentHash);

  private:
    std::vector<Boleto> ReadBoletos(svc::db::Statement& statement);

    svc::db::Connection& db_;
};

}  // namespace retorno_server::methods

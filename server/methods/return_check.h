// The checking of a whole return against the receivables database, shared by the
// validation (which reports it) and the import (which checks again, holding the boletos'
// locks, before it writes): every staged boleto with its boleto, its findings and its
// bank occurrences described.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sodium.h>

#include <unordered_set>

#include "server/methods/bank_occurrences.h"
#include "server/methods/boleto_match.h"
#include "server/methods/catalogue.h"
#include "server/methods/receivables_store.h"
#include "server/methods/validation_rules.h"

namespace retorno_server::methods {

// The fingerprint of a return's content: SHA-256 (hex) of the bank and of the fields of
// its boleto records that only the file fills (our number without leading zeros; not the
// branch and number, which the validation's answer rewrites). The validation and the
// import compute it alike, so the same file gives the same fingerprint whatever its name
// and whatever the server filled in since. Taken a boleto record at a time, so that a
// return is read without holding all its records.
class ContentHasher {
  public:
    explicit ContentHasher(const std::string& bank);
    void Add(const StagedBoleto& s);
    std::string Finish();

  private:
    crypto_hash_sha256_state state_;
    std::string record_;
    bool empty_ = true;
};

struct CheckedBoleto {
    const Boleto* boleto = nullptr;  // the boleto the record names (any company it may see)
    std::vector<Finding> findings;   // none: accepted
    std::vector<BankOccurrence> occurrences;
    bool Accepted() const { return findings.empty(); }
};

class ReturnCheck {
  public:
    // For a return read a record at a time: keys[i] ties the return's i-th boleto record,
    // and Check tells of each in turn. contentHash: ContentHash of every boleto record of
    // the return (keys may be fewer). BadArgument for a company or bank that does not
    // exist. lock: an import. visible: the companies whose boletos the operator may see.
    ReturnCheck(ReceivablesStore& store, const std::string& company, const std::string& bank,
                const std::string& defaultBranch, const std::vector<StagedKey>& keys,
                const std::string& contentHash, const Catalogue& catalogue, bool lock,
                const CompanyFilter& visible);
    // For records held whole: every one is checked here, and Boletos() tells of them.
    ReturnCheck(ReceivablesStore& store, const std::string& company, const std::string& bank,
                const std::string& defaultBranch, const std::vector<StagedBoleto>& staged,
                const std::string& contentHash, const Catalogue& catalogue, bool lock,
                const CompanyFilter& visible);

    // The index-th boleto record, s; records come in the return's order, each once: a
    // boleto settled by one is closed for those after it.
    CheckedBoleto Check(std::size_t index, const StagedBoleto& s);
    const std::vector<CheckedBoleto>& Boletos() const { return checked_; }
    const Parameters& CompanyParameters() const { return context_.parameters; }
    const BankRow& ChosenBank() const { return bank_; }
    const std::string& Hash() const { return hash_; }
    // The return that already imported this content, if any.
    const std::optional<std::string>& ImportedAs() const { return importedAs_; }

    // The text the operator reads for a finding.
    std::string Text(const Finding& finding) const;

  private:
    const Catalogue& catalogue_;
    RuleContext context_;
    BankRow bank_;
    std::string hash_;
    std::optional<std::string> importedAs_;
    std::optional<BoletoMatch> match_;
    OccurrenceBook book_;
    bool adjustmentTypesSet_ = false;
    std::unordered_set<const Boleto*> settledHere_;  // closed for the lines after
    std::vector<CheckedBoleto> checked_;
};

}  // namespace retorno_server::methods

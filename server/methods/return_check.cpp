/*
 * Fingerprints the content of a return and decides, record by record, whether each staged boleto
 * is accepted. The ReturnCheck constructor gathers what the rules need from the store once; Check
 * then combines it with one record and the boleto matched at the same index. Check also remembers
 * which boletos earlier records settled, so its results depend on the records coming in order.
 */
#include "server/methods/return_check.h"

#include <unordered_set>

#include <sodium.h>

#include "server/methods/method_failure.h"

namespace retorno_server::methods {

namespace {

// Banks and readers differ in the leading zeros of an our number.
std::string OurNumberAsKey(const std::string& text) {
    // "000120" becomes "120"; a text of zeros alone, like an empty one, becomes empty.
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

// The bank only waits in record_ here; it is hashed together with the first record, or by Finish
// when there is none.
ContentHasher::ContentHasher(const std::string& bank) : record_(bank + '\x1e') {
    crypto_hash_sha256_init(&state_);
}

// Each field ends in \x1f and each record in \x1e, so "ab" then "c" hashes differently from "a"
// then "bc". The fields and their order are part of the fingerprint: changing either means that
// returns already stored with their hash are no longer recognised.
void ContentHasher::Add(const StagedBoleto& s) {
    auto add = [this](std::string_view text) {
        record_ += text;
        record_ += '\x1f';
    };
    // Not the branch and number: the validation's answer puts the matched boleto's keys
    // there, so the import would see other values than the validation did.
    add(OurNumberAsKey(s.ourNumber));
    for (const ShortText* text :
         {&s.line, &s.situation, &s.movement, &s.reason, &s.bank, &s.agency, &s.account,
          &s.portfolio, &s.credit, &s.newPortfolio, &s.protest, &s.occurrences, &s.width,
          &s.occurrenceDate, &s.dueDate, &s.paymentDate})
        add(*text);
    for (Cents amount : {s.nominal, s.paid, s.discount, s.surcharge, s.notaryFee,
                         s.discountedAdjustment, s.discountedDebit})
        add(std::to_string(amount));
    record_ += '\x1e';
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(record_.data()),
                              record_.size());
    // Clearing makes the bank enter the hash just once and lets the next record reuse the buffer.
    record_.clear();
    empty_ = false;
}

// May be called once, after the last Add, because it finalises the hash state.
std::string ContentHasher::Finish() {
    // The bank alone when there is no boleto record.
    if (empty_)
        crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(record_.data()),
                                  record_.size());
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_, digest);
    // Two hex digits for each of the 32 bytes, plus the terminating zero that sodium_bin2hex
    // writes: 65 characters.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

namespace {

std::vector<StagedKey> KeysOf(const std::vector<StagedBoleto>& staged) {
    std::vector<StagedKey> keys;
    keys.reserve(staged.size());
    for (const StagedBoleto& s : staged) keys.push_back(StagedKey::Of(s));
    return keys;
}

}  // namespace

ReturnCheck::ReturnCheck(ReceivablesStore& store, const std::string& company,
                         const std::string& bank, const std::string& defaultBranch,
                         const std::vector<StagedKey>& keys, const std::string& contentHash,
                         const Catalogue& catalogue, bool lock, const CompanyFilter& visible)
    : catalogue_(catalogue), hash_(contentHash) {
    // The company and the bank are settled first, so a wrong code is refused before any boleto is
    // read or locked.
    if (!store.CompanyExists(company)) throw BadArgument("Empresa " + company + " não cadastrada.");
    std::optional<BankRow> row = store.Bank(bank);
    if (!row) throw BadArgument("Banco " + bank + " não cadastrado.");
    bank_ = *row;
    context_.company = company;
    context_.bank = bank;
    context_.parameters = store.ParametersOf(company);
    context_.accounts = store.AccountsAt(company, bank);
    importedAs_ = store.ReturnWithContent(company, hash_);
    // Needs bank_ filled in above, since the layout code comes from it.
    book_ = store.OccurrencesOf(bank_.LayoutCode());
    match_.emplace(store, company, defaultBranch, keys, lock, visible);
    // Both types must be set; the other parameters do not count here.
    adjustmentTypesSet_ =
        !context_.parameters.surchargeType.empty() && !context_.parameters.discountType.empty();
}

ReturnCheck::ReturnCheck(ReceivablesStore& store, const std::string& company,
                         const std::string& bank, const std::string& defaultBranch,
                         const std::vector<StagedBoleto>& staged, const std::string& contentHash,
                         const Catalogue& catalogue, bool lock, const CompanyFilter& visible)
    : ReturnCheck(store, company, bank, defaultBranch, KeysOf(staged), contentHash, catalogue, lock,
                  visible) {
    checked_.reserve(staged.size());
    // Runs in the return's order, which the settled-boleto rule of Check needs, and leaves
    // checked_[i] answering for staged[i].
    for (std::size_t i = 0; i < staged.size(); ++i) checked_.push_back(Check(i, staged[i]));
}

// The occurrences are described before any refusal, so a refused record still shows what the bank
// said. The first three refusals each end the check with a single finding; only a record that
// passes them reaches CheckBoleto.
CheckedBoleto ReturnCheck::Check(std::size_t index, const StagedBoleto& s) {
    CheckedBoleto c;
    c.boleto = match_->For(index);
    for (const std::string& entry : SplitOccurrences(s.occurrences, s.width))
        c.occurrences.push_back(
            DescribeOccurrence(entry, s.movement, bank_.LayoutCode(), book_, catalogue_));
    if (importedAs_) {
        c.findings.push_back({kAlreadyImportedKey, {*importedAs_}});
        return c;
    }
    // The client checks the parameters it was given before it reads; the return's own
    // company's decide.
    if (!adjustmentTypesSet_) {
        c.findings.push_back({"TpAj_Inf", {}});
        return c;
    }
    // If two records with situation "90" name the same boleto, the first, once accepted, closes it
    // and the second gets BOL_BAIXADO.
    if (c.boleto && settledHere_.count(c.boleto)) {
        c.findings.push_back({"BOL_BAIXADO", {}});
        return c;
    }
    c.findings = CheckBoleto(s, c.boleto, context_);
    // A refused record closes nothing, so a later one may still settle the boleto. The set
    // compares addresses, so match_ must give the same Boleto object for every record that names
    // it.
    if (c.Accepted() && s.Settles()) settledHere_.insert(c.boleto);
    return c;
}

std::string ReturnCheck::Text(const Finding& finding) const {
    return catalogue_.Format(finding.key, finding.args);
}

}  // namespace retorno_server::methods

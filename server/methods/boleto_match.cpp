/*
 * Finds the boleto of each staged record in two passes. The first asks the store for every
 * distinct branch and number at once; the second asks by our number, only for the records still
 * without a boleto. Both passes keep the boletos they use in one deque, and the result is a list
 * of pointers into it, in the order of the staged records. Texts are normalized before they are
 * compared, so the padding a bank uses does not matter.
 */
#include "server/methods/boleto_match.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace retorno_server::methods {
namespace {

// An empty text does not count as digits.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// "0070" gives "70", and a text of zeros alone gives "".
std::string WithoutLeadingZeros(const std::string& text) {
    const std::size_t first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string() : text.substr(first);
}

// Our numbers are compared without the leading zeros that some banks add and others drop
// (the store compares them the same way).
std::string OurNumberKey(const std::string& text) {
    return WithoutLeadingZeros(text);
}

}  // namespace

// With width 4, " 7 " gives "0007", "0" gives "0000", "00012345" gives "12345" and "A1" stays
// "A1". A blank text gives "", not zeros, so a missing code stays missing.
std::string NormalizeCode(const std::string& code, std::size_t width) {
    const std::size_t first = code.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::string text = code.substr(first, code.find_last_not_of(' ') - first + 1);
    if (!AllDigits(text)) return text;
    text = WithoutLeadingZeros(text);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

BoletoMatch::BoletoMatch(ReceivablesStore& store, const std::string& company,
                         const std::string& defaultBranch, const std::vector<StagedKey>& staged,
                         bool lock, const CompanyFilter& visible)
    : found_(staged.size(), nullptr) {
    // The separator keeps branch "1" with number "23" apart from branch "12" with number "3".
    auto join = [](const std::string& branch, const std::string& number) {
        return branch + '|' + number;
    };
    // Each distinct key once, with its place among those asked for; each record by that place.
    constexpr std::size_t kNone = SIZE_MAX;
    // kNone marks a record without a number, which goes straight to the second pass.
    std::vector<std::size_t> keyOf(staged.size(), kNone);
    std::vector<BoletoKey> wanted;
    std::unordered_map<std::string, std::size_t> placeOf;
    placeOf.reserve(staged.size());
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (staged[i].number.empty()) continue;
        BoletoKey key{
            NormalizeCode(staged[i].branch.empty() ? defaultBranch : staged[i].branch.str(), 4),
            NormalizeCode(staged[i].number, 10)};
        // wanted.size() is read before the push, so a new key's place is the index it is about to
        // get. Numbers "7" and "0007" of one branch share a place.
        auto [at, added] = placeOf.try_emplace(join(key.branch, key.number), wanted.size());
        keyOf[i] = at->second;
        if (added) wanted.push_back(std::move(key));
    }
    std::vector<const Boleto*> byPlace(wanted.size(), nullptr);
    std::unordered_map<std::string, bool> visibleCompanies{{company, true}};
    for (Boleto& b : store.BoletosByKey(wanted, lock)) {
        // The filter is asked once per company, however many boletos it has; the import's own
        // company is already entered as visible.
        auto [seen, first] = visibleCompanies.try_emplace(b.company, false);
        if (first) seen->second = visible(b.company);
        if (!seen->second) continue;
        const auto at = placeOf.find(join(b.branch, b.number));
        if (at == placeOf.end()) continue;  // the store answers only what was asked
        boletos_.push_back(std::move(b));
        // Appending to a deque leaves its elements where they are; in a vector, growth would break
        // the pointers taken here.
        byPlace[at->second] = &boletos_.back();
    }

    std::vector<std::string> ourNumbers;
    std::unordered_set<std::string> askedFor;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (keyOf[i] != kNone && byPlace[keyOf[i]]) {
            found_[i] = byPlace[keyOf[i]];
            continue;
        }
        // An our number that is empty or all zeros gives an empty key and is not asked for.
        const std::string key = OurNumberKey(staged[i].ourNumber);
        if (!key.empty() && askedFor.insert(key).second) ourNumbers.push_back(key);
    }
    if (ourNumbers.empty()) return;

    std::unordered_map<std::string, std::vector<const Boleto*>> byOurNumber;
    for (Boleto& b : store.BoletosByOurNumber(company, ourNumbers, lock)) {
        // A boleto the first pass already holds is used again rather than stored twice.
        const Boleto* held;
        const auto at = placeOf.find(join(b.branch, b.number));
        if (at != placeOf.end() && byPlace[at->second]) {
            held = byPlace[at->second];
        } else {
            boletos_.push_back(std::move(b));
            held = &boletos_.back();
        }
        byOurNumber[OurNumberKey(held->ourNumber)].push_back(held);
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (found_[i] || staged[i].ourNumber.empty()) continue;
        auto it = byOurNumber.find(OurNumberKey(staged[i].ourNumber));
        // An our number that two boletos share names neither.
        if (it != byOurNumber.end() && it->second.size() == 1) found_[i] = it->second.front();
    }
}

}  // namespace retorno_server::methods

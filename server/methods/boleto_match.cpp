#include "server/methods/boleto_match.h"

#include <unordered_map>
#include <unordered_set>

namespace retorno_server::methods {
namespace {

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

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
    auto join = [](const std::string& branch, const std::string& number) {
        return branch + '|' + number;
    };
    std::vector<std::string> keys(staged.size());
    std::vector<BoletoKey> wanted;
    std::unordered_set<std::string> seen;
    seen.reserve(staged.size());
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (staged[i].number.empty()) continue;
        BoletoKey key{
            NormalizeCode(staged[i].branch.empty() ? defaultBranch : staged[i].branch.str(), 4),
            NormalizeCode(staged[i].number, 10)};
        keys[i] = join(key.branch, key.number);
        if (seen.insert(keys[i]).second) wanted.push_back(std::move(key));
    }
    std::unordered_map<std::string, const Boleto*> byKey;
    byKey.reserve(wanted.size());
    std::unordered_map<std::string, bool> visibleCompanies{{company, true}};
    for (Boleto& b : store.BoletosByKey(wanted, lock)) {
        auto [seen, first] = visibleCompanies.try_emplace(b.company, false);
        if (first) seen->second = visible(b.company);
        if (!seen->second) continue;
        boletos_.push_back(std::move(b));
        byKey[join(boletos_.back().branch, boletos_.back().number)] = &boletos_.back();
    }

    std::vector<std::string> ourNumbers;
    std::unordered_set<std::string> askedFor;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        auto it = keys[i].empty() ? byKey.end() : byKey.find(keys[i]);
        if (it != byKey.end()) {
            found_[i] = it->second;
            continue;
        }
        const std::string key = OurNumberKey(staged[i].ourNumber);
        if (!key.empty() && askedFor.insert(key).second) ourNumbers.push_back(key);
    }
    if (ourNumbers.empty()) return;

    std::unordered_map<std::string, std::vector<const Boleto*>> byOurNumber;
    for (Boleto& b : store.BoletosByOurNumber(company, ourNumbers, lock)) {
        const Boleto* held;
        if (auto it = byKey.find(join(b.branch, b.number)); it != byKey.end()) {
            held = it->second;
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

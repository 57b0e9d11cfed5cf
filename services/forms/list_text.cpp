#include "services/forms/list_text.h"

#include <stdexcept>

namespace svc {

bool IsListKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key)
        if (c == kListSeparator || c == '\n' || c == '\r') return false;
    return true;
}

std::string JoinListText(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        if (!IsListKey(key))
            throw std::invalid_argument("Chave não pode ir numa lista: \"" + key + "\".");
        if (!out.empty()) out += kListSeparator;
        out += key;
    }
    return out;
}

std::vector<std::string> SplitListText(std::string_view text) {
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(kListSeparator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) keys.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return keys;
}

}  // namespace svc

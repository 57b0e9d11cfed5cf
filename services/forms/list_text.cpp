/*
 * Converts between a vector of keys and one separated text. JoinListText is strict and throws on a
 * key it could not give back, while SplitListText is lenient about blanks and empty pieces.
 * Because both rely on Separator and Blank, a joined list splits into the same keys again.
 */
#include "services/forms/list_text.h"

#include <stdexcept>

namespace svc {

namespace {
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool Separator(char c) {
    return c == ';' || c == ',';
}
}  // namespace

std::string ListKeyOf(std::string_view text) {
    while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && Blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

bool IsListKey(std::string_view key) {
    if (key.empty() || Blank(key.front()) || Blank(key.back())) return false;
    for (char c : key)
        if (Separator(c) || c == '\n' || c == '\r') return false;
    return true;
}

std::string JoinListText(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& key : keys) {
        if (!IsListKey(key))
            throw std::invalid_argument("Chave não pode ir numa lista: \"" + key + "\".");
        // Tells the first key from later ones only because IsListKey has already refused empty
        // keys.
        if (!out.empty()) out += kListSeparator;
        out += key;
    }
    return out;
}

std::vector<std::string> SplitListText(std::string_view text) {
    std::vector<std::string> keys;
    size_t start = 0;
    // start equals text.size() for an empty text or after a final separator; substr accepts that
    // position and the empty piece is dropped.
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !Separator(text[end])) ++end;
        std::string key = ListKeyOf(text.substr(start, end - start));
        if (!key.empty()) keys.push_back(std::move(key));
        start = end + 1;
    }
    return keys;
}

}  // namespace svc

#include "server/methods/list_text.h"

#include "server/methods/method_failure.h"

namespace retorno_server::methods {
namespace {

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::vector<std::string> SplitListText(std::string_view text) {
    std::vector<std::string> keys;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(";,", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view key = Trim(text.substr(start, end - start));
        if (key.size() >= 2 && (key.front() == '\'' || key.front() == '"') &&
            key.back() == key.front())
            key = Trim(key.substr(1, key.size() - 2));
        if (!key.empty()) {
            if (keys.size() == kMaxListKeys)
                throw MethodFailure("A lista de seleção tem mais de " +
                                    std::to_string(kMaxListKeys) + " itens.");
            keys.emplace_back(key);
        }
        start = end + 1;
    }
    return keys;
}

}  // namespace retorno_server::methods

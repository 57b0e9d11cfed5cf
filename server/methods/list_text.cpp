/*
 * Splits a filter's list text with the shared splitter and throws when it holds more than
 * kMaxListKeys keys; exactly that many still pass.
 */
#include "server/methods/list_text.h"

#include "server/methods/method_failure.h"
#include "services/forms/list_text.h"

namespace retorno_server::methods {

std::vector<std::string> ListKeys(std::string_view text) {
    std::vector<std::string> keys = svc::SplitListText(text);
    if (keys.size() > kMaxListKeys)
        throw MethodFailure("A lista de seleção tem mais de " + std::to_string(kMaxListKeys) +
                            " itens.");
    return keys;
}

}  // namespace retorno_server::methods

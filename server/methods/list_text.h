// The list texts of the return filter (operators, customers, settlement types, accounts),
// as the client's list picker writes them (services/forms/list_text.h: keys joined by
// ";"). The keys become bound values, never SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace retorno_server::methods {

// The most keys one list may hold; a longer list is refused, not cut.
inline constexpr std::size_t kMaxListKeys = 10000;

// The keys in their order; an empty text gives none (which the filter reads as "every
// value"). MethodFailure beyond kMaxListKeys.
std::vector<std::string> ListKeys(std::string_view text);

}  // namespace retorno_server::methods

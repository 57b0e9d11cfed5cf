// The list texts of the return filter (operators, customers, settlement types, accounts)
// as the list picker keeps them: keys separated by ";" (a "," is taken the same way),
// each key possibly between quotes. The keys become bound values, never SQL.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace retorno_server::methods {

// The most keys one list may hold; a longer list is refused, not cut.
inline constexpr std::size_t kMaxListKeys = 10000;

// The keys in their order, without blanks around them, without one pair of enclosing
// quotes ('...' or "..."), empty entries dropped. An empty or blank text
// gives no keys (which the filter reads as "every value").
std::vector<std::string> SplitListText(std::string_view text);

}  // namespace retorno_server::methods

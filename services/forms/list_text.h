// The list texts of the list picker (PesquisaLista): the keys of the picked records, in
// the table's order, joined by ";" with no separator at either end; the empty text
// means nothing was picked. A key is its field's text without blanks at either end;
// keys that are empty or hold ";", "," or a line break cannot be picked.
//
// Whoever reads a list text (the application server) splits it into values (";" and ","
// both separate, blanks around a key are dropped) and uses each as a value, never as a
// piece of a query.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace svc {

constexpr char kListSeparator = ';';

// The key of a field's text: without blanks at either end.
std::string ListKeyOf(std::string_view text);
// Whether a key can travel in a list text.
bool IsListKey(std::string_view key);
// Throws std::invalid_argument for a key that cannot travel.
std::string JoinListText(const std::vector<std::string>& keys);
// "" -> no keys; "001; 002" -> {"001", "002"}. Empty pieces (";;") are dropped.
std::vector<std::string> SplitListText(std::string_view text);

}  // namespace svc

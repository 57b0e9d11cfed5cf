// Where the values of a JSON text lie, found without reading them into a document: a
// request or an answer carries packets too large to hold twice, so each is read straight
// from its span of the text. Only the structure is checked here (brackets, strings,
// commas, colons); whoever reads a value's text checks the value itself.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

// The text is not JSON of the shape asked for.
class EJsonSpan : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The text of the value that starts at `at` (blanks before it skipped); `at` moves past it.
std::string_view JsonValueAt(std::string_view text, std::size_t& at);

// The elements of an array, the whole text being that array (blanks around it allowed).
std::vector<std::string_view> JsonArrayItems(std::string_view array);
// The elements of the array that starts at `at` (blanks before it skipped); `at` moves past
// it. The array is scanned once, where its span and then its items would scan it twice.
std::vector<std::string_view> JsonArrayItemsAt(std::string_view text, std::size_t& at);

// The members of an object, the whole text being that object, in the text's order.
struct JsonMember {
    std::string key;  // unescaped
    std::string_view value;
};
std::vector<JsonMember> JsonObjectMembers(std::string_view object);
// The same members handed to `value` as they come: the key, and `at` on the start of the
// member's value in the object's text, which the callback reads (JsonValueAt,
// JsonArrayItemsAt) moving `at` past it.
void JsonObjectEach(std::string_view object,
                    const std::function<void(const std::string& key, std::size_t& at)>& value);

}  // namespace svc

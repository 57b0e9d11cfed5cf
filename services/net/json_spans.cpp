#include "services/net/json_spans.h"

#include <array>

#include <nlohmann/json.hpp>

namespace svc {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    while (at < text.size() && Blank(text[at])) ++at;
    return at;
}

[[noreturn]] void Fail(const char* what, std::size_t at) {
    throw EJsonSpan(std::string(what) + " at byte " + std::to_string(at));
}

// What a byte between values is to the scanner: only a string's start and the brackets
// matter. One table read a byte.
enum : unsigned char { kPlain = 0, kQuote = 1, kOpen = 2, kClose = 3 };
constexpr auto kByteKinds = [] {
    std::array<unsigned char, 256> kinds{};
    kinds['"'] = kQuote;
    kinds['['] = kinds['{'] = kOpen;
    kinds[']'] = kinds['}'] = kClose;
    return kinds;
}();

// Past the closing quote of the string whose opening quote is at `at`.
std::size_t SkipString(std::string_view text, std::size_t at) {
    // Compared byte by byte, not through the table: the next place then never waits for
    // the byte before it, and the rare escape costs a mispredicted branch.
    for (++at; at < text.size(); ++at) {
        if (text[at] == '\\')
            ++at;
        else if (text[at] == '"')
            return at + 1;
    }
    Fail("unterminated string", at);
}

// A scalar that is no string: a number, true, false or null; its parser checks it.
bool ScalarChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '+' || c == '.' ||
           c == 'E';
}

// Expects `c` at the next non-blank position and moves past it.
void Expect(std::string_view text, std::size_t& at, char c, const char* what) {
    at = SkipBlanks(text, at);
    if (at >= text.size() || text[at] != c) Fail(what, at);
    ++at;
}

// The container that starts at `at` (`open` there), each element handed to `each` with
// `at` on it; `at` moves past the closing bracket.
template <class Each>
void Elements(std::string_view text, std::size_t& at, char open, char close, Each&& each) {
    Expect(text, at, open, open == '[' ? "an array expected" : "an object expected");
    at = SkipBlanks(text, at);
    if (at < text.size() && text[at] == close) {
        ++at;
        return;
    }
    for (;;) {
        each(at);
        at = SkipBlanks(text, at);
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        Expect(text, at, close, "',' or a closing bracket expected");
        return;
    }
}

void ExpectEnd(std::string_view text, std::size_t at) {
    if (SkipBlanks(text, at) != text.size()) Fail("text after the value", at);
}

}  // namespace

std::string_view JsonValueAt(std::string_view text, std::size_t& at) {
    at = SkipBlanks(text, at);
    const std::size_t begin = at;
    if (at >= text.size()) Fail("a value expected", at);
    const char first = text[at];
    if (first == '"') {
        at = SkipString(text, at);
    } else if (first == '[' || first == '{') {
        // Iterative, so that no nesting can use up the stack; the open brackets are kept
        // to check that each closes as it opened.
        std::string open(1, first);
        const std::size_t n = text.size();
        for (++at; !open.empty(); ++at) {
            while (at < n && kByteKinds[static_cast<unsigned char>(text[at])] == kPlain) ++at;
            if (at >= n) Fail("unterminated container", at);
            const char c = text[at];
            switch (kByteKinds[static_cast<unsigned char>(c)]) {
                case kQuote:
                    at = SkipString(text, at) - 1;
                    break;
                case kOpen:
                    open += c;
                    break;
                case kClose:
                    if (open.back() != (c == ']' ? '[' : '{')) Fail("mismatched bracket", at);
                    open.pop_back();
                    break;
            }
        }
    } else {
        while (at < text.size() && ScalarChar(text[at])) ++at;
        if (at == begin) Fail("a value expected", at);
    }
    return text.substr(begin, at - begin);
}

std::vector<std::string_view> JsonArrayItemsAt(std::string_view text, std::size_t& at) {
    std::vector<std::string_view> items;
    Elements(text, at, '[', ']', [&](std::size_t& i) { items.push_back(JsonValueAt(text, i)); });
    return items;
}

std::vector<std::string_view> JsonArrayItems(std::string_view array) {
    std::size_t at = 0;
    std::vector<std::string_view> items = JsonArrayItemsAt(array, at);
    ExpectEnd(array, at);
    return items;
}

void JsonObjectEach(std::string_view object,
                    const std::function<void(const std::string& key, std::size_t& at)>& value) {
    std::size_t at = 0;
    Elements(object, at, '{', '}', [&](std::size_t& i) {
        i = SkipBlanks(object, i);
        if (i >= object.size() || object[i] != '"') Fail("a key expected", i);
        const std::string_view quoted = JsonValueAt(object, i);
        Expect(object, i, ':', "':' expected");
        std::string key;
        if (quoted.find('\\') == std::string_view::npos) {
            key = std::string(quoted.substr(1, quoted.size() - 2));
        } else {
            const nlohmann::json parsed = nlohmann::json::parse(quoted, nullptr, false);
            if (!parsed.is_string()) Fail("a key that is no string", i);
            key = parsed.get<std::string>();
        }
        i = SkipBlanks(object, i);
        if (i >= object.size()) Fail("a value expected", i);
        const std::size_t from = i;
        value(key, i);
        if (i == from) Fail("a value expected", i);
    });
    ExpectEnd(object, at);
}

std::vector<JsonMember> JsonObjectMembers(std::string_view object) {
    std::vector<JsonMember> members;
    JsonObjectEach(object, [&](const std::string& key, std::size_t& at) {
        members.push_back({key, JsonValueAt(object, at)});
    });
    return members;
}

}  // namespace svc

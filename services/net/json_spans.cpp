#include "services/net/json_spans.h"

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

// Past the closing quote of the string whose opening quote is at `at`.
std::size_t SkipString(std::string_view text, std::size_t at) {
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
        for (++at; !open.empty(); ++at) {
            if (at >= text.size()) Fail("unterminated container", at);
            const char c = text[at];
            if (c == '"') {
                at = SkipString(text, at) - 1;
            } else if (c == '[' || c == '{') {
                open += c;
            } else if (c == ']' || c == '}') {
                if (open.back() != (c == ']' ? '[' : '{')) Fail("mismatched bracket", at);
                open.pop_back();
            }
        }
    } else {
        while (at < text.size() && ScalarChar(text[at])) ++at;
        if (at == begin) Fail("a value expected", at);
    }
    return text.substr(begin, at - begin);
}

std::vector<std::string_view> JsonArrayItems(std::string_view array) {
    std::vector<std::string_view> items;
    std::size_t at = 0;
    Elements(array, at, '[', ']', [&](std::size_t& i) { items.push_back(JsonValueAt(array, i)); });
    ExpectEnd(array, at);
    return items;
}

std::vector<JsonMember> JsonObjectMembers(std::string_view object) {
    std::vector<JsonMember> members;
    std::size_t at = 0;
    Elements(object, at, '{', '}', [&](std::size_t& i) {
        i = SkipBlanks(object, i);
        if (i >= object.size() || object[i] != '"') Fail("a key expected", i);
        const std::string_view key = JsonValueAt(object, i);
        Expect(object, i, ':', "':' expected");
        JsonMember m;
        if (key.find('\\') == std::string_view::npos) {
            m.key = std::string(key.substr(1, key.size() - 2));
        } else {
            const nlohmann::json parsed = nlohmann::json::parse(key, nullptr, false);
            if (!parsed.is_string()) Fail("a key that is no string", i);
            m.key = parsed.get<std::string>();
        }
        m.value = JsonValueAt(object, i);
        members.push_back(std::move(m));
    });
    ExpectEnd(object, at);
    return members;
}

}  // namespace svc

/*
 * Checks how JSON text is cut into spans: objects into decoded keys with the raw text of their
 * values, arrays into the raw text of their items. One test reads well-formed input as whole lists
 * and then by a scan that shares its position with a callback; the other expects EJsonSpan for
 * malformed input.
 */
#include <gtest/gtest.h>

#include "services/net/json_spans.h"

namespace svc {
namespace {

TEST(JsonSpans, MembersAndItemsAreTheirExactTexts) {
    const std::string text = R"( {"jsonrpc":"2.0", "id" : 7,"k\"ey\u00e9":null,)"
                             R"("params":["a]\"}",{"rows":[["}",1]],"x":{}},[],-1.5e3,true]} )";
    const std::vector<JsonMember> members = JsonObjectMembers(text);
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].key, "jsonrpc");
    EXPECT_EQ(members[0].value, R"("2.0")");
    EXPECT_EQ(members[1].value, "7");
    EXPECT_EQ(members[2].key, "k\"ey\xc3\xa9");
    EXPECT_EQ(members[2].value, "null");
    EXPECT_EQ(members[3].key, "params");
    const std::vector<std::string_view> items = JsonArrayItems(members[3].value);
    // The brackets inside quoted strings, one of them after an escaped quote, must not close
    // anything.
    const std::vector<std::string_view> expected = {R"("a]\"}")", R"({"rows":[["}",1]],"x":{}})",
                                                    "[]", "-1.5e3", "true"};
    EXPECT_EQ(items, expected);
    // The same items split as the object is scanned, the scan going on after them.
    std::vector<std::string> keys;
    // The callback gets its position by reference and has to move it past the value, since the
    // scan resumes from there.
    JsonObjectEach(text, [&](const std::string& key, std::size_t& at) {
        keys.push_back(key);
        if (key == "params")
            EXPECT_EQ(JsonArrayItemsAt(text, at), expected);
        else
            JsonValueAt(text, at);
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"jsonrpc", "id", "k\"ey\xc3\xa9", "params"}));
    EXPECT_TRUE(JsonArrayItems(" [ ] ").empty());
    EXPECT_TRUE(JsonObjectMembers("{}").empty());
}

TEST(JsonSpans, TextsOfAnotherShapeAreRefused) {
    const char* objects[] = {
        "",
        "[]",
        "{",
        R"({"a":1)",
        R"({"a" 1})",
        R"({a:1})",
        R"({"a":})",
        R"({"a":1,})",
        R"({"a":[1}})",
        R"({"a":"x})",
        R"({"a":1}x)",
        R"({"a":1}{})",
    };
    for (const char* text : objects) {
        EXPECT_THROW(JsonObjectMembers(text), EJsonSpan) << text;
        // A reader that reads nothing of a value is refused too.
        EXPECT_THROW(JsonObjectEach(text, [](const std::string&, std::size_t&) {}), EJsonSpan)
            << text;
    }
    // "{}" is sound JSON but no array; the others fail on a comma, a separator or an unbalanced
    // bracket.
    for (const char* text : {"{}", "[1,]", "[,1]", "[1 2]", "[[1]", "[1]]"})
        EXPECT_THROW(JsonArrayItems(text), EJsonSpan) << text;
}

}  // namespace
}  // namespace svc

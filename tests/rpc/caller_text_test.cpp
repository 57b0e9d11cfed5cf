// What callers send, on its way into the log and back in error messages: quoted so that it
// cannot forge a field or a line, and cut so that it cannot grow an answer.
#include <gtest/gtest.h>

#include <map>

#include "server/rpc/caller_text.h"
#include "services/net/rpc_protocol.h"
#include "tests/rpc/raw_http.h"
#include "tests/rpc/rpc_fixture.h"

namespace retorno_server::rpc::testing {
namespace {

// The fields of a log line after its level, read as a log reader would: key=value, the
// value bare or in double quotes with backslash escapes.
std::vector<std::pair<std::string, std::string>> Fields(const std::string& line) {
    // Reads a line strictly from left to right, so that text escaping from its quotes shows up as
    // an extra or misnamed key. A line without the call marker gives an empty list.
    std::vector<std::pair<std::string, std::string>> fields;
    // The first match is the logger's own marker, since it precedes all caller text; a later "
    // call " inside a forged value is not reached. The 6 added below is the marker's length.
    std::size_t at = line.find(" call ");
    if (at == std::string::npos) return fields;
    at += 6;
    while (at < line.size() && line[at] != '\n') {
        const std::size_t eq = line.find('=', at);
        if (eq == std::string::npos) break;
        std::string key = line.substr(at, eq - at), value;
        at = eq + 1;
        if (line[at] == '"') {
            for (++at; at < line.size() && line[at] != '"'; ++at) {
                // Steps over the backslash and takes the next character as it is, so an escaped
                // quote does not end the value. Escapes are not decoded: a backslash and n yield
                // the letter n.
                if (line[at] == '\\') ++at;
                value += line[at];
            }
            ++at;
        } else {
            while (at < line.size() && line[at] != ' ' && line[at] != '\n') value += line[at++];
        }
        fields.emplace_back(key, value);
        if (at < line.size() && line[at] == ' ') ++at;
    }
    return fields;
}

TEST(CallLogTest, CallerTextsCannotForgeFieldsOrLines) {
    // The samples try a bare space, a closing quote, a quote already escaped, line breaks with a
    // whole fake entry, the Unicode line separators U+0085 and U+2028, and bytes that are not
    // UTF-8.
    const std::string forged[] = {
        "ImportaCNAB operator=GERENTE took=1.0ms outcome=ok",
        "ImportaCNAB\" operator=\"GERENTE\" took=1.0ms outcome=ok",
        "x\\\" operator=\\\"GERENTE",
        "Evil\nmethod=Login",
        "a\r\n2026-01-01T00:00:00Z info call method=ImportaCNAB operator=GERENTE",
        "nel\xc2\x85line\xe2\x80\xa8sep",
        "bad \xff\xfe utf-8",
    };
    for (const std::string& text : forged) {
        SCOPED_TRACE(text);
        std::ostringstream out;
        CallLog log(out);
        // The same text goes in as method, operator and message, so each caller-supplied field is
        // tried at once. The error code makes the code and message fields appear.
        log.Call(text, text, std::chrono::milliseconds(2), svc::RpcError::MethodNotFound, text);
        const std::string line = out.str();
        // The single newline is the one that ends the entry.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
        EXPECT_EQ(line.find("\xc2\x85"), std::string::npos);
        EXPECT_EQ(line.find("\xe2\x80\xa8"), std::string::npos);
        std::vector<std::string> keys;
        for (const auto& [key, value] : Fields(line)) keys.push_back(key);
        // Names, number and order must all match; one forged operator field would make a seventh
        // key.
        EXPECT_EQ(keys, (std::vector<std::string>{"method", "operator", "took", "outcome", "code",
                                                  "message"}))
            << line;
    }
    // A text that needs no escape reads back as it was.
    std::ostringstream out;
    CallLog log(out);
    // Code 0 means success, and then the line ends with the outcome, without code or message.
    log.Call("GetBoletos", "JOSÉ", std::chrono::milliseconds(2), 0, "");
    EXPECT_EQ(
        Fields(out.str()),
        (std::vector<std::pair<std::string, std::string>>{
            {"method", "GetBoletos"}, {"operator", "JOSÉ"}, {"took", "2.0ms"}, {"outcome", "ok"}}));
}

TEST(CallerTextTest, CutKeepsWholeCharacters) {
    // The limit counts bytes, and a text of exactly that length stays whole. The dots come on top,
    // so a cut result is longer than the limit. In "ação" byte 2 is the first half of "ç", so the
    // cut moves back to 1 byte.
    EXPECT_EQ(Cut("abc", 3), "abc");
    EXPECT_EQ(Cut("abcd", 3), "abc...");
    EXPECT_EQ(Cut("ação", 2), "a...");  // "ç" is not cut in half
    EXPECT_EQ(Quoted("ação", 2), "\"a...\"");
    EXPECT_EQ(Echo(std::string(10 << 20, 'x')).size(), kEchoedChars + 3);
}

class EchoTest : public RpcTest {};

// A 10 MiB argument comes back in no error message.
TEST_F(EchoTest, ErrorMessagesRepeatOnlyTheStartOfACallersText) {
    // This handler puts the whole argument into its exception without shortening it, so the limit
    // has to be applied where the server turns an exception into an answer.
    registry.Add("Refuse", {ParamKind::Text}, [](CallContext& c) -> nlohmann::json {
        throw std::runtime_error("Documento " + c.Text(0) + " recusado.");
    });
    Start();
    const std::string token = LoggedIn()->SessionToken();
    const std::string big(10 << 20, 'x');
    struct Case {
        std::string body;
        int code;
        std::string start;
    };
    // Each request carries the long text along a different route into a message: method name,
    // company, object name and handler exception.
    const Case cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":")" + big + R"(","params":[]})",
         svc::RpcError::MethodNotFound, "unknown method \"xxx"},
        {R"({"jsonrpc":"2.0","id":1,"method":"Company","params":[")" + big + R"("]})",
         svc::RpcError::AccessDenied, "Operador DEMO sem acesso à empresa xxx"},
        {R"({"jsonrpc":"2.0","id":1,"method":"rpc.connect","params":[")" + big + R"("]})",
         svc::RpcError::WrongObject, "O servidor não atende o objeto \"xxx"},
        {R"({"jsonrpc":"2.0","id":1,"method":"Refuse","params":[")" + big + R"("]})",
         svc::RpcError::MethodFailed, "Documento xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        RawHttp http(port);
        ASSERT_TRUE(
            http.Send(PostHead("Authorization: Bearer " + token + "\r\n", c.body.size()) + c.body));
        auto answer = http.Read(std::chrono::seconds(30));
        ASSERT_TRUE(answer);
        // The 200 bytes leave room for the JSON around the message.
        EXPECT_LT(answer->body.size(), kMessageBytes + 200);
        auto json = nlohmann::json::parse(answer->body);
        EXPECT_EQ(json["error"]["code"], c.code);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(json["error"]["message"].get<std::string>().rfind(c.start, 0), 0u)
            << json["error"]["message"];
    }
    // The log holds all the calls of this test, so about 40 MiB of caller text must leave less
    // than 20000 bytes there.
    EXPECT_LT(logText.str().size(), 20000u);
}

}  // namespace
}  // namespace retorno_server::rpc::testing

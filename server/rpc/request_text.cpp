#include "server/rpc/request_text.h"

#include "services/net/json_spans.h"

namespace retorno_server::rpc {
namespace {

// Texts from files are not always valid UTF-8; answer with replacements, not a failure.
std::string Dump(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::optional<RequestText> ReadRequestText(std::string_view body) {
    RequestText out;
    const std::size_t first = body.find_first_not_of(" \t\r\n");
    // Anything but an object is refused by the dispatcher: it needs no spans.
    if (first == std::string_view::npos || body[first] != '{') {
        out.request = nlohmann::json::parse(body, nullptr, false);
        if (out.request.is_discarded()) return std::nullopt;
        return out;
    }
    auto parse = [](std::string_view text) {
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) throw svc::EJsonSpan("not a JSON value");
        return value;
    };
    try {
        out.request = nlohmann::json::object();
        // The params are split as they are scanned: a large request is scanned once here.
        svc::JsonObjectEach(body, [&](const std::string& key, std::size_t& at) {
            if (key != "params" || body[at] != '[') {
                out.request[key] = parse(svc::JsonValueAt(body, at));
                return;
            }
            nlohmann::json params = nlohmann::json::array();
            out.packets.clear();
            for (std::string_view item : svc::JsonArrayItemsAt(body, at)) {
                const bool packet = item.front() == '{';
                params.push_back(packet ? nlohmann::json::object() : parse(item));
                out.packets.push_back(packet ? item : std::string_view());
            }
            out.request["params"] = std::move(params);
        });
    } catch (const svc::EJsonSpan&) {
        return std::nullopt;
    }
    return out;
}

std::string ResponseText(const nlohmann::json& response, std::string answerText) {
    const auto result = response.find("result");
    if (answerText.empty() || result == response.end()) return Dump(response);
    std::string head = R"({"id":)" + Dump(response.at("id")) + R"(,"jsonrpc":"2.0","result":{)";
    if (auto byref = result->find("byref"); byref != result->end())
        head += R"("byref":)" + Dump(*byref) + ',';
    head += R"("value":)";
    // Around the answer where it lies: a large answer is not copied.
    answerText.reserve(answerText.size() + head.size() + 2);
    answerText.insert(0, head);
    answerText += "}}";
    return answerText;
}

}  // namespace retorno_server::rpc

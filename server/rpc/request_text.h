// A request body read without a document of its packets: the members and the arguments
// become JSON values, except the arguments that are objects (data packets), which stay
// spans of the body for the methods to load straight into their tables.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace retorno_server::rpc {

struct RequestText {
    nlohmann::json request;  // a packet argument stands in "params" as an empty object
    std::vector<std::string_view> packets;  // by argument index; empty for the others
};

// nullopt when the body is not JSON. The spans point into body.
std::optional<RequestText> ReadRequestText(std::string_view body);

// The response as it goes out: the method's answer text, when it gave one, written in as
// the result's value without becoming a document.
std::string ResponseText(const nlohmann::json& response, std::string answerText);

}  // namespace retorno_server::rpc

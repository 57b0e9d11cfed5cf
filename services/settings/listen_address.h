// Where the server listens: "ADDR", "ADDR:PORT", "[v6]", "[v6]:PORT" or ":PORT". An IPv6
// address goes in brackets, so that its last group is never taken for a port; an empty
// address is loopback.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace svc {

struct TListenAddress {
    std::string address;
    std::optional<int> port;  // none: the server.port setting
};

// Nothing when the text is no such address or its port is not 0 to 65535.
std::optional<TListenAddress> ParseListenAddress(std::string_view text);

}  // namespace svc

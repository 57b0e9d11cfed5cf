// The server address the operator types: "host", "host:port", "[v6]:port", optionally
// with an "http://" or "https://" scheme. Split into what the login globals hold.
#pragma once

#include <optional>
#include <string>

namespace host {

struct ServerAddress {
    std::string Url;  // scheme (when given) and host, no port: "127.0.0.1", "https://srv"
    int Port = 0;
    bool operator==(const ServerAddress&) const = default;
};

// defaultPort applies when the text names no port. Nothing for a malformed address.
std::optional<ServerAddress> ParseServerAddress(const std::string& text, int defaultPort);

// The text form ParseServerAddress reads back.
std::string FormatServerAddress(const ServerAddress& address);

}  // namespace host

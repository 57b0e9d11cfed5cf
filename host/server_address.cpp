/*
 * Turns typed text into a scheme-plus-host string and a port, and turns such a pair back into
 * text. Parsing goes inwards: trim, take off a known scheme and one trailing slash, split at the
 * port colon, then check the characters of the host that is left. A step that fails ends the parse
 * with an empty result. No name is resolved and no connection is opened.
 */
#include "host/server_address.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace host {
namespace {

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// from_chars accepts no leading blank or plus sign, and the end check refuses leftovers, so "",
// "80a" and "70000" all give nothing.
std::optional<int> ParsePort(std::string_view text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// A name or IPv4 address, or a bracketed IPv6 address.
bool ValidHost(std::string_view host) {
    // The size test refuses "[]". Only the characters are checked here, not the grouping of the
    // address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        auto inner = host.substr(1, host.size() - 2);
        return std::all_of(inner.begin(), inner.end(), [](unsigned char c) {
            return std::isxdigit(c) || c == ':' || c == '.';
        });
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '_';
    });
}

}  // namespace

std::optional<ServerAddress> ParseServerAddress(const std::string& text, int defaultPort) {
    std::string rest = Trim(text);
    std::string scheme;
    for (const char* s : {"http://", "https://"}) {
        std::string prefix(s);
        if (rest.size() >= prefix.size() &&
            std::equal(prefix.begin(), prefix.end(), rest.begin(),
                       [](char a, char b) { return a == std::tolower((unsigned char)b); })) {
            scheme = prefix;
            rest = rest.substr(prefix.size());
            break;
        }
    }
    // One slash is dropped: "srv/" passes, while "srv//" keeps a slash that ValidHost refuses.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();

    std::string hostPart = rest;
    std::optional<int> port;
    if (!rest.empty() && rest.front() == '[') {  // [v6] or [v6]:port
        auto close = rest.find(']');
        if (close == std::string::npos) return std::nullopt;
        hostPart = rest.substr(0, close + 1);
        std::string tail = rest.substr(close + 1);
        if (!tail.empty()) {
            if (tail.front() != ':') return std::nullopt;
            port = ParsePort(std::string_view(tail).substr(1));
            if (!port) return std::nullopt;
        }
    } else if (auto colon = rest.find(':'); colon != std::string::npos) {
        // A second colon outside brackets would leave the port ambiguous, so "::1" must be typed
        // as "[::1]".
        if (rest.find(':', colon + 1) != std::string::npos) return std::nullopt;
        hostPart = rest.substr(0, colon);
        port = ParsePort(std::string_view(rest).substr(colon + 1));
        if (!port) return std::nullopt;
    }
    if (!ValidHost(hostPart)) return std::nullopt;
    if (!port) {
        if (defaultPort < 1 || defaultPort > 65535) return std::nullopt;
        port = defaultPort;
    }
    return ServerAddress{scheme + hostPart, *port};
}

std::string FormatServerAddress(const ServerAddress& address) {
    return address.Url + ":" + std::to_string(address.Port);
}

}  // namespace host

#include "services/settings/listen_address.h"

#include <charconv>

namespace svc {

std::optional<TListenAddress> ParseListenAddress(std::string_view text) {
    TListenAddress listen;
    std::string_view rest;
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        listen.address = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    } else {
        const std::size_t colon = text.find(':');
        if (colon != std::string_view::npos && text.find(':', colon + 1) != std::string_view::npos)
            return std::nullopt;  // an IPv6 address without its brackets
        listen.address = text.substr(0, colon);
        if (colon != std::string_view::npos) rest = text.substr(colon);
    }
    if (listen.address.find_first_of(" \t[]") != std::string::npos) return std::nullopt;
    if (listen.address.empty()) listen.address = "127.0.0.1";
    if (rest.empty()) return listen;

    std::string_view digits = rest.substr(1);
    int port = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc{} || end != digits.data() + digits.size() || port < 0 || port > 65535)
        return std::nullopt;
    listen.port = port;
    return listen;
}

}  // namespace svc

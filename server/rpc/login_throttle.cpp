#include "server/rpc/login_throttle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>

namespace retorno_server::rpc {

std::string OperatorKey(const std::string& operatorCode) {
    // Codes are short; a long one from a guesser must not make a long key.
    return "o:" + operatorCode.substr(0, 64);
}

// One address, or one IPv6 network of 64 bits: a host has a whole one to choose from.
std::string AddressKey(const std::string& address) {
    in6_addr v6{};
    // Text that is not IPv6, such as dotted IPv4, falls through and is its own key.
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        std::fill(v6.s6_addr + 8, v6.s6_addr + 16, 0);
        char text[INET6_ADDRSTRLEN];
        if (inet_ntop(AF_INET6, &v6, text, sizeof text)) return std::string("a:") + text + "/64";
    }
    return "a:" + address.substr(0, 64);
}

std::chrono::seconds ThrottleDelay(const ThrottleRule& rule, int failures) {
    const int over = failures - rule.freeFailures;
    if (over <= 0) return std::chrono::seconds(0);
    // Doubling from the first delay; past 30 doublings any cap is reached.
    return std::min<std::chrono::seconds>(
        rule.longestDelay, rule.firstDelay * (std::int64_t{1} << std::min(over - 1, 30)));
}

}  // namespace retorno_server::rpc

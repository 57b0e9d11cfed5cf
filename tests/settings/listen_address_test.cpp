// The forms the listening address takes, and the ones refused before the server starts.
#include <gtest/gtest.h>

#include "services/settings/listen_address.h"

namespace {

TEST(ListenAddressTest, TakesAnAddressWithOrWithoutItsPort) {
    const struct {
        std::string text;
        std::string address;
        std::optional<int> port;
    } cases[] = {
        {"127.0.0.1", "127.0.0.1", std::nullopt},
        {"0.0.0.0:8200", "0.0.0.0", 8200},
        {"servidor:0", "servidor", 0},
        {":9000", "127.0.0.1", 9000},
        {"", "127.0.0.1", std::nullopt},
        {"[::]", "::", std::nullopt},
        {"[::1]:65535", "::1", 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<svc::TListenAddress> listen = svc::ParseListenAddress(c.text);
        ASSERT_TRUE(listen);
        EXPECT_EQ(listen->address, c.address);
        EXPECT_EQ(listen->port, c.port);
    }
}

TEST(ListenAddressTest, RefusesABadPortAndAnUnbracketedIpv6Address) {
    for (const char* text : {"127.0.0.1:", "127.0.0.1:65536", "127.0.0.1:-1", "127.0.0.1:80a",
                             "::1", "fe80::1:8200", "[::1", "[]:8200", "[::1]8200", "a b:80"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(svc::ParseListenAddress(text));
    }
}

}  // namespace

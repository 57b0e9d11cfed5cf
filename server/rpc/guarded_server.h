// The HTTP library's server (plain or TLS) with every connection read through a
// RequestStream: each request must arrive whole by its deadline and within its byte
// budget, and a connection that sends nothing is dropped after the keep-alive time.
#pragma once

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "server/rpc/request_stream.h"

namespace retorno_server::rpc {

struct ConnectionRules {
    // From its first byte, a request's line and headers must arrive within it.
    std::chrono::milliseconds requestDeadline;
    std::uint64_t headBytes;  // the most a request line and its headers may take
};

template <class Base>
class GuardedServer : public Base {
  public:
    template <class... Args>
    explicit GuardedServer(ConnectionRules rules, Args&&... args)
        : Base(std::forward<Args>(args)...), rules_(rules) {}

  private:
    // Takes the library's place: the same keep-alive loop over our own stream.
    bool process_and_close_socket(socket_t sock) override {
        using Clock = RequestStream::Clock;
        SSL_CTX* ctx = nullptr;
        if constexpr (std::is_base_of_v<httplib::SSLServer, Base>) ctx = this->ssl_context();
        const auto ioTimeout = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::seconds(this->read_timeout_sec_) +
            std::chrono::microseconds(this->read_timeout_usec_));
        bool served = false;
        {
            RequestStream stream(sock, ctx, ioTimeout, this->svr_sock_);
            RequestStream::Serving serving(stream);
            if (stream.Open(Clock::now() + rules_.requestDeadline)) {
                for (size_t left = this->keep_alive_max_count_;
                     left > 0 && this->svr_sock_ != INVALID_SOCKET; --left) {
                    if (!stream.AwaitRequest(std::chrono::seconds(this->keep_alive_timeout_sec_)))
                        break;
                    stream.BeginRequest(Clock::now() + rules_.requestDeadline, rules_.headBytes);
                    bool closed = false;
                    served = this->process_request(stream, left == 1, closed, nullptr);
                    // A request cut off leaves the rest of its bytes unread: the
                    // connection cannot go on.
                    if (!served || closed || stream.Closing() || stream.PastDeadline() ||
                        stream.OverBudget())
                        break;
                }
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return served;
    }

    ConnectionRules rules_;
};

}  // namespace retorno_server::rpc

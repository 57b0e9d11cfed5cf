// One connection's bytes as the HTTP library reads and writes them, over plain TCP or
// TLS. Each request gets a deadline and a byte budget: a read past either fails, so a
// client that trickles its request, or sends more than it may, is cut off. Waits end
// early when the server stops.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace retorno_server::rpc {

class RequestStream : public httplib::Stream {
  public:
    using Clock = std::chrono::steady_clock;
    // ctx: TLS with this context, null for plain TCP. ioTimeout: the longest wait for one
    // read or write to make progress. listener: the server's socket, invalid once it stops.
    RequestStream(socket_t sock, SSL_CTX* ctx, std::chrono::milliseconds ioTimeout,
                  const std::atomic<socket_t>& listener);
    ~RequestStream() override;
    RequestStream(const RequestStream&) = delete;
    RequestStream& operator=(const RequestStream&) = delete;

    // The TLS handshake (nothing for plain TCP), done by deadline.
    bool Open(Clock::time_point deadline);
    // Waits up to idle for the first byte of the next request.
    bool AwaitRequest(std::chrono::milliseconds idle);
    // A request begins: its reads end at deadline and after budget bytes.
    void BeginRequest(Clock::time_point deadline, std::uint64_t budget);
    // From now on the request's reads end at deadline and after budget more bytes.
    void Limit(Clock::time_point deadline, std::uint64_t budget);
    Clock::time_point Deadline() const { return deadline_; }
    // Why the last read failed.
    bool PastDeadline() const { return pastDeadline_; }
    bool OverBudget() const { return overBudget_; }
    // Reads and drops bytes, as the limits allow; whether all of them came.
    bool Discard(std::uint64_t bytes);
    // The connection ends after the answer to this request (its body may be unread).
    void CloseAfterAnswer() { closing_ = true; }
    bool Closing() const { return closing_; }

    // The stream of the connection the calling thread serves; null outside one.
    static RequestStream* Current();
    struct Serving {
        explicit Serving(RequestStream& stream);
        ~Serving();
    };

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

  private:
    // Waits for the socket to be readable (or writable) until the earlier of until and an
    // ioTimeout from now; false on timeout, error or stop.
    bool Wait(short events, Clock::time_point until) const;
    ssize_t Receive(char* ptr, size_t size);  // one read of the socket or the TLS layer

    socket_t sock_;
    bool tls_;
    SSL* ssl_ = nullptr;
    bool tlsClean_ = false;  // the TLS session may be shut down politely
    std::chrono::milliseconds ioTimeout_;
    const std::atomic<socket_t>& listener_;
    Clock::time_point deadline_ = Clock::time_point::max();
    std::uint64_t budget_ = 0;
    bool pastDeadline_ = false;
    bool overBudget_ = false;
    bool closing_ = false;
    std::vector<char> buffer_;  // read ahead: the library reads a request line byte by byte
    std::size_t bufferAt_ = 0, bufferEnd_ = 0;
};

}  // namespace retorno_server::rpc

/*
 * Carries one connection's bytes over a non-blocking socket, with or without TLS, and bounds its
 * waits with poll. Open does the handshake, AwaitRequest waits for a request, and BeginRequest and
 * Limit set the deadline and budget that read obeys. read serves small reads from a buffer that
 * Receive fills; the buffer outlives a request, so early bytes of the next one are kept. Writes
 * keep to the I/O timeout alone, so an answer can still go out after the read deadline.
 */
#include "server/rpc/request_stream.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace retorno_server::rpc {
namespace {

thread_local RequestStream* current = nullptr;

// The library guards its TLS context the same way when it makes a session of it.
std::mutex& TlsMutex() {
    static std::mutex mutex;
    return mutex;
}

// The numeric flags keep this from waiting on a name lookup. On failure ip and port stay as the
// caller set them.
void Numeric(const sockaddr_storage& address, socklen_t length, std::string& ip, int& port) {
    char host[NI_MAXHOST], service[NI_MAXSERV];
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

}  // namespace

RequestStream::RequestStream(socket_t sock, SSL_CTX* ctx, std::chrono::milliseconds ioTimeout,
                             const std::atomic<socket_t>& listener)
    : sock_(sock),
      tls_(ctx != nullptr),
      ioTimeout_(ioTimeout),
      listener_(listener),
      buffer_(16 * 1024) {
    // Every wait is a poll of our own, bounded by the deadline; no call may block past it.
    ::fcntl(sock_, F_SETFL, ::fcntl(sock_, F_GETFL, 0) | O_NONBLOCK);
    if (tls_) {
        std::lock_guard lock(TlsMutex());
        ssl_ = SSL_new(ctx);
        if (ssl_) SSL_set_fd(ssl_, sock_);
    }
}

RequestStream::~RequestStream() {
    if (!ssl_) return;
    // OpenSSL allows a shutdown only after a finished handshake and no fatal error, which is what
    // tlsClean_ tracks. The socket itself is not closed here.
    if (tlsClean_) SSL_shutdown(ssl_);
    std::lock_guard lock(TlsMutex());
    SSL_free(ssl_);
}

RequestStream* RequestStream::Current() {
    return current;
}

RequestStream::Serving::Serving(RequestStream& stream) {
    current = &stream;
}

RequestStream::Serving::~Serving() {
    // Back to null, not to an earlier stream, so Serving objects must not be nested on one thread.
    current = nullptr;
}

bool RequestStream::Open(Clock::time_point deadline) {
    if (!tls_) return true;
    if (!ssl_) return false;
    for (;;) {
        const int done = SSL_accept(ssl_);
        if (done == 1) {
            tlsClean_ = true;
            return true;
        }
        const int error = SSL_get_error(ssl_, done);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) return false;
        // Each handshake step may wait up to ioTimeout_, but the deadline caps them all together.
        const auto until = std::min(deadline, Clock::now() + ioTimeout_);
        if (!Wait(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, until)) return false;
    }
}

bool RequestStream::AwaitRequest(std::chrono::milliseconds idle) {
    // Bytes already taken from the socket are invisible to poll; without this test a request that
    // is already buffered could sit until idle runs out.
    if (bufferAt_ < bufferEnd_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    return Wait(POLLIN, Clock::now() + idle);
}

void RequestStream::BeginRequest(Clock::time_point deadline, std::uint64_t budget) {
    pastDeadline_ = overBudget_ = closing_ = false;
    Limit(deadline, budget);
}

void RequestStream::Limit(Clock::time_point deadline, std::uint64_t budget) {
    // Replaces what was left of the old limits. Bytes still in the buffer count against the new
    // budget when read hands them out.
    deadline_ = deadline;
    budget_ = budget;
}

bool RequestStream::Discard(std::uint64_t bytes) {
    char scratch[16 * 1024];
    while (bytes > 0) {
        const ssize_t n =
            read(scratch, static_cast<size_t>(std::min<std::uint64_t>(bytes, sizeof scratch)));
        if (n <= 0) return false;
        bytes -= static_cast<std::uint64_t>(n);
    }
    return true;
}

bool RequestStream::Wait(short events, Clock::time_point until) const {
    for (;;) {
        if (listener_ == INVALID_SOCKET) return false;
        const auto now = Clock::now();
        if (now >= until) return false;
        // In slices, so that a stopping server is noticed soon.
        const auto slice = std::min<Clock::duration>(until - now, std::chrono::milliseconds(100));
        pollfd p{sock_, events, 0};
        // Rounded up, because a remainder of 0.4 ms cut to 0 would make poll return at once and
        // the loop spin until the deadline.
        const int ready = ::poll(
            &p, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count()));
        if (ready > 0) return true;  // a hang-up or an error is for the next call to find
        if (ready < 0 && errno != EINTR) return false;
    }
}

ssize_t RequestStream::Receive(char* ptr, size_t size) {
    for (;;) {
        // Tested before each attempt, since a client that keeps sending a little never makes Wait
        // time out.
        if (Clock::now() >= deadline_) {
            pastDeadline_ = true;
            return -1;
        }
        short events = POLLIN;
        if (ssl_) {
            const int n = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (n > 0) return n;
            const int error = SSL_get_error(ssl_, n);
            if (error == SSL_ERROR_ZERO_RETURN) return 0;
            // TLS may have to send before it can read on, so the wait follows what OpenSSL asks
            // for, not the direction of the call.
            if (error == SSL_ERROR_WANT_WRITE)
                events = POLLOUT;
            else if (error != SSL_ERROR_WANT_READ) {
                tlsClean_ = false;
                return -1;
            }
        } else {
            const ssize_t n = ::recv(sock_, ptr, size, 0);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        }
        if (!Wait(events, std::min(deadline_, Clock::now() + ioTimeout_))) {
            // Wait also fails on the I/O timeout or a stopping server; then PastDeadline stays
            // false unless the deadline has passed as well.
            pastDeadline_ = Clock::now() >= deadline_;
            return -1;
        }
    }
}

ssize_t RequestStream::read(char* ptr, size_t size) {
    if (size == 0) return 0;
    // With a budget of 10, ten bytes are delivered and the next read fails, without looking
    // whether more was coming.
    if (budget_ == 0) {
        overBudget_ = true;
        return -1;
    }
    size = static_cast<size_t>(std::min<std::uint64_t>(size, budget_));
    if (bufferAt_ == bufferEnd_) {
        // The buffer is empty here, so a large read can go straight to the caller's memory without
        // bytes getting out of order.
        if (size >= buffer_.size()) {
            const ssize_t n = Receive(ptr, size);
            if (n > 0) budget_ -= static_cast<std::uint64_t>(n);
            return n;
        }
        // This may take in more than the budget, which counts only bytes handed out: with 100 left
        // and 300 received, 200 stay buffered.
        const ssize_t n = Receive(buffer_.data(), buffer_.size());
        if (n <= 0) return n;
        bufferAt_ = 0;
        bufferEnd_ = static_cast<size_t>(n);
    }
    const size_t n = std::min(size, bufferEnd_ - bufferAt_);
    std::memcpy(ptr, buffer_.data() + bufferAt_, n);
    bufferAt_ += n;
    budget_ -= n;
    return static_cast<ssize_t>(n);
}

ssize_t RequestStream::write(const char* ptr, size_t size) {
    for (;;) {
        short events = POLLOUT;
        if (ssl_) {
            // A retry after a wait must pass the same data and length, which this loop does. The
            // result may be less than size; the rest is up to the caller.
            const int n = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, INT_MAX)));
            if (n > 0) return n;
            const int error = SSL_get_error(ssl_, n);
            if (error == SSL_ERROR_WANT_READ)
                events = POLLIN;
            else if (error != SSL_ERROR_WANT_WRITE) {
                tlsClean_ = false;
                return -1;
            }
        } else {
            // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE
            // would by default end the process.
            const ssize_t n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        }
        if (!Wait(events, Clock::now() + ioTimeout_)) return -1;
    }
}

bool RequestStream::is_readable() const {
    if (bufferAt_ < bufferEnd_ || (ssl_ && SSL_pending(ssl_) > 0)) return true;
    return Wait(POLLIN, std::min(deadline_, Clock::now() + ioTimeout_));
}

bool RequestStream::is_writable() const {
    return Wait(POLLOUT, Clock::now() + ioTimeout_);
}

void RequestStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        Numeric(address, length, ip, port);
}

void RequestStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        Numeric(address, length, ip, port);
}

}  // namespace retorno_server::rpc

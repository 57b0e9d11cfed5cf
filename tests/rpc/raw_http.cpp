/*
 * Drives one loopback TCP connection by hand and builds the request texts to write to it. Arriving
 * bytes collect in a buffer: Receive appends to it, and Read cuts one answer off its front,
 * leaving what follows for the next Read. Waiting for data or for room happens in poll, while send
 * and recv are told not to block, so the time limits hold. The free functions at the end need no
 * socket; their results are plain strings that a caller joins into a request.
 */
#include "tests/rpc/raw_http.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace retorno_server::rpc::testing {

RawHttp::RawHttp(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("cannot connect to the test server");
}

RawHttp::~RawHttp() {
    if (fd_ >= 0) ::close(fd_);
}

bool RawHttp::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        pollfd p{fd_, POLLOUT, 0};
        // The 5 seconds bound a single wait, not the whole send: a peer that keeps taking a little
        // can stretch it. An error or hang-up ends the send even when part of the bytes has gone
        // out.
        if (::poll(&p, 1, 5000) <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
        // SIGPIPE would by default end the test process.
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// True means the stream has not ended, not that something arrived: a timeout gives true as well,
// so callers keep their own clock.
bool RawHttp::Receive(std::chrono::milliseconds bound) {
    if (ended_) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(bound.count())) <= 0) return true;
    char buf[65536];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
    // Zero is the peer's orderly close, and a hard error such as a reset counts the same. The flag
    // stays set, so later calls return at once.
    if (n <= 0) {
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
        ended_ = true;
        return false;
    }
    received_.append(buf, static_cast<size_t>(n));
    return true;
}

std::optional<RawHttp::Answer> RawHttp::Read(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const std::size_t headEnd = received_.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            Answer a;
            std::sscanf(received_.c_str(), "HTTP/1.%*d %d", &a.status);
            a.headers = received_.substr(0, headEnd);
            // The whole head is lowered, values included, so that the search for the length below
            // works whatever case the server uses.
            std::transform(a.headers.begin(), a.headers.end(), a.headers.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::size_t length = 0;
            // The name with its colon is 15 characters, and stoul skips the space after it.
            // Without the header the length stays 0 and the body is empty.
            if (auto at = a.headers.find("content-length:"); at != std::string::npos)
                length = std::stoul(a.headers.substr(at + 15));
            // The 4 is the blank line's CRLFCRLF: a head ending at 50 with a length of 20 needs 74
            // bytes before the answer is cut out.
            if (received_.size() >= headEnd + 4 + length) {
                a.body = received_.substr(headEnd + 4, length);
                received_.erase(0, headEnd + 4 + length);
                return a;
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) return std::nullopt;
        if (!Receive(std::chrono::duration_cast<std::chrono::milliseconds>(until - now)))
            return std::nullopt;
    }
}

bool RawHttp::ClosedWithin(std::chrono::milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    // Waits in slices of 50 ms, so the bound can be overrun by about one slice. What arrives
    // meanwhile stays in the buffer unparsed.
    while (std::chrono::steady_clock::now() < until)
        if (!Receive(std::chrono::milliseconds(50))) return true;
    return ended_;
}

// No length selects chunked transfer. The extra headers go in as given, so each must bring its own
// CRLF.
std::string PostHead(std::string_view extraHeaders, std::optional<std::size_t> length) {
    std::string head =
        "POST /rpc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n";
    head += extraHeaders;
    head += length ? "Content-Length: " + std::to_string(*length) + "\r\n"
                   : std::string("Transfer-Encoding: chunked\r\n");
    return head + "\r\n";
}

// Ten bytes in chunks of 4 go out as 4, 4 and 2, then the zero chunk that ends the body. chunkSize
// must be above 0, or the loop does not advance.
std::string Chunked(std::string_view body, std::size_t chunkSize) {
    std::string out;
    char size[32];
    for (std::size_t at = 0; at < body.size(); at += chunkSize) {
        const std::string_view chunk = body.substr(at, chunkSize);
        // Chunk sizes are hexadecimal: 8192 is written as 2000.
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        out += size;
        out += chunk;
        out += "\r\n";
    }
    return out + "0\r\n\r\n";
}

std::string Gzip(std::string_view body) {
    z_stream z{};
    // 31 is the largest window, 15 bits, plus 16, which asks zlib for a gzip wrapper instead of
    // its own.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    // With room for the worst case, a single deflate call with Z_FINISH can complete the stream;
    // the string is then cut to what was written.
    std::string out(deflateBound(&z, body.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    z.avail_in = static_cast<uInt>(body.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace retorno_server::rpc::testing

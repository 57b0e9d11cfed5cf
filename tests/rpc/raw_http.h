// A client that speaks HTTP by hand on a loopback socket, for requests no real client
// would send: trickled bytes, lying lengths, chunked and compressed bodies. Every wait has
// a bound.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace retorno_server::rpc::testing {

class RawHttp {
  public:
    explicit RawHttp(int port);
    ~RawHttp();
    RawHttp(const RawHttp&) = delete;
    RawHttp& operator=(const RawHttp&) = delete;

    // False once the server no longer takes bytes (it closed the connection).
    bool Send(std::string_view bytes);

    struct Answer {
        int status = 0;
        std::string headers;  // as they came, lower-cased names
        std::string body;
    };
    // The server's answer, waiting at most bound; nullopt when none came whole.
    std::optional<Answer> Read(std::chrono::milliseconds bound);
    // Whether the server closes the connection within bound (unread answers are skipped).
    bool ClosedWithin(std::chrono::milliseconds bound);

  private:
    // Appends what arrives within bound to received_; false at the end of the stream.
    bool Receive(std::chrono::milliseconds bound);
    int fd_ = -1;
    std::string received_;
    bool ended_ = false;
};

// A POST /rpc head for the body, with its Content-Length (or chunked) and extra headers.
std::string PostHead(std::string_view extraHeaders, std::optional<std::size_t> length);
// The body in chunks of chunkSize, ended.
std::string Chunked(std::string_view body, std::size_t chunkSize);
// The body compressed as gzip.
std::string Gzip(std::string_view body);

}  // namespace retorno_server::rpc::testing

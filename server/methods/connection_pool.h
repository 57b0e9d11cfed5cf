// Connections to the receivables database for the server's worker threads: each call
// borrows one for its duration; a connection serves one call at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::methods {

class ConnectionPool {
  public:
    // keepIdle: how many returned connections stay open for the next calls; options: how
    // each connection is opened.
    explicit ConnectionPool(std::string url, std::size_t keepIdle = 8,
                            svc::db::OpenOptions options = {});
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<svc::db::Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&&) = default;
        ~Lease();
        svc::db::Connection& operator*() const { return *connection_; }
        svc::db::Connection* operator->() const { return connection_.get(); }
        // After a database failure the connection may be unusable: close it.
        void Discard() { connection_.reset(); }

      private:
        ConnectionPool* pool_;
        std::unique_ptr<svc::db::Connection> connection_;
    };

    // An idle connection, or a new one (DbError when the database cannot be opened).
    Lease Acquire();
    const std::string& Url() const { return url_; }

  private:
    void Return(std::unique_ptr<svc::db::Connection> connection);

    std::string url_;
    std::size_t keepIdle_;
    svc::db::OpenOptions options_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<svc::db::Connection>> idle_;
};

}  // namespace retorno_server::methods

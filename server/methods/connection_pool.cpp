/*
 * Lends database connections and takes them back when a Lease ends. The mutex guards only the idle
 * list, and the pool must outlive its leases, which point back to it.
 */
#include "server/methods/connection_pool.h"

namespace retorno_server::methods {

ConnectionPool::ConnectionPool(std::string url, std::size_t keepIdle, svc::db::OpenOptions options)
    : url_(std::move(url)), keepIdle_(keepIdle), options_(options) {}

ConnectionPool::Lease::~Lease() {
    // Null after Discard or a move, so nothing is returned twice.
    if (connection_) pool_->Return(std::move(connection_));
}

ConnectionPool::Lease ConnectionPool::Acquire() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            std::unique_ptr<svc::db::Connection> connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
    }
    // Opened outside the lock, so a slow open does not block other threads.
    return Lease(*this, svc::db::Open(url_, options_));
}

void ConnectionPool::Return(std::unique_ptr<svc::db::Connection> connection) {
    // A connection left inside a transaction is not handed to the next call.
    if (connection->InTransaction()) return;
    std::lock_guard lock(mutex_);
    if (idle_.size() < keepIdle_) idle_.push_back(std::move(connection));
}

}  // namespace retorno_server::methods

// The HTTP library's task queue: every connection on a thread of its own, made when none
// is idle, up to a number; past it connections wait their turn in arrival order. So a
// client that has not sent a whole request holds its own thread, never one another
// client needs, and the reading deadline bounds for how long.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace retorno_server::rpc {

class ConnectionThreads : public httplib::TaskQueue {
  public:
    explicit ConnectionThreads(std::size_t most);
    ~ConnectionThreads() override;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;  // after the queued connections are served

  private:
    void Work();

    const std::size_t most_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

}  // namespace retorno_server::rpc

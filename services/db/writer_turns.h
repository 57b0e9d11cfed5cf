// The writers of one SQLite file in this process, one at a time in the order they came:
// a writer waits here for its turn instead of polling the file's lock, so a long import
// holds back the next ones without any of them running out of time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace svc::db {

class WriterTurns {
  public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    // The turns of the database file at path (shared by every connection to it); null
    // when the path names no file (":memory:").
    static std::shared_ptr<WriterTurns> ForFile(const std::string& path);

    // Waits for the turn; false when the deadline came first. The turn may be given back
    // from another thread than the one that took it.
    bool Take(Deadline deadline);
    void Give();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool taken_ = false;
    std::uint64_t nextTicket_ = 0;
    std::deque<std::uint64_t> waiting_;
};

}  // namespace svc::db

/*
 * Hands out the right to write in arrival order. Callers that name the same file get one shared
 * object; Take queues a ticket and sleeps until it is at the front with the turn free, and Give
 * frees the turn and wakes the waiters. A Take that returned true must be followed by one Give, or
 * the queue stands still.
 */
#include "services/db/writer_turns.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <utility>

namespace svc::db {

std::shared_ptr<WriterTurns> WriterTurns::ForFile(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return nullptr;
    // By device and inode: every name of one file shares its turns.
    using Key = std::pair<dev_t, ino_t>;
    static std::mutex registryMutex;
    static std::map<Key, std::weak_ptr<WriterTurns>> registry;
    std::lock_guard lock(registryMutex);
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<WriterTurns>& slot = registry[{info.st_dev, info.st_ino}];
    std::shared_ptr<WriterTurns> turns = slot.lock();
    if (!turns) {
        turns = std::make_shared<WriterTurns>();
        slot = turns;
    }
    return turns;
}

bool WriterTurns::Take(Deadline deadline) {
    std::unique_lock lock(mutex_);
    const std::uint64_t ticket = nextTicket_++;
    waiting_.push_back(ticket);
    auto mine = [&] { return !taken_ && waiting_.front() == ticket; };
    if (!deadline) {
        changed_.wait(lock, mine);
    } else if (!changed_.wait_until(lock, *deadline, mine)) {
        // A ticket that gave up may sit anywhere in the queue; left there, it would reach the
        // front and block the writers behind it for good.
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), ticket));
        // The writer behind this one may be first now.
        changed_.notify_all();
        return false;
    }
    waiting_.pop_front();
    taken_ = true;
    return true;
}

void WriterTurns::Give() {
    {
        std::lock_guard lock(mutex_);
        taken_ = false;
    }
    // Wakes all, since only the waiter with the front ticket can go on and a single wake-up could
    // reach another.
    changed_.notify_all();
}

}  // namespace svc::db

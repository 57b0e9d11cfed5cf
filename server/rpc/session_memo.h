// What a session's calls leave for its later calls: the company its operator works on, the
// return whose boletos the screen shows. A call reads and notes in its own memo; the
// dispatcher then hands what it noted to the session store, so that the session's next
// call finds it on any server. Thread-safe: a client may call over several connections
// at once.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace retorno_server::rpc {

class SessionMemo {
  public:
    using Values = std::map<std::string, std::string>;
    SessionMemo() = default;
    explicit SessionMemo(Values values) : values_(std::move(values)) {}

    // "" when nothing was noted under the key.
    std::string Recall(const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    void Note(const std::string& key, std::string value) {
        std::lock_guard lock(mutex_);
        noted_[key] = value;
        values_[key] = std::move(value);
    }
    // What was noted since the memo was made.
    Values Noted() const {
        std::lock_guard lock(mutex_);
        return noted_;
    }

  private:
    mutable std::mutex mutex_;
    Values values_;
    Values noted_;
};

}  // namespace retorno_server::rpc

// What a session's calls leave for its later calls: the company its operator works on, the
// return whose boletos the screen shows. Sessions live in the server that issued them, and
// so does this. Thread-safe: a client may call over several connections at once.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace retorno_server::rpc {

class SessionMemo {
  public:
    // "" when nothing was noted under the key.
    std::string Recall(const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        return it == values_.end() ? std::string() : it->second;
    }
    void Note(const std::string& key, std::string value) {
        std::lock_guard lock(mutex_);
        values_[key] = std::move(value);
    }

  private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace retorno_server::rpc

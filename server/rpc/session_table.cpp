/*
 * Keeps logged-in sessions in a map from token to context, last use and memo, with one mutex
 * around every access to it. Open adds an entry, Use looks it up and restarts its idle time, and
 * Alive only looks. An idle session goes when Use meets it or when a later Open sweeps.
 */
#include "server/rpc/session_table.h"

#include "server/rpc/password.h"

namespace retorno_server::rpc {

SessionTable::SessionTable(std::chrono::seconds idle, std::function<Clock::time_point()> now)
    : idle_(idle), now_(std::move(now)) {}

std::string SessionTable::Open(svc::TLoginContext& context) {
    std::string token = RandomToken();
    // Set before the entry is made, so that the stored copy of the context carries its token too.
    context.Token = token;
    std::lock_guard lock(mutex_);
    auto now = now_();
    // Sessions nobody closes would pile up: sweep at most once per idle period.
    if (now - lastSweep_ >= idle_) {
        DropExpired(now);
        lastSweep_ = now;
    }
    sessions_[token] = Entry{context, now, std::make_shared<SessionMemo>()};
    return token;
}

SessionTable::Lookup SessionTable::Use(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    if (it == sessions_.end()) return {Status::Unknown, std::nullopt, nullptr};
    auto now = now_();
    // Exactly idle_ is still valid: with 60 s, a use after 60 s passes and one after 61 s ends the
    // session. Once erased, the same token is Unknown rather than Expired.
    if (now - it->second.lastUse > idle_) {
        sessions_.erase(it);
        return {Status::Expired, std::nullopt, nullptr};
    }
    it->second.lastUse = now;
    return {Status::Valid, it->second.context, it->second.memo};
}

bool SessionTable::Alive(const std::string& token) {
    std::lock_guard lock(mutex_);
    auto it = sessions_.find(token);
    return it != sessions_.end() && now_() - it->second.lastUse <= idle_;
}

void SessionTable::Close(const std::string& token) {
    std::lock_guard lock(mutex_);
    sessions_.erase(token);
}

size_t SessionTable::Size() {
    std::lock_guard lock(mutex_);
    return sessions_.size();
}

void SessionTable::DropExpired(Clock::time_point now) {
    std::erase_if(sessions_, [&](const auto& kv) { return now - kv.second.lastUse > idle_; });
}

}  // namespace retorno_server::rpc

// The logged-in sessions in the receivables database (tables SESSAO, SESSAONOTA), so that
// every server on the database serves every session: a client may log in on one server
// and call on another, and a session closed, expired or ended on one is gone on all.
// The database holds the SHA-256 of each token, never the token.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "server/rpc/session_store.h"
#include "services/db/database.h"

namespace retorno_server::storage {

class DbSessionStore : public rpc::SessionStore {
  public:
    using Clock = std::chrono::system_clock;
    // Opens its own connections to the database. idle: a session unused for longer ends.
    // now: the clock (the servers on a database share the wall clock; tests turn it).
    DbSessionStore(const std::string& url, std::chrono::seconds idle,
                   std::function<Clock::time_point()> now = Clock::now);
    ~DbSessionStore() override;

    std::string Open(svc::TLoginContext& context) override;
    Lookup Use(const std::string& token) override;
    bool Alive(const std::string& token) override;
    void Close(const std::string& token) override;
    void Keep(const std::string& token, const rpc::SessionMemo& memo) override;

  private:
    std::int64_t Now() const;
    // Records a use; skipped while another write of this store is under way (and, on
    // SQLite, while another writer holds the file), since the session stays alive on its
    // last recorded use and the next call records it.
    void Touch(const std::string& key, std::int64_t now);

    std::chrono::seconds idle_;
    std::function<Clock::time_point()> now_;
    // Reads and writes on connections of their own: a write waiting for the database
    // (SQLite: another writer's import) never holds back the lookups.
    std::mutex readMutex_;
    std::unique_ptr<svc::db::Connection> reader_;
    std::unique_ptr<svc::db::Statement> find_, lastUse_;
    std::mutex writeMutex_;
    std::unique_ptr<svc::db::Connection> writer_;
    std::unique_ptr<svc::db::Statement> insert_, remove_, note_, sweep_;
    std::int64_t lastSweep_ = 0;  // under writeMutex_
    // Recording a use waits only briefly (SQLite) and may be skipped; a login, a logout or a
    // note waits as long as any other write.
    std::mutex touchMutex_;
    std::unique_ptr<svc::db::Connection> toucher_;
    std::unique_ptr<svc::db::Statement> touch_;
};

// How the database names the session of a token: its SHA-256 as 64 hex digits.
std::string SessionKey(const std::string& token);
// Ends every session of the operator at once (a deactivation, a new password), in the
// caller's transaction.
void EndOperatorSessions(svc::db::Connection& db, const std::string& operatorCode);

}  // namespace retorno_server::storage

/*
 * Keeps login sessions in the database, each row found by the hash of its token and carrying the
 * login context as JSON, the time of last use and named notes. Open creates a session, Use checks
 * it and renews its last use, Keep stores its notes and Close removes it. Reads, writes and
 * renewals each have their own connection and mutex, so a slow write does not hold the mutex that
 * lookups need. Times are whole seconds of the injected clock.
 */
#include "server/storage/session_store_db.h"

#include <nlohmann/json.hpp>

#include "server/rpc/password.h"

namespace retorno_server::storage {
namespace {

// Expired sessions are swept at a login, at most this often and this many at a time.
constexpr std::chrono::seconds kSweepEvery = std::chrono::minutes(1);
// Bounds the work one login does for others. Rows left over do no harm meanwhile, as Use and Alive
// judge the age themselves.
constexpr int kSweepRows = 1000;
// SQLite: how long recording a use waits for another writer before it is skipped.
constexpr int kTouchWaitMs = 50;

svc::db::OpenOptions TouchOptions() {
    svc::db::OpenOptions options;
    options.busyTimeoutMs = kTouchWaitMs;
    return options;
}

}  // namespace

// The tables hold only this hash, never the token, so every statement that takes a token must go
// through here first.
std::string SessionKey(const std::string& token) {
    return rpc::Sha256Hex(token);
}

// Runs on the caller's connection and can thus be part of the caller's transaction.
void EndOperatorSessions(svc::db::Connection& db, const std::string& operatorCode) {
    db.Execute("DELETE FROM SESSAO WHERE CDOPERADOR = $1", {operatorCode});
}

DbSessionStore::DbSessionStore(const std::string& url, std::chrono::seconds idle,
                               std::function<Clock::time_point()> now)
    : idle_(idle),
      now_(std::move(now)),
      reader_(svc::db::Open(url)),
      writer_(svc::db::Open(url)),
      toucher_(svc::db::Open(url, TouchOptions())) {
    // One row per note, or one without any.
    find_ = reader_->Prepare(
        "SELECT S.DSCONTEXTO, S.NRULTUSO, N.NMNOTA, N.DSNOTA FROM SESSAO S LEFT JOIN SESSAONOTA N "
        "ON N.HSSESSAO = S.HSSESSAO WHERE S.HSSESSAO = $1");
    lastUse_ = reader_->Prepare("SELECT NRULTUSO FROM SESSAO WHERE HSSESSAO = $1");
    insert_ = writer_->Prepare(
        "INSERT INTO SESSAO (HSSESSAO, CDOPERADOR, DSCONTEXTO, NRULTUSO) VALUES ($1, $2, $3, $4)");
    // The condition keeps the time from going backwards when servers record their uses out of
    // order.
    touch_ =
        toucher_->Prepare("UPDATE SESSAO SET NRULTUSO = $2 WHERE HSSESSAO = $1 AND NRULTUSO < $2");
    remove_ = writer_->Prepare("DELETE FROM SESSAO WHERE HSSESSAO = $1");
    // Only for a session that still exists: one closed meanwhile stays closed. (The casts
    // give PostgreSQL one type for $1 in both places.)
    note_ = writer_->Prepare(
        "INSERT INTO SESSAONOTA (HSSESSAO, NMNOTA, DSNOTA) SELECT CAST($1 AS TEXT), "
        "CAST($2 AS TEXT), CAST($3 AS TEXT) WHERE EXISTS (SELECT 1 FROM SESSAO WHERE HSSESSAO "
        "= CAST($1 AS TEXT)) ON CONFLICT (HSSESSAO, NMNOTA) DO UPDATE SET DSNOTA = "
        "excluded.DSNOTA");
    // The same limit as in Use: with idle 600 and now 10000, rows last used before 9400 go, while
    // one used at exactly 9400 is still valid.
    sweep_ = writer_->Prepare(
        "DELETE FROM SESSAO WHERE HSSESSAO IN (SELECT HSSESSAO FROM SESSAO WHERE NRULTUSO < $1 "
        "LIMIT " +
        std::to_string(kSweepRows) + ")");
}

DbSessionStore::~DbSessionStore() = default;

std::int64_t DbSessionStore::Now() const {
    return std::chrono::duration_cast<std::chrono::seconds>(now_().time_since_epoch()).count();
}

std::string DbSessionStore::Open(svc::TLoginContext& context) {
    std::string token = rpc::RandomToken();
    svc::TLoginContext stored = context;
    // Cleared in the copy, so that the token does not reach the table inside the JSON either.
    stored.Token.clear();
    const std::int64_t now = Now();
    {
        std::lock_guard lock(writeMutex_);
        svc::db::Transaction tx(*writer_);
        // Sessions nobody closes would pile up.
        if (now - lastSweep_ >= kSweepEvery.count()) {
            sweep_->BindAll({now - idle_.count()});
            sweep_->Run();
            lastSweep_ = now;
        }
        insert_->BindAll({SessionKey(token), context.OperatorCode, stored.ToJson().dump(), now});
        insert_->Run();
        tx.Commit();
    }
    // Set only after the commit: if storing fails, the caller's context is unchanged.
    context.Token = token;
    return token;
}

DbSessionStore::Lookup DbSessionStore::Use(const std::string& token) {
    const std::string key = SessionKey(token);
    std::string contextText;
    std::int64_t lastUse = 0;
    rpc::SessionMemo::Values notes;
    {
        std::lock_guard lock(readMutex_);
        find_->BindAll({key});
        bool found = false;
        // Each row repeats the context and last use and adds one note; a session without notes
        // gives a single row whose note name is null.
        while (find_->Step()) {
            found = true;
            contextText = find_->Text(0);
            lastUse = find_->Int(1);
            if (!find_->IsNull(2)) notes[find_->Text(2)] = find_->Text(3);
        }
        find_->Reset();
        if (!found) return {Status::Unknown, std::nullopt, nullptr};
    }
    const std::int64_t now = Now();
    if (now - lastUse > idle_.count()) {
        // Close takes the write mutex; the read mutex was released with the block above, so the
        // two are never held together.
        Close(token);
        return {Status::Expired, std::nullopt, nullptr};
    }
    // Time counts in seconds, so further calls within the same second write nothing.
    if (now > lastUse) Touch(key, now);
    svc::TLoginContext context = svc::TLoginContext::FromJson(nlohmann::json::parse(contextText));
    context.Token = token;
    return {Status::Valid, std::move(context),
            std::make_shared<rpc::SessionMemo>(std::move(notes))};
}

void DbSessionStore::Touch(const std::string& key, std::int64_t now) {
    // If another thread is recording a use, this one is skipped rather than making the request
    // wait; the stored time is then merely a little older.
    std::unique_lock lock(touchMutex_, std::try_to_lock);
    if (!lock) return;
    touch_->BindAll({key, now});
    // Only on SQLite is a failed update tolerated; on PostgreSQL the error reaches the caller of
    // Use.
    if (toucher_->GetDialect() != svc::db::Dialect::SQLite) {
        touch_->Run();
        return;
    }
    try {
        touch_->Run();
    } catch (const svc::db::DbError&) {
        touch_->Reset();  // the file is busy: the next call records its use
    }
}

// Does not count as a use: asking neither extends the session nor deletes an expired one. An
// unknown token gives false.
bool DbSessionStore::Alive(const std::string& token) {
    std::lock_guard lock(readMutex_);
    lastUse_->BindAll({SessionKey(token)});
    const bool alive = lastUse_->Step() && Now() - lastUse_->Int(0) <= idle_.count();
    lastUse_->Reset();
    return alive;
}

void DbSessionStore::Close(const std::string& token) {
    std::lock_guard lock(writeMutex_);
    svc::db::Transaction tx(*writer_);
    remove_->BindAll({SessionKey(token)});
    remove_->Run();
    tx.Commit();
}

// All notes are stored or none. A name already present gets the new value, and stored notes that
// the memo does not list stay.
void DbSessionStore::Keep(const std::string& token, const rpc::SessionMemo& memo) {
    const std::string key = SessionKey(token);
    std::lock_guard lock(writeMutex_);
    svc::db::Transaction tx(*writer_);
    for (const auto& [name, value] : memo.Noted()) {
        note_->BindAll({key, name, value});
        note_->Run();
    }
    tx.Commit();
}

}  // namespace retorno_server::storage

#include "server/storage/login_throttle_db.h"

#include <algorithm>

#include "server/rpc/password.h"

namespace retorno_server::storage {
namespace {

// Counts quiet past forgetting are swept at a failure, at most this often and this many at
// a time.
constexpr std::chrono::milliseconds kSweepEvery = std::chrono::minutes(1);
constexpr int kSweepRows = 1000;

std::int64_t Milliseconds(std::chrono::seconds span) {
    return std::chrono::milliseconds(span).count();
}

}  // namespace

DbLoginThrottle::DbLoginThrottle(const std::string& url, rpc::ThrottlePolicy policy,
                                 std::function<Clock::time_point()> now)
    : policy_(policy), now_(std::move(now)), db_(svc::db::Open(url)) {
    until_ = db_->Prepare("SELECT MAX(NRESPERA) FROM FALHALOGIN WHERE HSCHAVE IN ($1, $2)");
    // One statement, so that failures on several servers at once all count; a count quiet
    // for longer than forgetting starts again.
    count_ = db_->Prepare(
        "INSERT INTO FALHALOGIN (HSCHAVE, QTFALHAS, NRULTFALHA, NRESPERA) VALUES ($1, 1, $2, 0) "
        "ON CONFLICT (HSCHAVE) DO UPDATE SET QTFALHAS = CASE WHEN excluded.NRULTFALHA - "
        "FALHALOGIN.NRULTFALHA > $3 THEN 1 WHEN FALHALOGIN.QTFALHAS >= " +
        std::to_string(rpc::kMostFailures) +
        " THEN FALHALOGIN.QTFALHAS ELSE FALHALOGIN.QTFALHAS + 1 END, NRULTFALHA = "
        "excluded.NRULTFALHA RETURNING QTFALHAS");
    // Never shortened by a failure counted meanwhile on another server.
    wait_ =
        db_->Prepare("UPDATE FALHALOGIN SET NRESPERA = $2 WHERE HSCHAVE = $1 AND NRESPERA < $2");
    clear_ = db_->Prepare("DELETE FROM FALHALOGIN WHERE HSCHAVE = $1");
    // Every statement here is a transaction of its own on one row, so no two servers wait
    // for each other; but two sweeps could, so a sweep leaves the rows another one holds
    // to a later sweep. (SQLite has one writer at a time.)
    const bool pg = db_->GetDialect() == svc::db::Dialect::PostgreSQL;
    sweep_ = db_->Prepare(
        "DELETE FROM FALHALOGIN WHERE HSCHAVE IN (SELECT HSCHAVE FROM FALHALOGIN WHERE "
        "NRULTFALHA < $1 AND NRESPERA <= $2 LIMIT " +
        std::to_string(kSweepRows) + (pg ? " FOR UPDATE SKIP LOCKED)" : ")"));
}

DbLoginThrottle::~DbLoginThrottle() = default;

std::int64_t DbLoginThrottle::Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_().time_since_epoch()).count();
}

std::chrono::milliseconds DbLoginThrottle::Wait(const std::string& operatorCode,
                                                const std::string& address) {
    std::lock_guard lock(mutex_);
    until_->BindAll(
        {rpc::Sha256Hex(rpc::OperatorKey(operatorCode)), rpc::Sha256Hex(rpc::AddressKey(address))});
    std::int64_t until = 0;
    if (until_->Step() && !until_->IsNull(0)) until = until_->Int(0);
    until_->Reset();
    return std::chrono::milliseconds(std::max<std::int64_t>(until - Now(), 0));
}

void DbLoginThrottle::Fail(const std::string& key, const rpc::ThrottleRule& rule,
                           std::int64_t now) {
    count_->BindAll({key, now, Milliseconds(policy_.forgetAfter)});
    const int failures = count_->Step() ? static_cast<int>(count_->Int(0)) : 0;
    count_->Reset();
    if (const auto delay = rpc::ThrottleDelay(rule, failures); delay > delay.zero()) {
        wait_->BindAll({key, now + Milliseconds(delay)});
        wait_->Run();
    }
}

void DbLoginThrottle::Failed(const std::string& operatorCode, const std::string& address) {
    const std::int64_t now = Now();
    std::lock_guard lock(mutex_);
    // Counts nobody clears would pile up.
    if (now - lastSweep_ >= kSweepEvery.count()) {
        sweep_->BindAll({now - Milliseconds(policy_.forgetAfter), now});
        sweep_->Run();
        lastSweep_ = now;
    }
    Fail(rpc::Sha256Hex(rpc::OperatorKey(operatorCode)), policy_.perOperator, now);
    Fail(rpc::Sha256Hex(rpc::AddressKey(address)), policy_.perAddress, now);
}

void DbLoginThrottle::Succeeded(const std::string& operatorCode, const std::string& address) {
    std::lock_guard lock(mutex_);
    for (const std::string& key : {rpc::OperatorKey(operatorCode), rpc::AddressKey(address)}) {
        clear_->BindAll({rpc::Sha256Hex(key)});
        clear_->Run();
    }
}

}  // namespace retorno_server::storage

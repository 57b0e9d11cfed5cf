// Slows password guessing. Failures are counted per operator and per address: past a few
// free ones, every further failure makes the next attempt wait, twice as long each time,
// up to a cap. A success clears both counts, and a count is forgotten after a quiet while,
// so nothing is locked for good and a stranger's failures keep an operator out for at
// most the operator's cap.
#pragma once

#include <chrono>
#include <string>

namespace retorno_server::rpc {

struct ThrottleRule {
    int freeFailures;
    std::chrono::seconds firstDelay;
    std::chrono::seconds longestDelay;
};

struct ThrottlePolicy {
    ThrottleRule perOperator{3, std::chrono::seconds(1), std::chrono::seconds(30)};
    // An office behind one address shares it: more free failures, a longer cap.
    ThrottleRule perAddress{10, std::chrono::seconds(1), std::chrono::minutes(5)};
    std::chrono::seconds forgetAfter = std::chrono::minutes(15);
};

// Where the counts live: this process's memory (ThrottleTable), or the database, shared by
// every server on it (storage::DbLoginThrottle), so that a balancer in front of several
// servers gives a guesser no more attempts than one. Thread-safe.
class LoginThrottle {
  public:
    virtual ~LoginThrottle() = default;
    // How long an attempt of the operator from the address must still wait; zero when it
    // may be checked now. A refused attempt counts for nothing.
    virtual std::chrono::milliseconds Wait(const std::string& operatorCode,
                                           const std::string& address) = 0;
    virtual void Failed(const std::string& operatorCode, const std::string& address) = 0;
    virtual void Succeeded(const std::string& operatorCode, const std::string& address) = 0;
};

// What the failures of an operator, and of an address, count under.
std::string OperatorKey(const std::string& operatorCode);
// One address, or one IPv6 network of 64 bits: a host has a whole one to choose from.
std::string AddressKey(const std::string& address);
// How long the next attempt waits after this many failures in a row (zero while free).
std::chrono::seconds ThrottleDelay(const ThrottleRule& rule, int failures);
// A count never grows past this: it only has to reach any cap.
inline constexpr int kMostFailures = 1 << 20;

}  // namespace retorno_server::rpc

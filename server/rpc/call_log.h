// The server's log: one line per call (method, operator, duration, outcome) and the
// server's own events. It never receives arguments, so no password or token can reach it.
#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace retorno_server::rpc {

enum class LogLevel { Debug, Info, Warn, Error, Off };
// "debug", "info", "warn", "error", "off"; nullopt for anything else.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

class CallLog {
  public:
    explicit CallLog(std::ostream& out, LogLevel level = LogLevel::Info);

    void Write(LogLevel level, std::string_view text);
    // code 0 = answered normally.
    void Call(std::string_view method, std::string_view operatorCode,
              std::chrono::steady_clock::duration took, int code, std::string_view message);
    LogLevel Level() const { return level_; }

  private:
    std::mutex mutex_;
    std::ostream& out_;
    LogLevel level_;
};

}  // namespace retorno_server::rpc

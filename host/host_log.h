// The host's log on standard error: one line per event, filtered by the log.level
// setting. Never given a password or a session token.
#pragma once

#include <string>
#include <string_view>

namespace host {

enum class LogLevel { Debug, Info, Warn, Error, Off };

// "debug", "info", "warn", "error", "off"; anything else is info.
LogLevel ParseLogLevel(std::string_view text);
void SetLogLevel(LogLevel level);
void Log(LogLevel level, const std::string& message);

}  // namespace host

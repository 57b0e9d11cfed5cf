/*
 * Writes log lines to a shared stream, dropping those below the configured level. Call describes a
 * finished call and passes the text to Write, which adds time and level and holds the lock while
 * the line goes out.
 */
#include "server/rpc/call_log.h"

#include <ctime>

#include "server/rpc/caller_text.h"

namespace retorno_server::rpc {
namespace {

// ParseLogLevel compares against these names, so changing one also changes the text it accepts.
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

// UTC, to the second. gmtime_r fills a local value, which matters because Write calls this before
// taking the lock.
std::string Stamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    for (LogLevel l :
         {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error, LogLevel::Off})
        if (text == LevelName(l)) return l;
    return std::nullopt;
}

CallLog::CallLog(std::ostream& out, LogLevel level) : out_(out), level_(level) {}

void CallLog::Write(LogLevel level, std::string_view text) {
    // Off is the highest level: as the threshold it silences the log, and as a message's level it
    // is refused here.
    if (level < level_ || level == LogLevel::Off) return;
    // The line is built whole outside the lock, which keeps the lock short and lines from mixing.
    std::string line = Stamp() + " " + LevelName(level) + " " + std::string(text) + "\n";
    std::lock_guard lock(mutex_);
    out_ << line << std::flush;
}

void CallLog::Call(std::string_view method, std::string_view operatorCode,
                   std::chrono::steady_clock::duration took, int code, std::string_view message) {
    // A failed call is a warning, so a threshold of Warn leaves only failures.
    LogLevel level = code == 0 ? LogLevel::Info : LogLevel::Warn;
    // Write tests the level again; this early test spares the formatting.
    if (level < level_) return;
    double ms = std::chrono::duration<double, std::milli>(took).count();
    char duration[32];
    std::snprintf(duration, sizeof duration, "%.1fms", ms);
    // Every text here may come from the caller: quoted, it cannot pose as another field.
    std::string line = "call method=" + Quoted(method, 64) +
                       " operator=" + (operatorCode.empty() ? "-" : Quoted(operatorCode, 64)) +
                       " took=" + duration;
    if (code == 0)
        line += " outcome=ok";
    else
        line += " outcome=error code=" + std::to_string(code) + " message=" + Quoted(message, 500);
    Write(level, line);
}

}  // namespace retorno_server::rpc

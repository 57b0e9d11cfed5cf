/*
 * Keeps one threshold for the whole process, which SetLogLevel sets and Log compares with each
 * message before writing it.
 */
#include "host/host_log.h"

#include <atomic>
#include <cstdio>

namespace host {
namespace {
std::atomic<LogLevel> threshold{LogLevel::Info};
}

LogLevel ParseLogLevel(std::string_view text) {
    if (text == "debug") return LogLevel::Debug;
    if (text == "warn") return LogLevel::Warn;
    if (text == "error") return LogLevel::Error;
    if (text == "off") return LogLevel::Off;
    return LogLevel::Info;
}

void SetLogLevel(LogLevel level) {
    threshold = level;
}

void Log(LogLevel level, const std::string& message) {
    // A threshold of Off lies above Error and silences everything; Off as a message's own level is
    // refused, having no entry in names.
    if (level < threshold.load() || level == LogLevel::Off) return;
    static constexpr const char* names[] = {"depuração", "info", "aviso", "erro"};
    std::fprintf(stderr, "retorno-host: %s: %s\n", names[static_cast<int>(level)], message.c_str());
    std::fflush(stderr);
}

}  // namespace host

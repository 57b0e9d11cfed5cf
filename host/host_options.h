// The host's command line: the flags of a non-interactive start and the settings it may
// override. Options of the Qt toolkit itself (-platform, -style, ...) pass through.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace svc {
class TSettings;
}

namespace host {

// How the program ends when start-up cannot go on.
namespace ExitCode {
inline constexpr int Ok = 0;
inline constexpr int Usage = 1;         // bad command line or settings
inline constexpr int LoginRefused = 2;  // non-interactive login failed
inline constexpr int ModuleFailed = 3;  // the module or its entry is missing
inline constexpr int ScreenshotFailed = 4;
}  // namespace ExitCode

struct HostOptions {
    std::string Server;  // "host:port"; empty = the server.url and server.port settings
    std::string Operator;
    std::string Company;
    std::string Branch;
    bool PasswordFromStdin = false;
    bool OpenRetorno = false;
    std::string Screenshot;  // PNG file; non-empty = render after start-up and exit

    bool NonInteractive() const { return !Screenshot.empty(); }
};

struct ParsedCommandLine {
    HostOptions Options;
    std::vector<std::string> ToolkitArgs;  // the program name and what CLI11 left over
    std::optional<int> Exit;               // set when the program should end right away
};

// Parses argv into options and settings flags (which land in settings). --help and
// errors print their text and set Exit.
ParsedCommandLine ParseCommandLine(int argc, char** argv, svc::TSettings& settings);

}  // namespace host

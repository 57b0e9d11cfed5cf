// The host's command line: the flags of a non-interactive start and the settings it may
// override. Options of the Qt toolkit itself (-platform, -style, ...) pass through.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/util/parser_text.h"

namespace svc {
class TSettings;
}

namespace host {

// How the program ends, as every program of the system does.
namespace ExitCode {
inline constexpr int Ok = 0;
// A non-interactive start that could not log in, open the module or write its picture.
inline constexpr int Failure = 1;
inline constexpr int Usage = svc::kUsageExit;  // bad command line or settings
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
    bool ConfigNamed = false;              // --config was given
};

// Parses argv into options and settings flags (which land in settings). --help,
// --version and errors print their text and set Exit.
ParsedCommandLine ParseCommandLine(int argc, char** argv, svc::TSettings& settings);

// Says on standard error that the option is none of the host's or the toolkit's.
void ReportUnknownOption(const std::string& option);

}  // namespace host

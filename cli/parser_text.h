// The command-line parser speaks the operator's language: its help labels and the
// wording of its errors, and the exit codes of a bad command line.
#pragma once

#include <CLI/CLI.hpp>

namespace cli {

// Exit codes of `retorno`.
enum ExitCode : int {
    kOk = 0,
    kFailure = 1,
    kUsage = 2,           // the command line or the settings are wrong
    kNothingImported = 3  // importar --confirmar imported no boleto
};

// Labels, help flag and error wording; call before adding options and subcommands,
// which inherit them.
void UsePortuguese(CLI::App& app);

// Prints help or the error of a parse and answers the exit code.
int ParseExit(const CLI::App& app, const CLI::ParseError& error);

}  // namespace cli

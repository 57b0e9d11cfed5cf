// The command-line parser (CLI11) speaks the operator's language: its help labels and the
// wording of its errors, for every program of the system. A bad command line exits 2.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

namespace svc {

// The exit code of a bad command line or bad settings, in every program.
constexpr int kUsageExit = 2;

// Labels of the help ("Uso", "OPÇÕES", ...), the help flag and the error wording; call
// before adding options and subcommands, which inherit them. moreLabels: type names of
// the program's own options and how its help shows them.
void UsePortuguese(CLI::App& app,
                   const std::vector<std::pair<std::string, std::string>>& moreLabels = {});

// Shows every command, at every depth, under "Comandos" and its help flag under "Opções";
// call once the subcommands are added.
void GroupInPortuguese(CLI::App& app);

// Prints the help, or the error of a parse after the program's name; answers 0 after
// --help or --version, kUsageExit otherwise.
int ParseExit(const CLI::App& app, const CLI::ParseError& error);

}  // namespace svc

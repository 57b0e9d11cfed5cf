// The subcommands of `retorno`. Each adds itself to the application and runs when it
// was the one given; a run answers the process's exit code.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

// retorno ler: reads a return file as the import form does and prints the staging tables.
struct LerOptions {
    std::string banco;
    std::string tipo;  // "cobranca" / "desconto" / empty
    std::string leitor;
    std::string empresa;
    std::string cnab;
    std::string arquivo;
    bool json = false;
};
CLI::App* AddLer(CLI::App& app, LerOptions& options);
int RunLer(const LerOptions& options);

// retorno log: prints a saved log file.
struct LogOptions {
    std::string arquivo;
    bool json = false;
};
CLI::App* AddLog(CLI::App& app, LogOptions& options);
int RunLog(const LogOptions& options);

// A failure the command reports on stderr before it ends with exit code 1.
int Fail(const std::string& message);

}  // namespace cli

// The subcommands of `retorno`. Each adds itself to the application and runs when it
// was the one given; a run answers the process's exit code.
#pragma once

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "services/settings/settings.h"

namespace cli {

// retorno ler: reads a return file as the import form does and prints the staging tables.
// Without a bank the file's header names it.
struct LerOptions {
    std::string banco;  // empty: the file's
    std::string tipo;   // "cobranca" / "desconto" / empty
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

// retorno importar: the import form's whole workflow, file after file.
struct ImportarOptions {
    std::string banco;  // empty: each file's own
    std::string empresa;
    std::vector<std::string> arquivos;
    std::string tipo;  // "cobranca" / "desconto" / empty
    bool confirmar = false;
    bool log = false;
    bool resumo = false;   // only the summary of each file
    bool json = false;     // each file's tables and the server's findings, one object a line
    std::string servidor;  // empty: the server in this process
    std::string operador;
};
CLI::App* AddImportar(CLI::App& app, ImportarOptions& options, svc::TSettings& settings);
int RunImportar(const ImportarOptions& options, const svc::TSettings& settings);

// retorno gerar-demo: the demo return file of a bank.
struct GerarDemoOptions {
    std::string banco;
    std::string arquivo;
};
CLI::App* AddGerarDemo(CLI::App& app, GerarDemoOptions& options);
int RunGerarDemo(const GerarDemoOptions& options);

// retorno bancos: the banks the readers serve.
struct BancosOptions {
    bool json = false;
    bool markdown = false;
};
CLI::App* AddBancos(CLI::App& app, BancosOptions& options);
int RunBancos(const BancosOptions& options);

// A failure the command reports on stderr before it ends with exit code 1.
int Fail(const std::string& message);

}  // namespace cli

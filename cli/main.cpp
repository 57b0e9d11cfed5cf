// retorno: the command line of the "Retorno" screen.
#include <cstdio>
#include <exception>

#include "cli/commands.h"
#include "cli/parser_text.h"
#include "services/settings/settings_bootstrap.h"
#include "services/version.h"

// Declares the subcommands, parses the arguments into their option structs and runs the one
// subcommand given. The structs live here because the parser fills them and the Run functions read
// them afterwards.
int main(int argc, char** argv) {
    svc::TSettingsBootstrap bootstrap;
    svc::TSettings& settings = bootstrap.Settings();

    CLI::App app{"Arquivos de retorno CNAB (REC00200)", "retorno"};
    cli::UsePortuguese(app, {{"TEXT:{cobranca,desconto}", "{cobranca,desconto}"}});
    app.set_version_flag("--version", std::string("retorno ") + svc::kVersion,
                         "Mostra a versão do programa e sai");
    app.require_subcommand(1);
    cli::LerOptions ler;
    cli::LogOptions log;
    cli::ImportarOptions importar;
    cli::GerarDemoOptions demo;
    cli::BancosOptions bancos;
    CLI::App* lerCommand = cli::AddLer(app, ler);
    CLI::App* logCommand = cli::AddLog(app, log);
    CLI::App* importarCommand = cli::AddImportar(app, importar, settings);
    CLI::App* demoCommand = cli::AddGerarDemo(app, demo);
    CLI::App* bancosCommand = cli::AddBancos(app, bancos);
    cli::GroupInPortuguese(app);
    // These numbers are plain text and have to be kept in step with ExitCode in cli/parser_text.h.
    app.footer(
        "Código de saída: 0 sucesso, 1 falha, 2 linha de comando ou configurações inválidas, "
        "3 importar --confirmar não importou nada.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 also leaves parse by a ParseError for --help and --version, so this path is not
        // only for mistakes.
        return cli::ParseExit(app, e);
    }
    try {
        if (lerCommand->parsed()) return cli::RunLer(ler);
        if (logCommand->parsed()) return cli::RunLog(log);
        if (importarCommand->parsed()) {
            // Settings errors stop only this subcommand; the others run without looking at them.
            // Error is told whether --config was given on the command line.
            if (auto error = bootstrap.Error(importarCommand->count("--config") > 0)) {
                std::fprintf(stderr, "retorno: %s\n", error->c_str());
                return cli::kUsage;
            }
            return cli::RunImportar(importar, settings);
        }
        if (demoCommand->parsed()) return cli::RunGerarDemo(demo);
        if (bancosCommand->parsed()) return cli::RunBancos(bancos);
    } catch (const std::exception& e) {
        return cli::Fail(e.what());
    }
    // Reached only if none of the subcommands above reports itself parsed.
    return cli::kFailure;
}

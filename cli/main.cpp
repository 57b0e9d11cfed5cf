// retorno: the command line of the "Retorno" screen.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "cli/commands.h"
#include "cli/parser_text.h"
#include "services/version.h"

// Loads the settings before building the parser, because AddImportar receives them, then parses
// and runs the one command given. The other commands run even when the settings failed to load.
int main(int argc, char** argv) {
    // A broken default file must not keep --help or a --config FILE from working: its
    // error counts only once a command needs the settings and no other file was named.
    svc::TSettings settings;
    std::optional<std::string> fileError, environmentError;
    try {
        settings.LoadFile(settings.DefaultFile(), std::getenv("RETORNO_CONFIG") != nullptr);
    } catch (const svc::ESettingsError& e) {
        fileError = e.what();
    }
    try {
        settings.ApplyEnvironment();
    } catch (const svc::ESettingsError& e) {
        environmentError = e.what();
    }

    CLI::App app{"Arquivos de retorno CNAB (REC00200)", "retorno"};
    cli::UsePortuguese(app);
    app.set_version_flag("--version", std::string("retorno ") + svc::kVersion,
                         "Mostra a versão do programa e sai");
    app.require_subcommand(1);
    cli::LerOptions ler;
    cli::LogOptions log;
    cli::ImportarOptions importar;
    cli::GerarDemoOptions demo;
    CLI::App* lerCommand = cli::AddLer(app, ler);
    CLI::App* logCommand = cli::AddLog(app, log);
    CLI::App* importarCommand = cli::AddImportar(app, importar, settings);
    CLI::App* demoCommand = cli::AddGerarDemo(app, demo);
    // An empty filter lists every registered subcommand; the overload without arguments would list
    // only those already parsed, none at this point.
    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Comandos");
        command->get_help_ptr()->group("Opções");  // taken from the parent before its group
    }
    app.footer(
        "Código de saída: 0 sucesso, 1 falha, 2 linha de comando ou configurações inválidas, "
        "3 importar --confirmar não importou nada.");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Requests for help and the version also arrive here as exceptions; ParseExit gives them
        // exit code 0.
        return cli::ParseExit(app, e);
    }
    try {
        if (lerCommand->parsed()) return cli::RunLer(ler);
        if (logCommand->parsed()) return cli::RunLog(log);
        if (importarCommand->parsed()) {
            // Only the default file's error is dropped; an environment error still stops the
            // import. When both are set, the file's is reported and the other is not shown.
            if (fileError && importarCommand->count("--config") > 0) fileError.reset();
            for (const auto& error : {fileError, environmentError})
                if (error) {
                    std::fprintf(stderr, "retorno: %s\n", error->c_str());
                    return cli::kUsage;
                }
            return cli::RunImportar(importar, settings);
        }
        if (demoCommand->parsed()) return cli::RunGerarDemo(demo);
    } catch (const std::exception& e) {
        return cli::Fail(e.what());
    }
    // A parse without a command already fails because of require_subcommand(1), so a successful
    // one has returned above.
    return cli::kFailure;
}

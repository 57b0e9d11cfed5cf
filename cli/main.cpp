// retorno: the command line of the "Retorno" screen.
#include <cstdio>
#include <exception>

#include "cli/commands.h"

int main(int argc, char** argv) {
    svc::TSettings settings = [] {
        try {
            return svc::TSettings::Load();
        } catch (const svc::ESettingsError& e) {
            std::fprintf(stderr, "retorno: %s\n", e.what());
            std::exit(2);
        }
    }();
    CLI::App app{"Arquivos de retorno CNAB (REC00200)", "retorno"};
    app.require_subcommand(1);
    cli::LerOptions ler;
    cli::LogOptions log;
    cli::ImportarOptions importar;
    cli::GerarDemoOptions demo;
    CLI::App* lerCommand = cli::AddLer(app, ler);
    CLI::App* logCommand = cli::AddLog(app, log);
    CLI::App* importarCommand = cli::AddImportar(app, importar, settings);
    CLI::App* demoCommand = cli::AddGerarDemo(app, demo);
    CLI11_PARSE(app, argc, argv);
    try {
        if (lerCommand->parsed()) return cli::RunLer(ler);
        if (logCommand->parsed()) return cli::RunLog(log);
        if (importarCommand->parsed()) return cli::RunImportar(importar, settings);
        if (demoCommand->parsed()) return cli::RunGerarDemo(demo);
    } catch (const std::exception& e) {
        return cli::Fail(e.what());
    }
    return 1;
}

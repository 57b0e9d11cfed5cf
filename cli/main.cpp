// retorno: the command line of the "Retorno" screen.
#include <cstdio>
#include <exception>

#include "cli/commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Arquivos de retorno CNAB (REC00200)", "retorno"};
    app.require_subcommand(1);
    cli::LerOptions ler;
    cli::LogOptions log;
    CLI::App* lerCommand = cli::AddLer(app, ler);
    CLI::App* logCommand = cli::AddLog(app, log);
    CLI11_PARSE(app, argc, argv);
    try {
        if (lerCommand->parsed()) return cli::RunLer(ler);
        if (logCommand->parsed()) return cli::RunLog(log);
    } catch (const std::exception& e) {
        return cli::Fail(e.what());
    }
    return 1;
}

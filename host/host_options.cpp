/*
 * Turns argv into a ParsedCommandLine in two passes: CLI11 takes the host's flags and those bound
 * to settings, then the leftovers either go on to the toolkit or are refused. Callers must look at
 * Exit first: once it is set, the text has been printed and the other fields may be only partly
 * filled.
 */
#include "host/host_options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "services/settings/settings.h"
#include "services/version.h"

namespace host {

ParsedCommandLine ParseCommandLine(int argc, char** argv, svc::TSettings& settings) {
    ParsedCommandLine parsed;
    // CLI11 keeps references to these fields and writes to them during app.parse, so parsed must
    // stay where it is until then.
    HostOptions& o = parsed.Options;

    CLI::App app{
        "Cliente de Contas a Receber: entra no servidor de aplicação e abre as telas dos "
        "módulos numa janela de vários documentos.",
        "retorno-host"};
    svc::UsePortuguese(app);
    app.allow_extras();  // toolkit options, checked once Qt has taken its own
    app.set_version_flag("--version", std::string("retorno-host ") + svc::kVersion,
                         "Mostra a versão do programa e sai");
    app.add_option("--server", o.Server,
                   "Servidor de aplicação como máquina:porta ou http(s)://máquina:porta (padrão: "
                   "as configurações server.url e server.port)")
        ->type_name("ENDEREÇO");
    app.add_option("--operador", o.Operator,
                   "Operador que entra; com a senha em RETORNO_PASSWORD ou --senha-stdin, "
                   "sem a janela de acesso")
        ->type_name("CÓDIGO");
    app.add_option("--empresa", o.Company, "Empresa em que trabalha")->type_name("CÓDIGO");
    app.add_option("--filial", o.Branch, "Filial do operador")->type_name("CÓDIGO");
    app.add_flag("--senha-stdin", o.PasswordFromStdin,
                 "Lê a senha da primeira linha da entrada padrão (nunca como argumento: outros "
                 "usuários da máquina leem a linha de comando)");
    app.add_flag("--abrir-retorno", o.OpenRetorno, "Abre a tela Retorno depois de entrar");
    app.add_option("--screenshot", o.Screenshot,
                   "Depois de abrir, grava a janela principal com o que estiver aberto nela "
                   "neste arquivo PNG e sai; exige entrar sem interação")
        ->type_name("ARQUIVO");
    settings.BindFlags(
        app, {"server.url", "server.port", "database.url", "tls.ca", "log.level", "module.path"});
    app.footer(
        "A senha vem da janela de acesso, da variável de ambiente RETORNO_PASSWORD ou da "
        "entrada padrão (--senha-stdin).\n"
        "Código de saída: 0 sucesso, 1 falha (acesso recusado, módulo ausente, imagem não "
        "gravada), 2 linha de comando ou configurações inválidas.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version come through here too, as CLI11 reports them by throwing.
        parsed.Exit = svc::ParseExit(app, e);
        return parsed;
    }
    parsed.ConfigNamed = app.count("--config") > 0;
    // The toolkit expects the program's name first, as in argv, so one is supplied even when argv
    // is empty.
    parsed.ToolkitArgs.push_back(argc > 0 ? argv[0] : "retorno-host");
    // The order is kept, so an option's value still follows it: "-style" and then "fusion" both
    // pass on.
    for (const auto& extra : app.remaining()) {
        // The toolkit's own options take one dash (-platform offscreen, -style fusion) and
        // the toolkit refuses what it does not know; a long option is a typo of ours.
        if (extra.rfind("--", 0) == 0) {
            // Stops at the first one: given --foo --bar, only --foo is named.
            ReportUnknownOption(extra);
            parsed.Exit = ExitCode::Usage;
            return parsed;
        }
        parsed.ToolkitArgs.push_back(extra);
    }
    return parsed;
}

void ReportUnknownOption(const std::string& option) {
    std::cerr << "retorno-host: opção desconhecida: " << option
              << "\nUse --help para ver as opções.\n";
}

}  // namespace host

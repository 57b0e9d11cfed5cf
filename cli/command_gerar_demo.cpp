// retorno gerar-demo: writes the demo return file of a bank, whose lines name the
// boletos of the demo database, for a first import on a fresh machine.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "cli/commands.h"
#include "services/util/consiste.h"
#include "tools/itau_demo.h"

namespace cli {

CLI::App* AddGerarDemo(CLI::App& app, GerarDemoOptions& o) {
    CLI::App* cmd =
        app.add_subcommand("gerar-demo",
                           "Grava um arquivo de retorno de demonstração com boletos do banco de "
                           "demonstração (liquidados, agendados, rejeitados e um desconhecido)");
    cmd->add_option("--banco", o.banco, "Código do banco (341)")->required();
    cmd->add_option("arquivo", o.arquivo, "Arquivo a gravar")->required();
    return cmd;
}

int RunGerarDemo(const GerarDemoOptions& o) {
    if (svc::Consiste::Ajusta(o.banco, 3) != "341")
        return Fail("só há arquivo de demonstração do banco 341 (Itaú)");
    const std::filesystem::path file(o.arquivo);
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    cnabgen::WriteFile(o.arquivo, cnabgen::ItauDemoReturn());
    std::printf("%s: retorno de demonstração do banco 341 para a empresa 01, %zu boletos\n",
                o.arquivo.c_str(), cnabgen::ItauDemoLines().size());
    return 0;
}

}  // namespace cli

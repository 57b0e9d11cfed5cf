// The administration commands of retorno-server, on the database of the settings:
//   operador incluir|alterar|senha|desativar|ativar|listar
//   carregar TIPO ARQUIVO.csv
//   exportar baixas --empresa 01 --desde DATA [--ate DATA] [--json] [--saida ARQUIVO]
// Passwords come from RETORNO_OPERATOR_PASSWORD or standard input, never an argument.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
}
namespace svc {
class TSettings;
}

namespace retorno_server::admin {

class AdminCommands {
  public:
    // Adds the commands to the program's app; each takes the database flags.
    AdminCommands(CLI::App& app, svc::TSettings& settings,
                  const std::map<std::string_view, std::string>& flagNames);
    ~AdminCommands();

    // The exit code of the command the line chose; nullopt when it chose none of these.
    // Throws std::exception with the message the administrator reads.
    std::optional<int> Run(const svc::TSettings& settings);

  private:
    struct Options;
    std::unique_ptr<Options> o_;
};

}  // namespace retorno_server::admin

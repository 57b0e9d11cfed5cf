/*
 * Turns the command-line library's English help and error texts into Portuguese. UsePortuguese
 * sets the labels and installs a failure message that passes errors through InPortuguese;
 * ParseExit later triggers it by calling app.exit. Translation compares whole sentences with a
 * table of patterns, so it depends on the library's exact wording, and an unknown sentence comes
 * out in English.
 */
#include "cli/parser_text.h"

#include <iostream>
#include <regex>
#include <string>

namespace cli {

namespace {

// The parser's English sentences and how they read in Portuguese ($1... keep the names).
struct Wording {
    std::regex english;
    const char* portuguese;
};

// Compiled on the first call and kept, as building regular expressions is slow. Order matters
// because the first match wins: "A subcommand is required" also fits "(.+) is required" and must
// stand above it, or it would come out as "A subcommand é obrigatório".
const std::vector<Wording>& Wordings() {
    static const std::vector<Wording> wordings = [] {
        const std::pair<const char*, const char*> table[] = {
            {"^A subcommand is required$", "informe um comando: ler, importar, log ou gerar-demo"},
            {"^(.+) is required$", "$1 é obrigatório"},
            {"^The following arguments? (was|were) not expected: (.*)$",
             "argumento não esperado: $2"},
            {"^(.+): ([0-9]+) required (.+) missing$", "$1: falta o valor"},
            {"^Expected exactly ([0-9]+) arguments to (.+), got ([0-9]+)$",
             "$2 espera $1 valor(es), recebeu $3"},
            {"^(.+): (.+) not in \\{(.*)\\}$", "$1: \"$2\" não é um valor aceito ($3)"},
            {"^(.+): File does not exist: (.*)$", "$1: arquivo não existe: $2"},
            {"^(.+): File is actually a directory: (.*)$", "$1: $2 é uma pasta, não um arquivo"},
            {"^Could not convert: (.+) = (.*)$", "$1: valor inválido: $2"},
            {"^(.+): too many inputs for a flag$", "$1 não recebe valor"},
            {"^(.+) requires (.+)$", "$1 exige $2"},
            {"^(.+) excludes (.+)$", "$1 não pode ser usado com $2"},
        };
        std::vector<Wording> out;
        for (const auto& [english, portuguese] : table)
            out.push_back({std::regex(english), portuguese});
        return out;
    }();
    return wordings;
}

std::string InPortuguese(const std::string& message) {
    // The whole message has to fit a pattern, so no English is left around the replacement:
    // "arquivo is required" becomes "arquivo é obrigatório".
    for (const Wording& w : Wordings())
        if (std::regex_match(message, w.english))
            return std::regex_replace(message, w.english, w.portuguese);
    return message;
}

}  // namespace

void UsePortuguese(CLI::App& app) {
    auto formatter = app.get_formatter();
    const std::pair<const char*, const char*> labels[] = {
        {"Usage", "Uso"},
        {"OPTIONS", "OPÇÕES"},
        {"SUBCOMMAND", "COMANDO"},
        {"SUBCOMMANDS", "COMANDOS"},
        {"Positionals", "Argumentos"},
        {"REQUIRED", "OBRIGATÓRIO"},
        {"TEXT", "TEXTO"},
        {"TEXT ...", "TEXTO ..."},
        {"Needs", "Exige"},
        {"Excludes", "Exclui"},
        {"Env", "Variável"},
        {"FILE", "ARQUIVO"},
        {"VALUE", "VALOR"},
        {"TEXT:{cobranca,desconto}", "{cobranca,desconto}"},
    };
    for (const auto& [key, text] : labels) formatter->label(key, text);
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "Mostra esta ajuda e sai");
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return InPortuguese(e.what()) + "\nUse --help para ver as opções.\n";
    });
}

int ParseExit(const CLI::App& app, const CLI::ParseError& error) {
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        app.exit(error);
        return kOk;
    }
    // The prefix goes out first because app.exit prints the message to the same stream by default.
    // Its return value is dropped: the library has many error codes, while this program answers 2
    // for a bad command line.
    std::cerr << "retorno: ";
    app.exit(error);
    return kUsage;
}

}  // namespace cli

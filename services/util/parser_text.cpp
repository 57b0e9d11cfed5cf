/*
 * Makes a CLI11 parser show its help and errors in Portuguese. The formatter and the failure
 * callback are installed on the root before its subcommands exist, so that they inherit the
 * settings; the groups are set once the commands are there. When a parse fails, ParseExit calls
 * the parser's exit, which runs the callback, and that rewrites the English message through a
 * table of patterns. A sentence the table lacks comes out in English.
 */
#include "services/util/parser_text.h"

#include <iostream>
#include <regex>

namespace svc {

namespace {

// The parser's English sentences and how they read in Portuguese ($1... keep the names).
struct Wording {
    std::regex english;
    const char* portuguese;
};

const std::vector<Wording>& Wordings() {
    // Built on the first call and kept, so the patterns are compiled once per process, and not at
    // all when no message needs them.
    static const std::vector<Wording> wordings = [] {
        // The first match wins, so the loosest patterns stand last. The numbers follow the English
        // groups, not the Portuguese order: "Could not convert: X = abc" gives "X: valor inválido:
        // abc", and the unexpected arguments are $2 because $1 is "was" or "were".
        const std::pair<const char*, const char*> table[] = {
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

// The subcommands the deepest command given may take: "ler, importar, log ou gerar-demo".
std::string CommandChoices(const CLI::App& app) {
    const CLI::App* at = &app;
    // Without arguments get_subcommands gives the commands found in the parse; the empty filter
    // further down gives all those defined. The walk stops at a command with no parsed child,
    // whose own choices are then listed.
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (const CLI::App* sub : at->get_subcommands())
            if (sub->parsed()) {
                at = sub;
                deeper = true;
                break;
            }
    }
    std::vector<std::string> names;
    for (const CLI::App* sub : at->get_subcommands({})) names.push_back(sub->get_name());
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " ou " : ", ") + names[i];
    return text;
}

// CLI11 pads the left column by bytes; "ENDEREÇO" would stand one column off.
class CharacterWidthFormatter : public CLI::Formatter {
  public:
    std::string make_option(const CLI::Option* opt, bool is_positional) const override {
        return TwoColumns(make_option_name(opt, is_positional) + make_option_opts(opt),
                          make_option_desc(opt));
    }
    std::string make_subcommand(const CLI::App* sub) const override {
        return TwoColumns(sub->get_display_name(true), sub->get_description());
    }

  private:
    std::string TwoColumns(const std::string& name, const std::string& description) const {
        const std::string left = "  " + name;
        const std::size_t width = CharacterCount(left);
        std::string out = left;
        if (!description.empty()) {
            // A name that fills the column leaves no gap, so its description starts on the next
            // line, indented to the same column.
            if (width >= column_width_)
                out += "\n" + std::string(column_width_, ' ');
            else
                out += std::string(column_width_ - width, ' ');
            for (const char c : description) {
                out += c;
                if (c == '\n') out += std::string(column_width_, ' ');
            }
        } else if (width < column_width_) {
            out += std::string(column_width_ - width, ' ');
        }
        return out + "\n";
    }
    static std::size_t CharacterCount(const std::string& text) {
        std::size_t count = 0;
        // "Ç" is the bytes C3 87: 87 is a continuation and is skipped, so "ENDEREÇO" counts 8
        // although it has 9 bytes.
        for (const unsigned char c : text) count += (c & 0xC0) != 0x80;  // not a continuation
        return count;
    }
};

std::string InPortuguese(const CLI::App& app, const std::string& message) {
    // Must come before the table, whose first pattern would also match this sentence and name no
    // commands.
    if (message == "A subcommand is required") return "informe um comando: " + CommandChoices(app);
    for (const Wording& w : Wordings())
        if (std::regex_match(message, w.english))
            return std::regex_replace(message, w.english, w.portuguese);
    return message;
}

}  // namespace

void UsePortuguese(CLI::App& app,
                   const std::vector<std::pair<std::string, std::string>>& moreLabels) {
    // The parser shares this object, so labels set after it is installed still take effect.
    auto formatter = std::make_shared<CharacterWidthFormatter>();
    app.formatter(formatter);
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
    };
    for (const auto& [key, text] : labels) formatter->label(key, text);
    // Set after the general labels, so a program's own wording replaces one with the same key.
    for (const auto& [key, text] : moreLabels) formatter->label(key, text);
    // Defaults reach only options created later, so this precedes the new help flag, which takes
    // its group from here.
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "Mostra esta ajuda e sai");
    // CLI11 passes the app whose exit was called, here the one given to ParseExit, which is why
    // CommandChoices has to look for the deepest command itself.
    app.failure_message([](const CLI::App* failed, const CLI::Error& e) {
        return InPortuguese(*failed, e.what()) + "\nUse --help para ver as opções.\n";
    });
}

void GroupInPortuguese(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands({})) {
        command->group("Comandos");
        // Each command must still have its help flag, as the pointer is used directly.
        command->get_help_ptr()->group("Opções");  // taken from the parent before its group
        GroupInPortuguese(*command);
    }
}

int ParseExit(const CLI::App& app, const CLI::ParseError& error) {
    // CLI11 throws for --help and --version too, with the success code; exit then prints the
    // requested text.
    if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::Success)) {
        app.exit(error);
        return 0;
    }
    // The callback's text lacks the program's name, so it goes first. The code exit returns is
    // dropped in favour of the one all programs share.
    std::cerr << app.get_name() << ": ";
    app.exit(error);
    return kUsageExit;
}

}  // namespace svc

/*
 * Gives the server its command-line administration: operators and their passwords, loading of CSV
 * files, and export of settlements. The constructor registers the subcommands and ties their
 * options to one shared Options record; once the application has parsed its arguments, Run finds
 * the subcommand that was used and carries it out. A command opens its own database connection,
 * which is refused when the schema is too old. Failures travel as exceptions, except the findings
 * of a load, which are printed and give exit code 1.
 */
#include "server/admin/admin_commands.h"

#include <termios.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "server/admin/load_values.h"
#include "server/admin/operators.h"
#include "server/admin/receivables_loader.h"
#include "server/admin/settlement_export.h"
#include "server/storage/schema.h"
#include "services/db/database.h"
#include "services/settings/settings.h"

namespace retorno_server::admin {

namespace {

constexpr const char* kPasswordVariable = "RETORNO_OPERATOR_PASSWORD";
// More findings than this are counted, not listed.
constexpr std::size_t kFindingsShown = 100;

// Opens the configured database without upgrading it. Version 0 means there is no schema yet; any
// version below the latest is refused with a hint to run init, while an equal or higher one is
// accepted. The URL is masked in the message because it can contain a password.
std::unique_ptr<svc::db::Connection> OpenCurrent(const svc::TSettings& settings) {
    const std::string url = settings.DatabaseUrl();
    auto db = svc::db::Open(url);
    const int version = storage::SchemaVersion(*db);
    if (version < storage::LatestSchemaVersion())
        throw std::runtime_error(
            "o banco " + svc::MaskSecrets(url) +
            (version == 0 ? " não tem o esquema de contas a receber"
                          : " tem um esquema antigo (versão " + std::to_string(version) + ")") +
            ": rode retorno-server init antes");
    return db;
}

// Reads one line of standard input, hiding what is typed when echo is false and the input is a
// terminal. With piped input the terminal settings are left alone. An empty line is a valid
// result; only the end of the input is an error.
std::string ReadLine(bool echo) {
    const bool terminal = ::isatty(STDIN_FILENO);
    termios saved{};
    if (terminal && !echo) {
        ::tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    // The result is kept and tested after the echo is back on. Throwing here first would leave the
    // user's shell without echo.
    const bool got = static_cast<bool>(std::getline(std::cin, line));
    if (terminal && !echo) {
        ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        // The Enter key was not echoed either, so the cursor is still on the prompt's line.
        // Standard error keeps this out of the command's real output.
        std::cerr << "\n";
    }
    if (!got)
        throw std::runtime_error(std::string("sem senha: defina ") + kPasswordVariable +
                                 " ou informe-a na entrada padrão");
    // Input piped from a file with CR LF ends would otherwise add an invisible character to the
    // password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The new password: the environment variable (removed once read), else a line of standard
// input; typed twice on a terminal.
std::string NewPassword() {
    // A variable that is set but empty still counts as given, and standard input is not read.
    if (const char* value = std::getenv(kPasswordVariable)) {
        // Copied before the variable is removed, since the pointer from getenv need not stay valid
        // after that.
        std::string password = value;
        ::unsetenv(kPasswordVariable);
        return password;
    }
    // Piped input gives a single line with no prompt and no repetition; there is no echo to turn
    // off.
    if (!::isatty(STDIN_FILENO)) return ReadLine(true);
    std::cerr << "Nova senha: " << std::flush;
    const std::string password = ReadLine(false);
    std::cerr << "Repita a senha: " << std::flush;
    if (ReadLine(false) != password) throw std::runtime_error("as senhas digitadas não conferem");
    return password;
}

// Splits at commas, strips spaces around an item and drops blank items: "01, 02,,03" gives "01",
// "02" and "03". Spaces inside an item stay.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        const std::size_t first = item.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        items.push_back(item.substr(first, item.find_last_not_of(' ') - first + 1));
    }
    return items;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& i : items) text += (text.empty() ? "" : ",") + i;
    return text;
}

// The flag serves only to name the option in the error message; the result is the date in the form
// ParseDate returns.
std::string DateOption(const std::string& text, const char* flag) {
    const auto date = ParseDate(text);
    if (!date)
        throw std::runtime_error(std::string(flag) + ": data inválida \"" + text +
                                 "\" (use DD/MM/AAAA ou AAAA-MM-DD)");
    return *date;
}

// "todas", or per company its listed branches ("0003") or all of them ("02:todas").
std::string BranchesText(const OperatorRow& r) {
    // An empty list means no restriction, not an operator without branches.
    if (r.branches.empty()) return "todas";
    std::string text = Joined(r.branches);
    // A company with no branch in the list is open in full, and this has to be shown: branch
    // "0003" of company "01" and nothing listed for "02" gives "0003,02:todas".
    for (const std::string& company : r.companies)
        if (std::find(r.branchCompanies.begin(), r.branchCompanies.end(), company) ==
            r.branchCompanies.end())
            text += "," + company + ":todas";
    return text;
}

// The JSON form keeps the stored lists as arrays, so an operator with access to all branches has
// an empty "filiais" there, where the table prints "todas".
void PrintOperators(const std::vector<OperatorRow>& rows, bool json) {
    if (json) {
        nlohmann::json out = nlohmann::json::array();
        for (const OperatorRow& r : rows)
            out.push_back({{"CDOPERADOR", r.code},
                           {"NMOPERADOR", r.name},
                           {"CDFILIAL", r.branch},
                           {"ativo", r.active},
                           {"senha", r.hasPassword},
                           {"empresas", r.companies},
                           {"filiais", r.branches}});
        std::cout << out.dump(2) << "\n";
        return;
    }
    std::cout << "CODIGO       SITUACAO    SENHA  FILIAL  EMPRESAS  FILIAIS  NOME\n";
    for (const OperatorRow& r : rows) {
        // Widths are counted in characters because a UTF-8 letter can take several bytes: "não"
        // has 3 characters in 4 bytes, and padding by bytes would shift the columns. Text that
        // already fills the width is returned uncut.
        auto pad = [](std::string text, std::size_t width) {
            const std::size_t n = CharacterCount(text);
            return n < width ? text + std::string(width - n, ' ') : text;
        };
        std::cout << pad(r.code, 13) << pad(r.active ? "ativo" : "desativado", 12)
                  << pad(r.hasPassword ? "sim" : "não", 7)
                  << pad(r.branch.empty() ? "-" : r.branch, 8) << pad(Joined(r.companies), 10)
                  << pad(BranchesText(r), 9) << r.name << "\n";
    }
}

// carregar: one CSV file into the database, all of it or, with a finding, nothing.
int LoadCommand(const svc::TSettings& settings, const std::string& kind, const std::string& file) {
    // The kind and the file are checked before the database is opened, so a mistyped argument is
    // reported without a connection.
    const FileLayout* layout = LayoutByName(kind);
    if (!layout)
        throw std::runtime_error("tipo de arquivo desconhecido \"" + kind + "\": use " +
                                 LayoutNames());
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível ler o arquivo " + file);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The connection is a temporary that ends with this statement; the report has to stand on its
    // own afterwards.
    const LoadReport report = LoadFile(*OpenCurrent(settings), *layout, bytes);
    if (!report.findings.empty()) {
        std::cerr << "retorno-server: " << file << ": nada foi gravado, " << report.findings.size()
                  << (report.findings.size() == 1 ? " erro:\n" : " erros:\n");
        // With 130 findings, 100 are listed and the line after the loop counts the other 30.
        for (std::size_t i = 0; i < report.findings.size() && i < kFindingsShown; ++i)
            std::cerr << "  " << Describe(report.findings[i]) << "\n";
        if (report.findings.size() > kFindingsShown)
            std::cerr << "  ... e mais " << report.findings.size() - kFindingsShown << " erros\n";
        // The findings are already on standard error, so the failure is told by the exit code and
        // not by an exception.
        return 1;
    }
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::cout << file << ": " << count(report.rows, "linha", "linhas") << " de " << layout->name
              << ": " << count(report.inserted, "incluída", "incluídas") << ", "
              << count(report.changed, "alterada", "alteradas") << ", " << report.same
              << " sem mudança\n";
    return 0;
}

// exportar baixas: the settlements of the returns imported in a range of days.
int ExportCommand(const svc::TSettings& settings, const ExportRange& range, bool json,
                  const std::string& output) {
    // The dates are compared as text, which matches calendar order only while both have the same
    // year-first form, such as 2024-01-31. An empty end date leaves the range open and skips the
    // test.
    if (!range.to.empty() && range.to < range.from)
        throw std::runtime_error("--ate antes de --desde");
    // Queried before the output file is opened, because opening truncates it: a failed query
    // leaves an earlier export as it was.
    const auto entries = ExportSettlements(*OpenCurrent(settings), range);
    std::ofstream file;
    if (!output.empty()) {
        file.open(output, std::ios::binary);
        if (!file) throw std::runtime_error("não foi possível gravar " + output);
    }
    std::ostream& out = output.empty() ? std::cout : file;
    if (json)
        out << SettlementsJson(entries).dump(2) << "\n";
    else
        WriteSettlementsCsv(out, entries);
    // Flushed before the test so that a write error still waiting in the buffer, such as a full
    // disk, is noticed and not reported as success.
    out.flush();
    if (!out) throw std::runtime_error("falha ao gravar as baixas");
    // Printed only when the data went to a file; on standard output it would end up inside the CSV
    // or JSON.
    if (!output.empty()) std::cout << output << ": " << entries.size() << " lançamentos\n";
    return 0;
}

}  // namespace

// CLI11 keeps references to these fields and writes to them while parsing, so the record must stay
// at one address; that is why it lives on the heap behind o_.
struct AdminCommands::Options {
    // The application owns the subcommands these point to, and it must still exist when Run asks
    // which one was parsed.
    CLI::App* add = nullptr;
    CLI::App* change = nullptr;
    CLI::App* password = nullptr;
    CLI::App* deactivate = nullptr;
    CLI::App* activate = nullptr;
    CLI::App* list = nullptr;
    CLI::App* load = nullptr;
    CLI::App* exportSettlements = nullptr;

    // Shared by several subcommands: "codigo", for example, fills the same field in five of them.
    // An empty text means the option was not given.
    std::string code, name, companies, branches, branch;
    bool allBranches = false;
    bool json = false;
    std::string kind, file;
    std::string company, from, to, output;
};

// Only declares the command line; nothing is executed and no database is opened. The application
// must parse its arguments between this and Run.
AdminCommands::AdminCommands(CLI::App& app, svc::TSettings& settings,
                             const std::map<std::string_view, std::string>& flagNames)
    : o_(std::make_unique<Options>()) {
    Options& o = *o_;
    // Bound to the individual subcommand so that the database flag can be written after the
    // command's name.
    auto database = [&](CLI::App* command) {
        settings.BindFlags(*command, {"database.url"}, flagNames);
    };

    CLI::App* operador = app.add_subcommand(
        "operador", "operadores: incluir, alterar, senha, desativar, ativar, listar");
    // Exactly one action has to follow, so "operador" alone is a usage error.
    operador->require_subcommand(1);
    // The options "incluir" and "alterar" have in common. Name and companies are mandatory only
    // for a new operator, since a change may touch a single field.
    auto access = [&](CLI::App* command, bool required) {
        command->add_option("--nome", o.name, "nome do operador (até 40 caracteres)")
            ->required(required);
        command
            ->add_option("--empresas", o.companies,
                         "empresas que o operador pode usar, separadas por vírgula (01,02)")
            ->required(required);
        command->add_option("--filiais", o.branches,
                            "filiais que pode usar, separadas por vírgula; uma empresa sem "
                            "filial na lista: todas as suas filiais");
        command->add_option("--filial", o.branch,
                            "a filial do operador (padrão: a primeira que ele pode usar)");
    };
    o.add = operador->add_subcommand(
        "incluir", "inclui um operador; a senha vem de RETORNO_OPERATOR_PASSWORD ou da entrada");
    o.add->add_option("codigo", o.code, "código do operador (até 12 caracteres)")->required();
    access(o.add, true);
    database(o.add);

    o.change = operador->add_subcommand("alterar", "muda nome, empresas e filiais de um operador");
    o.change->add_option("codigo", o.code, "código do operador")->required();
    access(o.change, false);
    // Lifting the restriction needs a flag of its own, because an empty --filiais cannot be told
    // from one left out. The two exclude each other as both set the branch list.
    o.change
        ->add_flag("--todas-filiais", o.allBranches,
                   "o operador passa a poder usar todas as filiais das suas empresas")
        ->excludes("--filiais");
    database(o.change);

    o.password = operador->add_subcommand(
        "senha", "troca a senha; ela vem de RETORNO_OPERATOR_PASSWORD ou da entrada padrão");
    o.password->add_option("codigo", o.code, "código do operador")->required();
    database(o.password);

    o.deactivate = operador->add_subcommand(
        "desativar", "o operador não entra mais, e as sessões abertas terminam na hora");
    o.deactivate->add_option("codigo", o.code, "código do operador")->required();
    database(o.deactivate);
    o.activate = operador->add_subcommand("ativar", "o operador volta a poder entrar");
    o.activate->add_option("codigo", o.code, "código do operador")->required();
    database(o.activate);

    o.list = operador->add_subcommand("listar", "lista os operadores");
    o.list->add_flag("--json", o.json, "em JSON");
    database(o.list);

    o.load = app.add_subcommand(
        "carregar",
        "carrega um arquivo CSV de contas a receber, inteiro ou nada (colunas em "
        "server/storage/README.md)");
    o.load->add_option("tipo", o.kind, LayoutNames())->required();
    o.load->add_option("arquivo", o.file, "o arquivo CSV")->required();
    database(o.load);

    CLI::App* exportar = app.add_subcommand("exportar", "exporta o que os retornos baixaram");
    exportar->require_subcommand(1);
    o.exportSettlements = exportar->add_subcommand(
        "baixas", "baixas, ajustes e taxas de cartório dos retornos importados, em CSV");
    o.exportSettlements->add_option("--empresa", o.company, "código da empresa")->required();
    o.exportSettlements
        ->add_option("--desde", o.from, "a partir da data do retorno (DD/MM/AAAA ou AAAA-MM-DD)")
        ->required();
    o.exportSettlements->add_option("--ate", o.to, "até a data do retorno (inclusive)");
    o.exportSettlements->add_flag("--json", o.json, "em JSON em vez de CSV");
    o.exportSettlements->add_option("--saida", o.output, "grava no arquivo em vez da saída");
    database(o.exportSettlements);
}

// Defined here, where Options is complete, because unique_ptr needs the full type to delete it.
AdminCommands::~AdminCommands() = default;

// Returns the exit code of the command that was used, or no value when the command line held none
// of them, which leaves the next step to the caller.
std::optional<int> AdminCommands::Run(const svc::TSettings& settings) {
    Options& o = *o_;
    // Sets only the fields whose options were given; a field without a value means it was not
    // asked for.
    auto change = [&] {
        OperatorChange c;
        if (!o.name.empty()) c.name = o.name;
        if (!o.companies.empty()) c.companies = SplitList(o.companies);
        if (!o.branches.empty()) c.branches = SplitList(o.branches);
        // An empty list is a value and stands for all branches, unlike an absent one, which says
        // nothing about them.
        if (o.allBranches) c.branches = std::vector<std::string>{};
        if (!o.branch.empty()) c.branch = o.branch;
        return c;
    };

    if (o.add->parsed()) {
        // Opened before the password is asked for, so that an unreachable or outdated database is
        // reported before anyone types.
        auto db = OpenCurrent(settings);
        const std::string hash = HashNewPassword(NewPassword());
        AddOperator(*db, o.code, change(), hash);
        std::cout << "operador " << o.code << " incluído\n";
        return 0;
    }
    if (o.change->parsed()) {
        const OperatorChange wanted = change();
        // A change without any option is refused before the database is opened.
        if (!wanted.name && !wanted.companies && !wanted.branches && !wanted.branch)
            throw std::runtime_error(
                "nada a alterar: informe --nome, --empresas, --filiais, --todas-filiais ou "
                "--filial");
        ChangeOperator(*OpenCurrent(settings), o.code, wanted);
        std::cout << "operador " << o.code << " alterado\n";
        return 0;
    }
    if (o.password->parsed()) {
        auto db = OpenCurrent(settings);
        const std::string hash = HashNewPassword(NewPassword());
        SetOperatorPassword(*db, o.code, hash);
        std::cout << "senha do operador " << o.code << " trocada\n";
        return 0;
    }
    if (o.deactivate->parsed() || o.activate->parsed()) {
        // The two commands differ only in this value; if it was not "ativar" that was parsed, it
        // was "desativar".
        const bool active = o.activate->parsed();
        SetOperatorActive(*OpenCurrent(settings), o.code, active);
        std::cout << "operador " << o.code << (active ? " ativado\n" : " desativado\n");
        return 0;
    }
    if (o.list->parsed()) {
        PrintOperators(ListOperators(*OpenCurrent(settings)), o.json);
        return 0;
    }
    if (o.load->parsed()) return LoadCommand(settings, o.kind, o.file);
    // Both dates are validated before the connection is made. Without --ate the end stays empty,
    // which means no upper limit.
    if (o.exportSettlements->parsed())
        return ExportCommand(settings,
                             ExportRange{o.company, DateOption(o.from, "--desde"),
                                         o.to.empty() ? std::string() : DateOption(o.to, "--ate")},
                             o.json, o.output);
    return std::nullopt;
}

}  // namespace retorno_server::admin

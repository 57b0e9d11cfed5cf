// retorno bancos: the banks the readers serve, their codes, layouts and reader entries.
#include <cstdio>

#include "cli/commands.h"
#include "cli/dataset_output.h"
#include "cli/parser_text.h"
#include "readers/bank_list.h"

namespace cli {

CLI::App* AddBancos(CLI::App& app, BancosOptions& o) {
    CLI::App* cmd = app.add_subcommand(
        "bancos", "Lista os bancos com seus códigos CNAB, leiautes e entradas de leitor");
    cmd->add_flag("--json", o.json, "Saída em JSON");
    // The parser refuses the two flags together, so RunBancos never has to choose between them.
    cmd->add_flag("--markdown", o.markdown, "Tabela em Markdown (a do README)")->excludes("--json");
    return cmd;
}

namespace {

// Joins the codes with ", ", so 001 and 002 come out as "001, 002". A row without codes gives a
// dash, so its cell in either table is not left blank.
std::string Codes(const readers::BankRow& row) {
    std::string text;
    for (std::string_view code : row.codes) text += (text.empty() ? "" : ", ") + std::string(code);
    return text.empty() ? "—" : text;
}

// The entry as --leitor names it: qualified by its unit where another unit exports the
// same name.
std::string LeitorName(const readers::ReaderEntry& entry) {
    const std::string name(entry.name);
    // Addresses are compared, not names: the bare name is kept when looking it up leads back to
    // this very entry. The entry passed in must therefore be the object FindEntry answers with; a
    // copy would come out qualified even if its name were unique.
    if (readers::FindEntry(name) == &entry) return name;
    return std::string(entry.unit) + "." + name;
}

void PrintJson(const std::vector<readers::BankRow>& rows) {
    JsonOut out(stdout);
    out.BeginArray();
    for (const readers::BankRow& row : rows) {
        out.BeginObject();
        out.Key("codigos");
        out.BeginArray();
        // The codes stay separate strings here, so a row without codes gives an empty array
        // instead of the tables' dash.
        for (std::string_view code : row.codes) out.String(code);
        out.EndArray();
        out.Key("banco");
        out.String(row.bank);
        out.Key("cnab");
        out.Number(row.cnab);
        out.Key("leiaute");
        out.String(row.layout);
        out.Key("leitor");
        out.String(LeitorName(*row.entry));
        out.Key("unidade");
        out.String(row.entry->unit);
        out.EndObject();
    }
    out.EndArray();
    // The newline below goes to stdout directly, so the writer's text has to be out before it.
    out.Flush();
    std::fputc('\n', stdout);
}

void PrintMarkdown(const std::vector<readers::BankRow>& rows) {
    std::printf("| código | banco | leiaute | leitor (unidade) |\n|---|---|---|---|\n");
    for (const readers::BankRow& row : rows)
        std::printf("| %s | %s | %s | `%s` (`%s`) |\n", Codes(row).c_str(),
                    std::string(row.bank).c_str(), row.layout.c_str(),
                    LeitorName(*row.entry).c_str(), std::string(row.entry->unit).c_str());
}

}  // namespace

int RunBancos(const BancosOptions& o) {
    // The three outputs dereference the entry of a row without a check, so a row with a null entry
    // must not come back from here.
    const std::vector<readers::BankRow> rows = readers::BankRows();
    if (o.json) {
        PrintJson(rows);
        return kOk;
    }
    if (o.markdown) {
        PrintMarkdown(rows);
        return kOk;
    }
    std::vector<std::vector<std::string>> cells;
    for (const readers::BankRow& row : rows)
        cells.push_back({Codes(row), std::string(row.bank), row.layout,
                         LeitorName(*row.entry) + " (" + std::string(row.entry->unit) + ")"});
    PrintTable(stdout, {{"Código"}, {"Banco"}, {"Leiaute"}, {"Leitor (unidade)"}}, cells);
    std::printf(
        "\nOs leitores sem código são alcançados com retorno ler --leitor; os de "
        "Cobrança/Desconto seguem --tipo.\n");
    return kOk;
}

}  // namespace cli

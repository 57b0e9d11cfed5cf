// retorno ler: the reading of the import form without server or database. The bank's
// CNAB code (given, or the file header's) selects the reader through the dispatch table
// (or --leitor names one), and the staging tables are printed afterwards. A file that is
// no return, or of the other layout than the reader's, is refused before any reading.
#include <cstdio>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/dataset_output.h"
#include "cli/file_check.h"
#include "cli/reading_json.h"
#include "import/dispatch.h"
#include "import/import_form.h"
#include "import/reader_entries.h"
#include "readers/file_identity.h"
#include "services/util/consiste.h"

namespace cli {

using Cli_rec00202::Ret;
using Cli_rec00202::TfrmImportaCNAB;

CLI::App* AddLer(CLI::App& app, LerOptions& o) {
    CLI::App* cmd = app.add_subcommand(
        "ler", "Lê um arquivo de retorno como a tela de importação e mostra as tabelas");
    cmd->add_option("--banco", o.banco, "Código do banco (sem ele, o do cabeçalho do arquivo)");
    cmd->add_option("--tipo", o.tipo, "Tipo de Retorno")
        ->check(CLI::IsMember({"cobranca", "desconto"}));
    cmd->add_option("--leitor", o.leitor,
                    "Leitor a usar, pelo nome da sua entrada (Retorno_SICOOB; "
                    "Cli_rec00225.Retorno_bcoBRR)");
    cmd->add_option("--empresa", o.empresa, "Código da empresa");
    cmd->add_option("--cnab", o.cnab, "Código CNAB do banco, quando difere do código do banco");
    cmd->add_option("arquivo", o.arquivo, "Arquivo de retorno")->required();
    cmd->add_flag("--json", o.json, "Saída em JSON");
    return cmd;
}

// Returns the exit code as well, so a command can report and leave in one statement, as in return
// Fail(message). The name and the newline are added here.
int Fail(const std::string& message) {
    std::fprintf(stderr, "retorno: %s\n", message.c_str());
    return 1;
}

namespace {

void PrintJson(TfrmImportaCNAB& form) {
    JsonOut out(stdout);
    out.BeginObject();
    WriteReadingJson(out, form);
    out.EndObject();
    out.Flush();
    std::fputc('\n', stdout);
}

void PrintTables(TfrmImportaCNAB& form, const readers::ReaderEntry& entry) {
    // The boleto grid's columns that a reading fills.
    const Ret shown[] = {Ret::CDLINHA,     Ret::IDSITUCNABR, Ret::VRNOMINAL,  Ret::DTVENCIMENTO,
                         Ret::VRACRESCIMO, Ret::VRDESCONTO,  Ret::VRTXCART,   Ret::DTPAGAMENTO,
                         Ret::VRPAGO,      Ret::NOSSONUMERO, Ret::NRLANBOLREC};
    std::vector<Column> columns;
    for (Ret f : shown) {
        const svc::TField& field = form.Field(f);
        // A field without a label is headed by its field name. Float fields are right-aligned so
        // the amounts line up.
        columns.push_back({field.DisplayLabel.empty() ? field.FieldName() : field.DisplayLabel,
                           field.DataType() == svc::FieldType::Float});
    }
    std::vector<std::vector<std::string>> rows;
    auto& retorno = form.cdsRetorno;
    for (int rec = 1; rec <= retorno.RecordCount(); ++rec) {
        retorno.PeekRecord(rec, [&] {
            // Records without a BOLETO value are left out, so the count printed below is that of
            // the rows: 12 records, 2 of them null here, give "Boletos: 10".
            if (form.Field(Ret::BOLETO).IsNull()) return;
            std::vector<std::string> row;
            for (Ret f : shown) row.push_back(form.Field(f).DisplayText());
            rows.push_back(std::move(row));
        });
    }
    std::printf("Arquivo: %s\nLeitor: %s (%s)\nConfirmação permitida: %s\n\n", form.Arquivo.c_str(),
                std::string(entry.name).c_str(), std::string(entry.unit).c_str(),
                form.boConfirma ? "Sim" : "Não");
    std::printf("Boletos: %zu\n", rows.size());
    PrintTable(stdout, columns, rows);

    auto& erro = form.cdsErro;
    // Errors hidden by the filter are listed too. It is not put back, as RunLer ends right after
    // this print.
    erro.SetFiltered(false);
    std::vector<std::vector<std::string>> errors;
    for (int rec = 1; rec <= erro.RecordCount(); ++rec)
        erro.PeekRecord(rec, [&] {
            errors.push_back({erro.FieldByName("CDLINHA").DisplayText(),
                              erro.FieldByName("DESCRICAO").AsString(),
                              erro.FieldByName("CDGERAL").AsString() == "S" ? "Geral" : ""});
        });
    std::printf("\nOcorrências do Arquivo: %zu\n", errors.size());
    PrintTable(stdout, {{"Linha"}, {"Observação"}, {""}}, errors);
}

}  // namespace

// Stands in for the form's screen: it checks the file, settles bank and reader, fills the fields a
// reading needs, runs the reader and prints the tables. The refusals come before the reader runs,
// so a refused file prints no tables.
int RunLer(const LerOptions& o) {
    TfrmImportaCNAB form;
    const std::string path = svc::Consiste::AllTrim(o.arquivo);
    if (auto problem = PathProblem(path)) return Fail(path + ": " + *problem);
    readers::FileIdentity file;
    try {
        file = readers::IdentifyFile(path);
    } catch (const std::runtime_error& e) {
        return Fail(path + ": " + e.what());
    }
    if (!file.IsReturn()) return Fail(path + ": " + file.Describe());

    // The bank code as the operator types it, completed to its width; else the file's.
    const std::string banco = o.banco.empty() ? file.bank : svc::Consiste::Ajusta(o.banco, 3);
    // Reached without --banco when the header gave no bank either, even if --leitor names a
    // reader.
    if (banco.empty()) return Fail(form.Msg("BANCO_NINF"));
    // The reader is selected by this code and not by banco, so --cnab can send a bank's file to
    // the reader of another code.
    const std::string cnab = o.cnab.empty() ? banco : svc::Consiste::Ajusta(o.cnab, 3);

    // The "Tipo de Retorno" item: 0 Cobrança, 1 Desconto, -1 none chosen.
    int tipo = o.tipo == "cobranca" ? 0 : o.tipo == "desconto" ? 1 : -1;
    const readers::ReaderEntry* entry = nullptr;
    if (!o.leitor.empty()) {
        // A named reader bypasses the dispatch table, and tipo stays as given instead of being
        // adjusted for the bank.
        entry = readers::FindEntry(o.leitor);
        if (entry == nullptr) return Fail("leitor desconhecido: " + o.leitor);
    } else {
        entry = readers::SelectReader(cnab).entry;
        tipo = Cli_rec00202::TipoRetornoForReading(cnab, tipo);
    }
    if (entry == nullptr || !entry->Built()) return Fail(form.Msg("RETORNO_INV"));
    // Applies to a named reader too: --leitor chooses the reader but cannot force a file of the
    // other layout through it.
    if (auto why = LayoutMismatch(file, *entry)) return Fail(path + ": " + *why);
    if (o.banco.empty())
        std::fprintf(stderr, "retorno: %s: %s\n", path.c_str(), TakenFromFile(file).c_str());
    else if (auto why = BankMismatch(file, cnab))
        std::fprintf(stderr, "retorno: %s: %s\n", path.c_str(), why->c_str());

    form.CdEmpresa = o.empresa.empty() ? std::string() : svc::Consiste::Ajusta(o.empresa, 2);
    form.CdBanco = banco;
    form.stCdBancCnab = cnab;
    form.CdBancCnab = cnab;
    form.Arquivo = path;
    // Run is given no form, so the global has to point at this one before the reader starts.
    Cli_rec00202::frmImportaCNAB = &form;

    // Starts as allowed; what PrintTables shows as "Confirmação permitida" is whatever the reading
    // leaves here.
    form.boConfirma = true;
    // As the import form reads: the tables hold their notifications meanwhile.
    struct Quiet {
        TfrmImportaCNAB& f;
        explicit Quiet(TfrmImportaCNAB& form) : f(form) {
            f.cdsRetorno.DisableControls();
            f.cdsErro.DisableControls();
        }
        // Runs on an exception as well, so the tables do not stay disabled. On the normal path
        // that is after printing, when RunLer returns.
        ~Quiet() {
            f.cdsErro.EnableControls();
            f.cdsRetorno.EnableControls();
        }
    } quiet(form);
    try {
        // True for Cobrança alone; Desconto (1) and no choice (-1) both pass false.
        entry->Run(tipo == 0);
    } catch (...) {
        // A reader that throws may leave a record half entered. It is posted so that no table
        // stays in edit state, then the exception goes on to the caller.
        if (form.cdsRetorno.Editing()) form.cdsRetorno.Post();
        if (form.cdsBolCartorio.Editing()) form.cdsBolCartorio.Post();
        throw;
    }
    // The last record may still be open when the reader returns, and it must be posted before the
    // tables are printed.
    if (form.cdsRetorno.Editing()) form.cdsRetorno.Post();
    if (form.cdsBolCartorio.Editing()) form.cdsBolCartorio.Post();

    if (o.json)
        PrintJson(form);
    else
        PrintTables(form, *entry);
    return 0;
}

}  // namespace cli

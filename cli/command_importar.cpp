// retorno importar: the import form's whole workflow without a screen, file after file:
// the bank and the file chosen as the operator does, the reading and the server's
// validation on leaving the selection panel, the result, the log files and the
// confirmation. Without a bank each file's header names it; a file that is no return, or
// of the other layout than its bank's reader, is refused before the reading.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/commands.h"
#include "cli/console_view.h"
#include "cli/dataset_output.h"
#include "cli/file_check.h"
#include "cli/parser_text.h"
#include "cli/reading_json.h"
#include "cli/server_session.h"
#include "import/import_form.h"
#include "services/forms/application.h"
#include "services/util/consiste.h"

namespace cli {

using Cli_rec00202::TfrmImportaCNAB;

CLI::App* AddImportar(CLI::App& app, ImportarOptions& o, svc::TSettings& settings) {
    CLI::App* cmd = app.add_subcommand(
        "importar",
        "Importa arquivos de retorno como a tela de importação: lê, valida no servidor, "
        "mostra o resultado e, com --confirmar, importa e baixa os boletos");
    cmd->add_option("--banco", o.banco,
                    "Código do banco (sem ele, o do cabeçalho de cada arquivo)");
    cmd->add_option("--empresa", o.empresa, "Código da empresa")->required();
    cmd->add_option("arquivos", o.arquivos, "Arquivos de retorno")->required();
    cmd->add_option("--tipo", o.tipo, "Tipo de Retorno (bancos 237, 394 e 069)")
        ->check(CLI::IsMember({"cobranca", "desconto"}));
    cmd->add_flag("--confirmar", o.confirmar, "Importa o retorno (baixa os boletos aceitos)");
    cmd->add_flag("--resumo", o.resumo, "Mostra só o resumo de cada arquivo");
    cmd->add_flag("--json", o.json,
                  "Saída em JSON, um objeto por arquivo e por linha: as tabelas como em ler "
                  "--json, cdsOcorrencia (o que o servidor encontrou) e o resumo")
        ->excludes("--resumo");
    cmd->add_flag("--log", o.log, "Grava os arquivos de log ao lado de cada arquivo de retorno");
    cmd->add_option("--servidor", o.servidor,
                    "Servidor de aplicação (host ou http(s)://host:porta); sem ele o servidor "
                    "roda neste processo sobre o banco das configurações, criado com os dados "
                    "de demonstração quando ainda não existe");
    cmd->add_option("--operador", o.operador,
                    "Operador (padrão DEMO); a senha vem de "
                    "RETORNO_PASSWORD ou da entrada padrão");
    // Lets the command line override these three settings, so they must be bound before parsing;
    // RunImportar then hands the same settings to the server session.
    settings.BindFlags(*cmd, {"database.url", "server.port", "tls.ca"},
                       {{"database.url", "--database"}});
    return cmd;
}

namespace {

// What Work leaves behind for RunImportar, which derives success, the summary and the exit code
// from it. The counts mean something once read is true; settled is what a confirmation would
// settle, so it is reported as 0 until confirmed is set.
struct FileResult {
    bool read = false;       // read and validated
    bool confirmed = false;  // imported
    bool refused = false;    // --confirmar, but the return may not be imported
    int boletos = 0, accepted = 0, settled = 0, errors = 0;
};

// Prints the form's own boleto grid, with its effective columns, titles and alignment, so a change
// to the grid shows up here too. PeekRecord numbers records from 1 to RecordCount.
void PrintBoletos(TfrmImportaCNAB& f) {
    const std::vector<svc::TColumn> grid = f.dbgBoleto.EffectiveColumns();
    std::vector<Column> columns;
    for (const svc::TColumn& c : grid)
        columns.push_back({f.dbgBoleto.TitleOf(c), c.Alignment == svc::TAlignment::Right});
    columns.push_back({"Aceito"});
    std::vector<std::vector<std::string>> rows;
    auto& r = f.cdsRetorno;
    for (int rec = 1; rec <= r.RecordCount(); ++rec)
        r.PeekRecord(rec, [&] {
            std::vector<std::string> row;
            for (const svc::TColumn& c : grid)
                row.push_back(r.FieldByName(c.FieldName).DisplayText());
            // Last in the row because "Aceito" is the last column; cells are matched to titles by
            // position alone.
            row.push_back(r.FieldByName("SITUACAO").AsStringView() == "S" ? "Sim" : "Não");
            rows.push_back(std::move(row));
        });
    std::printf("Boletos: %zu\n", rows.size());
    PrintTable(stdout, columns, rows);
}

void PrintErrors(TfrmImportaCNAB& f) {
    auto& e = f.cdsErro;
    const bool filtered = e.Filtered();
    // The count and the rows should cover the errors the filter hides as well. The form is still
    // in use after this, so the earlier filter state is put back below.
    e.SetFiltered(false);
    std::vector<std::vector<std::string>> rows;
    for (int rec = 1; rec <= e.RecordCount(); ++rec)
        e.PeekRecord(rec, [&] {
            rows.push_back({e.FieldByName("CDLINHA").DisplayText(),
                            e.FieldByName("DESCRICAO").AsString(),
                            e.FieldByName("CDGERAL").AsStringView() == "S" ? "Geral" : ""});
        });
    e.SetFiltered(filtered);
    std::printf("\nOcorrências do Arquivo: %zu\n", rows.size());
    if (!rows.empty()) PrintTable(stdout, {{"Linha"}, {"Observação"}, {""}}, rows);
}

// Takes the counts from the validated tables. Settled is a subset of accepted: with 10 records, 7
// having SITUACAO "S" and 5 of those IDSITUCNABR "90", the result is 10 boletos, 7 accepted and 5
// settled.
void Count(TfrmImportaCNAB& f, FileResult& result) {
    auto& r = f.cdsRetorno;
    result.boletos = r.RecordCount();
    for (int rec = 1; rec <= r.RecordCount(); ++rec)
        r.PeekRecord(rec, [&] {
            // Leaves the lambda, not the loop, so the record still counts as a boleto but is
            // neither accepted nor settled.
            if (r.FieldByName("SITUACAO").AsStringView() != "S") return;
            ++result.accepted;
            if (r.FieldByName("IDSITUCNABR").AsStringView() == "90") ++result.settled;
        });
    auto& e = f.cdsErro;
    const bool filtered = e.Filtered();
    e.SetFiltered(false);
    result.errors = e.RecordCount();
    e.SetFiltered(filtered);
}

// Everything the operator does with one file, while the form is shown.
void Work(TfrmImportaCNAB& f, TConsoleView& view, const ImportarOptions& o, ServerSession& session,
          const std::string& path, const readers::FileIdentity& file, FileResult& result) {
    // Looks at the view's list anew at each call, so it must be asked after each operator step
    // that can report an error.
    auto failed = [&] { return !view.Errors.empty(); };
    const bool quiet = o.resumo || o.json;  // no tables on standard output
    f.Conexao = &session.Net();
    f.OperatorText(f.medCdBanco, o.banco);
    // Moving the focus on makes the form take the bank as entered. This has to come before the
    // reader is selected, since stCdBancCnab is read right below.
    f.OperatorFocus(f.medArquivo);
    if (failed()) return;
    // The bank's reader would take every line of a file of the other layout for an error.
    if (const readers::ReaderEntry* entry = readers::SelectReader(f.stCdBancCnab).entry)
        if (auto why = LayoutMismatch(file, *entry)) {
            view.Errors.push_back(*why);
            return;
        }
    if (!o.tipo.empty()) f.OperatorSelect(f.cbbTpRemessa, o.tipo == "cobranca" ? 0 : 1);
    // The full path, as the file dialog gives it: the return keeps it.
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // If the absolute path can't be formed, the path goes in as given. Otherwise dot segments are
    // resolved in the text alone: /a/b/../c.ret becomes /a/c.ret.
    f.OperatorText(f.medArquivo, ec ? path : full.lexically_normal().string());
    f.OperatorFocus(f.dbgBoleto);
    // Reaching the grid is what triggers the reading and the validation. A step that fails may
    // report an error or merely keep the focus elsewhere, so both are tested before the file
    // counts as read.
    if (failed() || f.ActiveControl() != &f.dbgBoleto) return;
    result.read = true;

    // Counted before the log and the confirmation, so the summary describes the validated return
    // whatever those steps do to the tables.
    Count(f, result);
    const std::string otherBank = f.Msg("BANCO_INV") + " (" + file.Describe() + ")";
    if (!quiet) {
        std::printf("Arquivo: %s\nBanco: %s %s   Empresa: %s %s\n", f.medArquivo.Text().c_str(),
                    f.medCdBanco.Text().c_str(), f.medNmBanco.Text().c_str(),
                    f.medCdEmpresa.Text().c_str(), f.edtNmEmpresa.Text().c_str());
        if (!f.boConfirma) std::printf("%s\n", otherBank.c_str());
        PrintBoletos(f);
        PrintErrors(f);
    }

    if (o.log) {
        if (f.sbtGeraLog.Enabled()) {
            f.OperatorClick(f.sbtGeraLog);
            if (failed()) return;
            if (!quiet)
                std::printf("\nLogs: %s\n      %s\n", f.lastLogFiles.retorno.c_str(),
                            f.lastLogFiles.ocorrencia.c_str());
        } else if (!quiet) {
            std::printf("\nLogs não gravados: a confirmação não é permitida para este arquivo.\n");
        }
    }
    if (o.confirmar) {
        // A disabled button is an answer, not a failure: refused lets RunImportar treat the file
        // as handled, and it adds nothing to the imported count. The reason goes to stderr even
        // with --resumo or --json.
        if (!f.sbtConfirma.Enabled()) {
            std::fprintf(stderr, "retorno: %s: Importação não permitida: %s\n", path.c_str(),
                         otherBank.c_str());
            result.refused = true;
            return;
        }
        // Earlier steps may have left messages of their own. With 2 before the click and 3 after,
        // the last one belongs to the confirmation and is printed; with 2 and 2 nothing is.
        const std::size_t before = view.Messages.size();
        f.OperatorClick(f.sbtConfirma);
        if (failed()) return;
        result.confirmed = true;
        if (view.Messages.size() > before && !quiet)
            std::printf("\n%s\n", view.Messages.back().c_str());
    }
}

// One file's line of `importar --json`: what `ler --json` gives, the server's findings and
// the summary; a file not read gives its errors alone.
void PrintJson(const std::string& path, TfrmImportaCNAB* f, const std::vector<std::string>& errors,
               const FileResult& result) {
    JsonOut out(stdout);
    out.BeginObject();
    out.Key("arquivo");
    out.String(path);
    out.Key("lido");
    out.Bool(result.read);
    out.Key("erros");
    out.BeginArray();
    for (const std::string& error : errors) out.String(error);
    out.EndArray();
    // The form may be null when it was never shown; the object then ends after "erros". The same
    // happens if the form was shown but the reading did not succeed.
    if (result.read && f != nullptr) {
        out.Key("banco");
        out.String(f->medCdBanco.Text());
        WriteReadingJson(out, *f);
        out.Key("cdsOcorrencia");
        WriteRecordsJson(out, f->cdsOcorrencia);
        out.Key("importado");
        out.Bool(result.confirmed);
        out.Key("resumo");
        out.BeginObject();
        const std::pair<const char*, int> counts[] = {
            {"boletos", result.boletos},
            {"aceitos", result.accepted},
            {"baixados", result.confirmed ? result.settled : 0},
            {"ocorrencias", result.errors}};
        for (const auto& [key, n] : counts) {
            out.Key(key);
            out.Number(n);
        }
        out.EndObject();
    }
    out.EndObject();
    out.Flush();
    // Ends the line, which keeps the output at one object per line for readers that take it line
    // by line.
    std::fputc('\n', stdout);
}

}  // namespace

int RunImportar(const ImportarOptions& o, const svc::TSettings& settings) {
    SessionOptions session;
    session.servidor = o.servidor;
    session.operador = o.operador.empty() ? "DEMO" : o.operador;
    session.empresa = svc::Consiste::Ajusta(o.empresa, 2);
    // One session serves the whole run, so the files share its connection and company. It is built
    // from the session options, which must be filled in before this point.
    ServerSession server(settings, session, std::cerr);

    // The progress bar is drawn on a terminal only; a redirected stderr gets plain messages
    // without status lines.
    std::FILE* progress = ::isatty(STDERR_FILENO) ? stderr : nullptr;
    FileResult total;
    int failures = 0, imported = 0;
    for (const std::string& path : o.arquivos) {
        // A file refused before the form reads it; an empty one is only nothing to import.
        auto refuse = [&](const std::string& why, bool failure) {
            std::fprintf(stderr, "retorno: %s: %s\n", path.c_str(), why.c_str());
            // With --json a refused file still gets its line, with lido false and the reason as
            // its single error.
            if (o.json) PrintJson(path, nullptr, {why}, FileResult{});
            if (failure) ++failures;
        };
        if (auto problem = PathProblem(path)) {
            refuse(*problem, true);
            continue;
        }
        readers::FileIdentity file;
        try {
            file = readers::IdentifyFile(path);
        } catch (const std::runtime_error& e) {
            refuse(e.what(), true);
            continue;
        }
        if (!file.IsReturn()) {
            // An empty file is reported but not counted as a failure. Alone with --confirmar it
            // ends in kNothingImported, whereas a file that is some other non-return ends in
            // kFailure.
            refuse(file.Describe(), file.kind != readers::FileIdentity::Kind::Empty);
            continue;
        }
        // A copy for this file, so the bank found in one header does not carry over: after a 341
        // file, a 237 file must still be asked for its own bank.
        ImportarOptions given = o;
        if (given.banco.empty()) {
            given.banco = file.bank;
            std::fprintf(stderr, "retorno: %s: %s\n", path.c_str(), TakenFromFile(file).c_str());
        }

        FileResult result;
        TConsoleView* view = nullptr;
        // The factory and OnModal capture this iteration's variables by reference, so they may be
        // used only until the form call below returns; the factory is then removed.
        svc::Application().SetViewFactory([&](svc::TForm& form) {
            auto made = std::make_unique<TConsoleView>(form, progress);
            view = made.get();
            // The pointer is captured by value because made gives up its ownership on return,
            // before OnModal runs.
            made->OnModal = [&, raw = made.get()](svc::TForm& shown) {
                auto& f = dynamic_cast<TfrmImportaCNAB&>(shown);
                Work(f, *raw, given, server, path, file, result);
                for (const std::string& error : raw->Errors)
                    std::fprintf(stderr, "retorno: %s: %s\n", path.c_str(), error.c_str());
                // Printed here, while the form and its tables still exist, not after the loop's
                // other work.
                if (o.json) PrintJson(path, &f, raw->Errors, result);
            };
            return made;
        });
        Cli_rec00202::CriaImportaCNAB(session.empresa, server.CompanyName(), "");
        svc::Application().SetViewFactory(nullptr);

        // Reading alone is enough without --confirmar. With it, the file must also end up
        // confirmed or refused; a confirmation that reported an error leaves both false and counts
        // as a failure.
        const bool ok =
            result.read && (!o.confirmar || result.confirmed || result.refused) && view != nullptr;
        if (!ok) ++failures;
        // A confirmed return in which no boleto was accepted does not count as an import.
        if (result.confirmed && result.accepted > 0) ++imported;
        const int settled = result.confirmed ? result.settled : 0;
        // If no view was ever made, OnModal did not run and printed nothing, so the file's line is
        // written here. Afterwards view is compared with null only, since the form owns what it
        // pointed to.
        if (o.json && view == nullptr) PrintJson(path, nullptr, {}, result);
        if (result.read && !o.json)
            std::printf("%sResumo: %d boletos lidos, %d aceitos, %d baixados, %d ocorrências%s\n\n",
                        o.resumo ? "" : "\n", result.boletos, result.accepted, settled,
                        result.errors, o.confirmar ? "" : " (sem --confirmar nada foi importado)");
        total.boletos += result.boletos;
        total.accepted += result.accepted;
        total.settled += settled;
        total.errors += result.errors;
    }
    if (o.arquivos.size() > 1 && !o.json)
        std::printf(
            "Total de %zu arquivos (%d com falha): %d boletos lidos, %d aceitos, %d "
            "baixados, %d ocorrências\n",
            o.arquivos.size(), failures, total.boletos, total.accepted, total.settled,
            total.errors);
    // A failure outweighs successes: three files with two imported and one failed still end in
    // kFailure.
    if (failures > 0) return kFailure;
    // A scheduled job tells "nothing to import" (refused, already imported, empty) apart.
    return o.confirmar && imported == 0 ? kNothingImported : kOk;
}

}  // namespace cli

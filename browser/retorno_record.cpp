// The record page: a return's bank and file, checked while the return is being inserted
// or edited, and the confirmation that posts it.
#include <filesystem>

#include "browser/retorno_form.h"
#include "services/forms/dialogs.h"
#include "services/forms/mens_erro.h"
#include "services/util/consiste.h"

namespace Cli_rec00200 {

// Brings the record page forward before reporting, so that the control at fault is on the page in
// view.
void TfrmRetornoCNAB::FalhaRegistro(svc::TWinControl& control, const char* key) {
    ShowPage(tshFormulario);
    Falha(control, key);
}

// Runs the three checks before the base class confirms, with empty bank and file refused. The
// status panel is reset last, after the base class has finished.
void TfrmRetornoCNAB::sbtConfirmarClick() {
    Vd_CdEmpresa();
    Vd_CdBanco(true);
    Vd_Arquivo(true);
    TfrmPadrao::sbtConfirmarClick();
    panStatus.SetVisible(false);
    lblStatus.SetCaption({});
    gauStatus.SetProgress(gauStatus.MinValue());
}

// Drops the bank's name as soon as its code changes, so an old name never stands beside a new
// code. Vd_CdBanco fills it again.
void TfrmRetornoCNAB::dbeCdBancoChange() {
    if (cdsCnabRec.Editing()) cdsCnabRec.FieldByName("NMBANCO").Clear();
}

void TfrmRetornoCNAB::dbeCdBancoExit() {
    Vd_CdBanco(false);
}

// Writes the code back at its width of three, then looks the bank up. An empty code is an error
// only when Obrigatorio is true, so the operator can leave the field blank and move on.
void TfrmRetornoCNAB::Vd_CdBanco(bool Obrigatorio) {
    using namespace svc::Consiste;
    if (!cdsCnabRec.Editing()) return;
    svc::TField& banco = cdsCnabRec.FieldByName("CDBANCO");
    const std::string code = Ajusta(banco.AsStringView(), 3);
    banco.SetString(code);
    if (EmptyString(code)) {
        if (Obrigatorio) FalhaRegistro(dbeCdBanco, "BANCO_NINF");
        return;
    }
    // On confirmation the lookup runs only if the focus is still in the bank field. Otherwise
    // leaving the field has already run it through dbeCdBancoExit.
    if (Obrigatorio && !dbeCdBanco.Focused()) return;
    qryBanco.Close();
    qryBanco.ParamByName("P_CDBANCO").SetString(code);
    qryBanco.Open();
    // No return follows this call, so keeping the copies below from running for an unknown bank is
    // up to Falha.
    if (qryBanco.IsEmpty()) FalhaRegistro(dbeCdBanco, "BANCO_INV");
    cdsCnabRec.FieldByName("NMBANCO").SetString(qryBanco.FieldByName("NMBANCO").AsStringView());
    cdsCnabRec.FieldByName("CDBANCCNAB")
        .SetString(qryBanco.FieldByName("CDBANCCNAB").AsStringView());
}

// Vd_CdBanco leaves the query bound to the last code checked, so the parameter is replaced and the
// query reopened before the search.
void TfrmRetornoCNAB::btnBancoBeforePesq() {
    qryBanco.Close();
    qryBanco.ParamByName("P_CDBANCO").SetString("");
    qryBanco.Open();
}

void TfrmRetornoCNAB::btnBancoAfterPesq() {
    if (!cdsCnabRec.Editing()) return;
    for (const char* field : {"CDBANCO", "NMBANCO", "CDBANCCNAB"})
        cdsCnabRec.FieldByName(field).SetString(qryBanco.FieldByName(field).AsStringView());
}

void TfrmRetornoCNAB::btpArquivoClick() {
    svc::TOpenDialogSpec spec;
    spec.Title = "Abrir";
    spec.Filters = {{"Arquivos Texto (*.txt)", "*.txt"}, {"Todos os Arquivos (*.*)", "*.*"}};
    spec.FileName = dbeArquivo.Text();
    std::optional<std::string> path = View().PickFile(spec);
    // A dialog closed without a choice gives no path, and the field then keeps its value.
    if (path && cdsCnabRec.Editing()) cdsCnabRec.FieldByName("DSARQCNABREC").SetString(*path);
}

void TfrmRetornoCNAB::dbeArquivoExit() {
    Vd_Arquivo(false);
}

void TfrmRetornoCNAB::Vd_Arquivo(bool Obrigatorio) {
    namespace fs = std::filesystem;
    using namespace svc::Consiste;
    if (!cdsCnabRec.Editing()) return;
    const std::string path = dbeArquivo.Text();
    if (EmptyString(path)) {
        if (Obrigatorio) FalhaRegistro(dbeArquivo, "ARQU_DEVE_SER");
        return;
    }
    const fs::path file(AllTrim(path));
    std::error_code ec;
    const fs::path dir = file.parent_path();
    // A bare name such as "ret.txt" has no parent path, so the directory test is skipped and the
    // file is sought in the working directory. With the error code overloads, a path that cannot
    // be examined counts as missing instead of throwing.
    if (!dir.empty() && !fs::is_directory(dir, ec)) FalhaRegistro(dbeArquivo, "DIR_INVALIDO");
    if (!fs::is_regular_file(file, ec)) FalhaRegistro(dbeArquivo, "ARQU_INVALIDO");
}

}  // namespace Cli_rec00200

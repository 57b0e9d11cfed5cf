// The selection panel: the bank with its lookup and the "Tipo de Retorno" list, the
// return file with its dialog, and their checks.
#include <filesystem>
#include <system_error>

#include "import/import_form.h"
#include "services/forms/mens_erro.h"
#include "services/util/consiste.h"

namespace Cli_rec00202 {

using svc::Consiste::Ajusta;
using svc::Consiste::AllTrim;
using svc::Consiste::EmptyString;

void TfrmImportaCNAB::Falha(svc::TWinControl& control, const char* key) {
    if (control.CanFocus()) {
        control.SetFocus();
        focusAfterFailure_ = &control;
    }
    svc::Consiste::MensErro(msgPadrao.Msg(key), true);
    throw svc::EAbortOperation(msgPadrao.Msg(key));
}

void TfrmImportaCNAB::medCdBancoChange() {
    medNmBanco.SetText({});
}

void TfrmImportaCNAB::medCdBancoExit() {
    Vd_CdBanco(false);
    if (stCdBancCnab != "237" && stCdBancCnab != "069" && !medCdBanco.Text().empty()) {
        lblTpRemessa.SetEnabled(false);
        cbbTpRemessa.SetEnabled(false);
        cbbTpRemessa.SetColor(svc::clBtnFace);
        medArquivo.SetFocus();
    } else if (stCdBancCnab == "237" || stCdBancCnab == "069") {
        lblTpRemessa.SetEnabled(true);
        cbbTpRemessa.SetEnabled(true);
        cbbTpRemessa.SetColor(svc::clInfoBk);
        cbbTpRemessa.SetFocus();
    }
}

void TfrmImportaCNAB::Vd_CdBanco(bool Obrigatorio) {
    medCdBanco.SetText(Ajusta(medCdBanco.Text(), 3));
    const std::string code = medCdBanco.Text();
    if (EmptyString(code)) {
        if (Obrigatorio) Falha(medCdBanco, "BANCO_NINF");
        return;
    }
    if (Obrigatorio) return;
    qryBanco.Close();
    qryBanco.ParamByName("P_CDBANCO").SetString(code);
    qryBanco.Open();
    if (qryBanco.IsEmpty()) Falha(medCdBanco, "BANCO_EMPTY");
    medNmBanco.SetText(std::string(qryBanco.FieldByName("NMBANCO").AsStringView()));
    TakeBankCodes();
}

void TfrmImportaCNAB::btnBancoBeforePesq() {
    qryBanco.Close();
    qryBanco.ParamByName("P_CDBANCO").SetString("");
    qryBanco.Open();
}

void TfrmImportaCNAB::btnBancoAfterPesq() {
    medCdBanco.SetText(std::string(qryBanco.FieldByName("CDBANCO").AsStringView()));
    medNmBanco.SetText(std::string(qryBanco.FieldByName("NMBANCO").AsStringView()));
    // The picked bank's CNAB code right away: a pick made while the focus is elsewhere
    // must not leave the reader of the bank chosen before.
    TakeBankCodes();
}

void TfrmImportaCNAB::TakeBankCodes() {
    const std::string_view conv = qryBanco.FieldByName("CDBANCOCONV").AsStringView();
    const std::string_view cnab = qryBanco.FieldByName("CDBANCCNAB").AsStringView();
    stCdBancCnab = std::string(EmptyString(conv) ? cnab : conv);
    CdBancCnab = std::string(cnab);
}

void TfrmImportaCNAB::btnArquivoClick() {
    medArquivo.SetFocus();
    if (auto path = View().PickFile(opdArquivo)) medArquivo.SetText(*path);
}

void TfrmImportaCNAB::medArquivoExit() {
    Vd_Arquivo(false);
}

void TfrmImportaCNAB::Vd_Arquivo(bool Obrigatorio) {
    const std::string path = medArquivo.Text();
    if (EmptyString(path)) {
        if (Obrigatorio) Falha(medArquivo, "ARQU_DEVE_SER");
        return;
    }
    namespace fs = std::filesystem;
    const fs::path file(AllTrim(path));
    // A name without its folder names no existing folder: the form wants the full path.
    const fs::path directory = file.parent_path();
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) Falha(medArquivo, "DIR_INVALIDO");
    if (!fs::is_regular_file(file, ec)) Falha(medArquivo, "ARQU_INVALIDO");
}

}  // namespace Cli_rec00202

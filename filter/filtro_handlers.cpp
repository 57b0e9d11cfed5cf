// The filter's control handlers: the lookups of each "Lista", weekday names of the
// return dates, codes completed with zeros, the keys the edits refuse, and saving and
// loading the options with the picked lists.
#include "filter/filtro_form.h"
#include "services/forms/dialogs.h"
#include "services/forms/mens_erro.h"
#include "services/util/consiste.h"

namespace Cli_rec00201 {

namespace {

// The change event also comes while a date is half typed, so the weekday stays blank until the
// text is a valid date.
void SetWeekdayOf(const svc::TDateEditPlus& date, svc::TEdit& weekday) {
    weekday.SetText(date.IsValidDate() ? svc::Consiste::LeftChars(date.DayName(), 3)
                                       : std::string());
}

// These names are the keys of the saved options, so renaming one cuts it off from options saved
// before. Their order must match ListOf.
const char* const kListNames[] = {"stListOperador", "stListCliente", "stListTpBx", "stListCCorr"};

// The index runs from 0 to 3, in the order of kListNames.
std::string* ListOf(int index) {
    std::string* lists[] = {&stListOperador, &stListCliente, &stListTpBx, &stListCCorr};
    return lists[index];
}

}  // namespace

void TfrmFiltroRetornoCNAB::rbtOperClick() {
    btpOperador.SetEnabled(rbtListaOper.Checked());
}
void TfrmFiltroRetornoCNAB::rbtClieClick() {
    btpListClie.SetEnabled(rbtListClie.Checked());
}
void TfrmFiltroRetornoCNAB::rbtFormRecClick() {
    btpPesqFRec.SetEnabled(rbtFRec.Checked());
}
void TfrmFiltroRetornoCNAB::rbtCCorrClick() {
    btnCCorr.SetEnabled(rbtListCCorr.Checked());
}

void TfrmFiltroRetornoCNAB::depDtIniVenChange() {
    SetWeekdayOf(depDtIniVen, edtNmDiaSemIni);
}
void TfrmFiltroRetornoCNAB::depDtFinVenChange() {
    SetWeekdayOf(depDtFinVen, edtNmDiaSemFin);
}

void TfrmFiltroRetornoCNAB::DateEditExit(svc::TDateEditPlus& edit) {
    edit.CheckValidDate();
}

// Closing first makes the query run again. Customers and accounts are therefore read afresh on
// each click, while operators and settlement types are reused as long as their query is active.
void TfrmFiltroRetornoCNAB::OpenLookup(svc::TADOIBQuery& query) {
    query.Close();
    query.Open();
}

void TfrmFiltroRetornoCNAB::btpOperadorClick() {
    depDtIniVen.CheckValidDate();
    depDtFinVen.CheckValidDate();
    if (!qryOperador.Active()) OpenLookup(qryOperador);
    svc::PesquisaLista(dtsOperador, "CDOPERADOR",
                       msgPadrao.Msg("OPERADOR") + "|" + msgPadrao.Msg("Operador_NCadas"), false,
                       stListOperador);
}

void TfrmFiltroRetornoCNAB::btpListClieClick() {
    OpenLookup(qryCliente);
    if (qryCliente.IsEmpty()) svc::Consiste::MensErro(msgPadrao.Msg("Clie_Cad"), true);
    svc::PesquisaLista(dtsCliente, "CDCLIENTE", msgPadrao.Msg("Cliente"), false, stListCliente);
}

void TfrmFiltroRetornoCNAB::btpPesqFRecClick() {
    if (!qryFormRec.Active()) OpenLookup(qryFormRec);
    svc::PesquisaLista(dtsFormRec, "CDTPBAIXAREC", msgPadrao.Msg("FRec"), false, stListTpBx);
}

void TfrmFiltroRetornoCNAB::btnCCorrClick() {
    OpenLookup(qryContCorr);
    if (qryContCorr.IsEmpty()) svc::Consiste::MensErro(msgPadrao.Msg("ContCorr_Cad"), true);
    svc::PesquisaLista(dtsContCorr, "CDREDUCONT", msgPadrao.Msg("CCorr"), false, stListCCorr);
}

// An empty final number takes the initial one, which selects a single document: typing 123 gives
// 0000123 to 0000123. A final number already filled is kept.
void TfrmFiltroRetornoCNAB::medDocIniExit() {
    medDocIni.SetText(svc::Consiste::Ajusta(medDocIni.Text(), 7));
    if (medDocFin.Text().empty()) medDocFin.SetText(medDocIni.Text());
}

void TfrmFiltroRetornoCNAB::medDocFinExit() {
    medDocFin.SetText(svc::Consiste::Ajusta(medDocFin.Text(), 7));
}

// The confirmation repeats this, because the unseen run never leaves the edit.
void TfrmFiltroRetornoCNAB::medNrRetornoExit() {
    medNrRetorno.SetText(svc::Consiste::Ajusta(medNrRetorno.Text(), 10));
}

// Setting the key to 0 discards it; the amount edits refuse keys in the same way.
void TfrmFiltroRetornoCNAB::medNrRetornoKeyPress(char32_t& key) {
    if (key == U'-') key = 0;
}

void TfrmFiltroRetornoCNAB::nedVrLiqKeyPress(svc::TNumberEdit& edit, char32_t& key) {
    if (key == U'-') {
        key = 0;
        return;
    }
    // The key is narrowed to char below, so wider characters must be dropped first: U+0131 would
    // be cut to 0x31 and pass for the digit 1.
    if (key > 0x7F) {
        key = 0;
        return;
    }
    // The selection is passed along with the text because the typed key replaces it. The 2 matches
    // the Decimals set in the constructor.
    if (!svc::Consiste::MaxNumber(edit.Text(), 10, 2, static_cast<char>(key), edit.SelStart,
                                  edit.SelLength))
        key = 0;
}

// The order matters: SetCamposFiltro shows whatever Filtro holds, so the criteria are reset first.
void TfrmFiltroRetornoCNAB::sbtLimpaClick() {
    LimpaFiltro();
    SetCamposFiltro();
}

void TfrmFiltroRetornoCNAB::mnuHotKeyClick() {
    sbtLimpaClick();
}

// The lists have no control of their own, so they are put into Options before the base button code
// runs.
void TfrmFiltroRetornoCNAB::btfSaveOpcClick() {
    for (int i = 0; i < 4; ++i) Options.SetValue(kListNames[i], *ListOf(i));
    TfrmFiltroPadrao::btfSaveOpcClick();
}

// Here the base goes first, so that Options holds the loaded values when the lists are read. A key
// that is absent leaves the current pick alone. Filtro does not change until a confirmation.
void TfrmFiltroRetornoCNAB::btfLoadOpcClick() {
    TfrmFiltroPadrao::btfLoadOpcClick();
    for (int i = 0; i < 4; ++i)
        if (Options.Has(kListNames[i])) *ListOf(i) = Options.Value(kListNames[i]);
}

}  // namespace Cli_rec00201

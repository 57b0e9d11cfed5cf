// The company panel: the company code, its lookup, and what entering and leaving the
// panel do to the list of returns.
#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "services/forms/mens_erro.h"
#include "services/util/consiste.h"
#include "services/util/morvala.h"

namespace Cli_rec00200 {

// A name belongs only to the code it was read for, so changing the code clears it.
void TfrmRetornoCNAB::medCdEmpresaChange() {
    edtNmEmpresa.SetText({});
}

void TfrmRetornoCNAB::btpEmpresaBeforePesq() {
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString("");
    qryEmpresa.Open();
}

void TfrmRetornoCNAB::btpEmpresaAfterPesq() {
    // The code goes in before the name: if setting it runs medCdEmpresaChange, a name set earlier
    // would be wiped.
    medCdEmpresa.SetText(std::string(qryEmpresa.FieldByName("CDEMPRESA").AsStringView()));
    edtNmEmpresa.SetText(std::string(qryEmpresa.FieldByName("NMEMPRESA").AsStringView()));
}

// Drops the list, since the company may change, and blocks filter and include until the panel is
// left with a valid code.
void TfrmRetornoCNAB::panEmpresaEnter() {
    cdsCnabRec.Close();
    sbtFiltro.SetEnabled(false);
    mnuFiltro.SetEnabled(false);
    tshFolhaDados.SetEnabled(true);
    mnuFolhaDados.SetEnabled(true);
    sbtIncluir.SetEnabled(false);
    mnuIncluir.SetEnabled(false);
    pgcPadrao.SetActivePage(&tshFolhaDados);
    pgcPadraoChange();
}

void TfrmRetornoCNAB::panEmpresaExit() {
    // A failed check throws, so nothing below runs: the returns are not loaded, and filter and
    // include stay disabled.
    Vd_CdEmpresa();
    Cli_rec00201::CriaFiltroRetornoCNAB("ESCONDE_FILTRO");
    sbtFiltro.SetEnabled(true);
    mnuFiltro.SetEnabled(true);
    sbtIncluir.SetEnabled(true);
    mnuIncluir.SetEnabled(true);
}

void TfrmRetornoCNAB::Vd_CdEmpresa() {
    using namespace svc::Consiste;
    medCdEmpresa.SetText(Ajusta(medCdEmpresa.Text(), 2));
    const std::string code = medCdEmpresa.Text();
    if (EmptyString(code)) Falha(medCdEmpresa, "EMPRE_EMPTY");
    // The lookup button uses this query too, so each user closes it, sets its own parameter and
    // opens it again.
    qryEmpresa.Close();
    qryEmpresa.ParamByName("P_CDEMPRESA").SetString(code);
    qryEmpresa.Open();
    if (qryEmpresa.IsEmpty()) Falha(medCdEmpresa, "EMPRE_NCAD");
    // Comes after the checks for an empty and an unknown code, so each case gets its own message.
    // The name is filled in only when all have passed.
    if (!svc::Morvala::AcessoOperEmpresa(svc::Morvala::Operador(), code))
        Falha(medCdEmpresa, "Emp_Nr");
    edtNmEmpresa.SetText(std::string(qryEmpresa.FieldByName("NMEMPRESA").AsStringView()));
}

}  // namespace Cli_rec00200

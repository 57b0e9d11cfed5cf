#include "module/units.h"

#include <QCoreApplication>

#include "browser/retorno_form.h"
#include "filter/filtro_form.h"
#include "services/forms/application.h"

namespace {

// Forms can go only while the application still runs; at the end of the process their
// windows are gone with it and the memory with the process.
template <class F>
void ReleaseForm(F*& form) {
    if (form && QCoreApplication::instance()) svc::Application().Free(form);
    form = nullptr;
}

}  // namespace

namespace Cli_rec00200 {

void Initialization() {
    frmRetornoCNAB = nullptr;
    boIdCriado = false;
}

void Finalization() {
    TfrmRetornoCNAB* form = boIdCriado ? frmRetornoCNAB : nullptr;
    ReleaseForm(form);
    frmRetornoCNAB = nullptr;
    boIdCriado = false;
}

}  // namespace Cli_rec00200

namespace Cli_rec00201 {

void Initialization() {
    frmFiltroRetornoCNAB = nullptr;
}

void Finalization() {
    ReleaseForm(frmFiltroRetornoCNAB);
    Filtro = TFILTRO{};
    stListOperador.clear();
    stListCliente.clear();
    stListTpBx.clear();
    stListCCorr.clear();
}

}  // namespace Cli_rec00201

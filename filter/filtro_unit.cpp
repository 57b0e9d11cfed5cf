// The filter unit: its variables, the creator of its single form, and the unit's
// initialization and finalization as the package runs them.
#include <exception>

#include "filter/filtro_form.h"
#include "services/forms/application.h"

namespace Cli_rec00201 {

TfrmFiltroRetornoCNAB* frmFiltroRetornoCNAB = nullptr;
TFILTRO Filtro;
std::string stListOperador;
std::string stListCliente;
std::string stListTpBx;
std::string stListCCorr;

void CriaFiltroRetornoCNAB(const std::string& Modo) {
    if (!frmFiltroRetornoCNAB)
        frmFiltroRetornoCNAB = svc::Application().CreateForm<TfrmFiltroRetornoCNAB>();
    TfrmFiltroRetornoCNAB& form = *frmFiltroRetornoCNAB;
    if (Modo == "BOTAO_FILTRO") {
        form.ShowModal();
    } else if (Modo == "ESCONDE_FILTRO") {
        // The filter's own handlers run as its events (its checks speak through its
        // view); a failure then ends the caller's action too.
        std::exception_ptr failure;
        form.Dispatch([&] {
            try {
                form.FormActivate();
                form.sbtConfirmaClick();
            } catch (...) {
                failure = std::current_exception();
            }
        });
        if (failure) std::rethrow_exception(failure);
    }
}

void Initialization() {
    frmFiltroRetornoCNAB = nullptr;
}

void Finalization() {
    svc::Application().FreeAtUnload(frmFiltroRetornoCNAB);
    frmFiltroRetornoCNAB = nullptr;
    Filtro = TFILTRO{};
    stListOperador.clear();
    stListCliente.clear();
    stListTpBx.clear();
    stListCCorr.clear();
}

}  // namespace Cli_rec00201

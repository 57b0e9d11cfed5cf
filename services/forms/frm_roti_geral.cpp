/*
 * Wires the confirm and cancel buttons of a routine form to virtual handlers, so a derived form's
 * overrides run on the click; closing the form releases it.
 */
#include "services/forms/frm_roti_geral.h"

namespace svc {

TfrmRotiGeral::TfrmRotiGeral(std::string name) : TForm(std::move(name)) {
    panTitulo.Arrange = TArrange::Horizontal;
    sbtConfirma.SetHint("Confirmar");
    sbtCancel.SetHint("Cancelar");
    sbtAjuda.SetHint("Ajuda");
    sbtConfirma.OnClick = [this](TControl&) { sbtConfirmaClick(); };
    sbtCancel.OnClick = [this](TControl&) { sbtCancelClick(); };
    sbtAjuda.OnClick = [this](TControl&) { ShowHelp(); };
}

void TfrmRotiGeral::FormClose(TCloseAction& action) {
    action = TCloseAction::Free;
}

void TfrmRotiGeral::sbtCancelClick() {
    // Close asks FormCloseQuery first, so a derived form can refuse the cancel.
    Close();
}

}  // namespace svc

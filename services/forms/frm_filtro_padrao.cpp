/*
 * Wires the filter form's buttons and moves the state of its option controls to and from the
 * option lines, with the control's name as the key. Saving updates Options and writes it out;
 * loading refills Options from the file and then sets the controls that have a line. Both walk
 * AllControls and let IsOption choose, so an override of IsOption changes the two alike.
 */
#include "services/forms/frm_filtro_padrao.h"

#include "services/forms/db_controls.h"
#include "services/util/morvala.h"

namespace svc {

TfrmFiltroPadrao::TfrmFiltroPadrao(std::string name) : TForm(std::move(name)) {
    panTitulo.Arrange = TArrange::Horizontal;
    panBotoes.Arrange = TArrange::Horizontal;
    sbtConfirma.SetHint("Confirmar");
    btfSaveOpc.SetHint("Salvar opções");
    btfLoadOpc.SetHint("Carregar opções");
    sbtAjuda.SetHint("Ajuda");
    // The lambda calls the virtual handler, so a derived form's override runs on the click.
    sbtConfirma.OnClick = [this](TControl&) { sbtConfirmaClick(); };
    btfSaveOpc.OnClick = [this](TControl&) { btfSaveOpcClick(); };
    btfLoadOpc.OnClick = [this](TControl&) { btfLoadOpcClick(); };
    sbtAjuda.OnClick = [this](TControl&) { ShowHelp(); };
}

void TfrmFiltroPadrao::FormClose(TCloseAction& action) {
    action = TCloseAction::Hide;
}

std::string TfrmFiltroPadrao::OptionsFile() const {
    return TFormOptions::FileFor(Morvala::Operador(), Name()).string();
}

bool TfrmFiltroPadrao::IsOption(const TControl& control) const {
    if (dynamic_cast<const TDBEdit*>(&control)) return false;  // its table holds the value
    return dynamic_cast<const TCustomEdit*>(&control) || dynamic_cast<const TComboBox*>(&control) ||
           dynamic_cast<const TRadioButton*>(&control) || dynamic_cast<const TCheckBox*>(&control);
}

void TfrmFiltroPadrao::btfSaveOpcClick() {
    for (TControl* control : AllControls()) {
        if (!IsOption(*control)) continue;
        const std::string& name = control->Name();
        // A control that an override of IsOption admits but that is none of these four kinds
        // writes no line.
        if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
            Options.SetValue(name, edit->Text());
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            Options.SetValue(name, combo->Text());
        } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
            Options.SetValue(name, radio->Checked() ? "1" : "0");
        } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
            Options.SetValue(name, check->Checked() ? "1" : "0");
        }
    }
    Options.Save(OptionsFile());
}

void TfrmFiltroPadrao::btfLoadOpcClick() {
    // With no file the controls keep their state, though Load has already emptied Options.
    if (!Options.Load(OptionsFile())) return;
    for (TControl* control : AllControls()) {
        // Without the Has test a control missing from the file would be emptied, as Value gives ""
        // for an absent name.
        if (!IsOption(*control) || !Options.Has(control->Name())) continue;
        std::string value = Options.Value(control->Name());
        if (auto* edit = dynamic_cast<TCustomEdit*>(control)) {
            edit->SetText(value);
        } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
            combo->SetText(value);
        } else if (auto* radio = dynamic_cast<TRadioButton*>(control)) {
            // A saved "0" leaves the radio button alone, while a check box takes both values.
            if (value == "1") radio->SetChecked(true);
        } else if (auto* check = dynamic_cast<TCheckBox*>(control)) {
            check->SetChecked(value == "1");
        }
    }
}

}  // namespace svc

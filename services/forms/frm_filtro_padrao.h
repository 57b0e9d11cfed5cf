// Base of a filter screen: the screen code label, confirm and help, and the buttons that
// save and load the form's options. Saving writes the state of the form's edits, combo
// boxes, radio buttons and check boxes into the option lines (under each control's
// name), keeps the lines the derived form put there, and stores them for the logged-in
// operator and this form; loading reads them back and sets the controls, after which
// the derived form reads its own lines.
#pragma once

#include <string>

#include "services/forms/controls.h"
#include "services/forms/form.h"
#include "services/forms/form_messages.h"
#include "services/forms/form_options.h"

namespace svc {

class TfrmFiltroPadrao : public TForm {
  public:
    explicit TfrmFiltroPadrao(std::string name);

    TFormMessages msgPadrao{*this};
    TFormOptions Options;

    TPanel panTitulo{*this, "panTitulo"};
    TLabel lblCodTela{*this, "lblCodTela", &panTitulo};
    TPanel panBotoes{*this, "panBotoes"};
    TSpeedButton sbtConfirma{*this, "sbtConfirma", &panBotoes, "Confirmar"};
    TSpeedButton btfSaveOpc{*this, "btfSaveOpc", &panBotoes, "Salvar opções"};
    TSpeedButton btfLoadOpc{*this, "btfLoadOpc", &panBotoes, "Carregar opções"};
    TSpeedButton sbtAjuda{*this, "sbtAjuda", &panBotoes, "Ajuda"};

    // Where this operator's options of this form live.
    std::string OptionsFile() const;

    void FormCreate() override {}
    void FormClose(TCloseAction& action) override;  // hidden when closed
    virtual void sbtConfirmaClick() {}
    virtual void btfSaveOpcClick();
    virtual void btfLoadOpcClick();

  protected:
    // Which controls take part in the options; every edit, combo box, radio button and
    // check box unless a derived form says otherwise.
    virtual bool IsOption(const TControl& control) const;
};

}  // namespace svc

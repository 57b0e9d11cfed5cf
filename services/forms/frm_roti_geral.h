// Base of a routine screen shown modally: the screen code label and the buttons to
// confirm, cancel (closes the form) and ask for help.
#pragma once

#include <string>

#include "services/forms/controls.h"
#include "services/forms/form.h"
#include "services/forms/form_messages.h"

namespace svc {

class TfrmRotiGeral : public TForm {
  public:
    explicit TfrmRotiGeral(std::string name);

    TFormMessages msgPadrao{*this};

    TPanel panTitulo{*this, "panTitulo"};
    TLabel lblCodTela{*this, "lblCodTela", &panTitulo};
    TPanel panBotoes{*this, "panBotoes"};
    TSpeedButton sbtConfirma{*this, "sbtConfirma", &panBotoes, "Confirmar"};
    TSpeedButton sbtCancel{*this, "sbtCancel", &panBotoes, "Cancelar"};
    TSpeedButton sbtAjuda{*this, "sbtAjuda", &panBotoes, "Ajuda"};

    void FormCreate() override {}
    void FormClose(TCloseAction& action) override;  // released when closed
    virtual void sbtConfirmaClick() {}
    virtual void sbtCancelClick();  // closes the form
};

}  // namespace svc

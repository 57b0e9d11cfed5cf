// Base of a main screen: a list page with a grid of the data source's table and a record
// page, a toolbar and menus, the screen code label and a status panel. It keeps the
// buttons in step with the table's state; a derived form replaces or extends the
// handlers and calls the base form's.
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/forms/controls.h"
#include "services/forms/db_controls.h"
#include "services/forms/form.h"
#include "services/forms/form_messages.h"
#include "services/forms/menu.h"
#include "services/forms/pages.h"

namespace svc {

class TfrmPadrao : public TForm {
  public:
    explicit TfrmPadrao(std::string name);
    ~TfrmPadrao() override;

    TFormMessages msgPadrao{*this};
    TDataSource dtsPadrao{"dtsPadrao"};

    TPanel panTitulo{*this, "panTitulo"};
    TLabel lblCodTela{*this, "lblCodTela", &panTitulo};
    // The record the list stands on, as the data source's NavigatorField shows it.
    TDBEdit dbeNavegador{*this, "dbeNavegador", &panTitulo};

    TPanel panBotoes{*this, "panBotoes"};
    TSpeedButton sbtIncluir{*this, "sbtIncluir", &panBotoes};
    TSpeedButton sbtAlterar{*this, "sbtAlterar", &panBotoes};
    TSpeedButton sbtExcluir{*this, "sbtExcluir", &panBotoes};
    TSpeedButton sbtProcurar{*this, "sbtProcurar", &panBotoes};
    TSpeedButton sbtVerificar{*this, "sbtVerificar", &panBotoes};
    TSpeedButton sbtConfirmar{*this, "sbtConfirmar", &panBotoes};
    TSpeedButton sbtCancelar{*this, "sbtCancelar", &panBotoes};
    TSpeedButton sbtImprimir{*this, "sbtImprimir", &panBotoes};
    TSpeedButton sbtAjuda{*this, "sbtAjuda", &panBotoes};
    TSpeedButton sbtFechar{*this, "sbtFechar", &panBotoes};

    TPageControl pgcPadrao{*this, "pgcPadrao"};
    TTabSheet tshFolhaDados{*this, "tshFolhaDados", pgcPadrao, "Dados"};
    TDBGrid dbgPadrao{*this, "dbgPadrao", &tshFolhaDados};
    TTabSheet tshFormulario{*this, "tshFormulario", pgcPadrao, "Formulário"};

    TPanel panStatus{*this, "panStatus"};
    TLabel lblStatus{*this, "lblStatus", &panStatus};
    TGauge gauStatus{*this, "gauStatus", &panStatus};

    TMenuItem mnuRegistro{*this, "mnuRegistro", nullptr, "&Registro"};
    TMenuItem mnuIncluir{*this, "mnuIncluir", &mnuRegistro, "&Incluir"};
    TMenuItem mnuAlterar{*this, "mnuAlterar", &mnuRegistro, "&Alterar"};
    TMenuItem mnuExcluir{*this, "mnuExcluir", &mnuRegistro, "&Excluir"};
    TMenuItem mnuProcurar{*this, "mnuProcurar", &mnuRegistro, "&Procurar"};
    TMenuItem mnuConfirmar{*this, "mnuConfirmar", &mnuRegistro, "C&onfirmar"};
    TMenuItem mnuCancelar{*this, "mnuCancelar", &mnuRegistro, "&Cancelar"};
    TMenuItem mnuFechar{*this, "mnuFechar", &mnuRegistro, "&Fechar"};
    TMenuItem mnuPaginas{*this, "mnuPaginas", nullptr, "&Páginas"};
    TMenuItem mnuFolhaDados{*this, "mnuFolhaDados", &mnuPaginas, "&Dados"};
    TMenuItem mnuFormulario{*this, "mnuFormulario", &mnuPaginas, "F&ormulário"};
    TMenuItem mnuAjuda{*this, "mnuAjuda", nullptr, "A&juda"};

    // The field the navigator shows; empty: none.
    void SetNavigatorField(std::string field);

    // Handlers.
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;  // released when closed
    virtual void pgcPadraoChange();                 // page menu items follow the active page
    virtual void dtsPadraoStateChange();            // buttons and menu items follow the state
    virtual void mnuFolhaDadosClick();              // shows the list page (with the page change)
    virtual void mnuFormularioClick();              // shows the record page
    virtual void sbtIncluirClick();                 // appends a record on the record page
    virtual void sbtAlterarClick();                 // edits the current record on the record page
    virtual void sbtExcluirClick();                 // deletes the current record after asking
    virtual void sbtProcurarClick();                // search dialog over the list's table
    virtual void sbtVerificarClick() {}
    virtual void sbtConfirmarClick();  // posts the record being edited
    virtual void sbtCancelarClick();   // cancels the edit
    virtual void sbtImprimirClick() {}

  protected:
    TClientDataSet* Table() const { return dtsPadrao.DataSet(); }
};

}  // namespace svc

/*
 * Runs a lookup in fixed order: the before handler, the check for an open table, the view's
 * search, and the after handler once a record was picked.
 */
#include "services/forms/lookup_button.h"

#include "services/forms/form.h"

namespace svc {

TBtnPesquisa::TBtnPesquisa(TForm& owner, std::string name, TWinControl* parent, std::string title)
    : TSpeedButton(owner, std::move(name), parent), Title(std::move(title)) {}

void TBtnPesquisa::Click() {
    if (OnClick) OnClick(*this);
    Pesquisa();
}

bool TBtnPesquisa::Pesquisa() {
    if (OnBeforePesq) OnBeforePesq(*this);
    // Read after OnBeforePesq, so a table opened there counts.
    TClientDataSet* table = DataSource ? DataSource->DataSet() : nullptr;
    if (!table || !table->Active()) return false;
    if (!Owner().View().Procura(*table, Title)) return false;
    if (OnAfterPesq) OnAfterPesq(*this);
    return true;
}

}  // namespace svc

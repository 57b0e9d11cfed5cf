// Lookup button of an edit: clicking it runs OnBeforePesq (which typically reopens the
// lookup query), opens the search dialog over the data source's table with the
// button's title, and, when the operator picked a record (the table then stands on it),
// runs OnAfterPesq (which copies the picked values into the edits).
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/forms/controls.h"

namespace svc {

class TBtnPesquisa : public TSpeedButton {
  public:
    TBtnPesquisa(TForm& owner, std::string name, TWinControl* parent = nullptr,
                 std::string title = {});
    const char* ClassName() const override { return "TBtnPesquisa"; }

    std::string Title;
    TDataSource* DataSource = nullptr;

    // Runs OnClick if set, then the search; gives whether a record was picked.
    void Click() override;
    bool Pesquisa();

    std::function<void(TBtnPesquisa&)> OnBeforePesq;
    std::function<void(TBtnPesquisa&)> OnAfterPesq;
};

}  // namespace svc

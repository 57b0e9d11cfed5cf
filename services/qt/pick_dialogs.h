// The library's search dialog (Procura), list picker (PesquisaLista) and help window.
// Object names: "dlgProcura" (with "cbbCampo", "edtProcura", "grdProcura"),
// "dlgPesquisaLista" (with "grdPesquisa"), "dlgAjuda" (with "txtAjuda").
#pragma once

#include <QString>
#include <QWidget>

#include <string>
#include <vector>

#include "services/data/dataset.h"

namespace svc::ui {

// Search over the table's visible fields: typing finds the first record whose chosen
// field starts with the text. True when the operator picked one: the table then stands
// on it.
bool RunProcura(QWidget* parent, TClientDataSet& table, const QString& title);

// Check boxes over the table's records; keys holds the picked keys on entry and, when
// the operator confirmed (true), the new choice in the table's order. Records whose key
// cannot go into a list text cannot be picked.
bool RunListPicker(QWidget* parent, TClientDataSet& table, const std::string& keyField,
                   const QString& title, std::vector<std::string>& keys);

void ShowHelpPage(QWidget* parent, const QString& title, const QString& path);

}  // namespace svc::ui

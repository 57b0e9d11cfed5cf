/*
 * Binds an edit and a grid to a table through a data source. Neither control keeps a copy of the
 * data: the edit looks its field up for each read or write, and the grid formats a cell from the
 * record the table stands on. Edit text goes into the field only while the table is editing. A
 * title click reorders the table itself, and the grid remembers which field and direction it asked
 * for.
 */
#include "services/forms/db_controls.h"

namespace svc {

TDBEdit::TDBEdit(TForm& owner, std::string name, TWinControl* parent)
    : TCustomEdit(owner, std::move(name), parent) {}

void TDBEdit::SetDataField(TDataSource* source, std::string field) {
    DataSource = source;
    DataField = std::move(field);
    Changed();
}

TField* TDBEdit::Field() const {
    TClientDataSet* ds = DataSource ? DataSource->DataSet() : nullptr;
    if (!ds || !ds->Active() || DataField.empty()) return nullptr;
    return ds->FindField(DataField);
}

std::string TDBEdit::Text() const {
    TField* field = Field();
    if (!field) return {};
    // Editing uses AsString, the same form SetText compares with and writes, so display formatting
    // does not get into the field.
    if (field->DataSet().Editing()) return field->AsString();
    return field->DisplayText();
}

void TDBEdit::SetText(std::string text) {
    TField* field = Field();
    if (!field) throw EDatabaseError(Name() + ": campo " + DataField + " não está disponível.");
    if (!field->DataSet().Editing())
        throw EDatabaseError(Name() + ": a tabela não está em edição.");
    // Equal text ends here, so OnChange does not run, and a handler that sets the same text again
    // does not recurse.
    if (field->AsString() == text) return;
    field->SetString(text);
    Changed();
    if (OnChange) OnChange(*this);
}

bool TDBEdit::CanModify() const {
    TField* field = Field();
    return !ReadOnly() && field && field->DataSet().Editing() && !field->Calculated;
}

TDBGrid::TDBGrid(TForm& owner, std::string name, TWinControl* parent)
    : TWinControl(owner, std::move(name), parent) {}

void TDBGrid::SetDataSource(TDataSource* source) {
    DataSource = source;
    Changed();
}

TColumn& TDBGrid::AddColumn(std::string fieldName, std::string title, TAlignment titleAlignment) {
    TColumn column;
    column.FieldName = std::move(fieldName);
    column.Title = std::move(title);
    column.TitleAlignment = titleAlignment;
    Columns.push_back(std::move(column));
    Changed();
    // The reference points into the Columns vector, so finish with it before adding another
    // column, which may move the elements.
    return Columns.back();
}

std::vector<TColumn> TDBGrid::EffectiveColumns() const {
    std::vector<TColumn> out;
    // Given columns that are all hidden yield an empty list; the table's fields are used only when
    // no column was given.
    if (!Columns.empty()) {
        for (const TColumn& c : Columns)
            if (c.Visible) out.push_back(c);
        return out;
    }
    TClientDataSet* ds = DataSet();
    if (!ds) return out;
    for (int i = 0; i < ds->FieldCount(); ++i) {
        const TField& field = ds->Fields(i);
        if (!field.Visible) continue;
        TColumn c;
        c.FieldName = field.FieldName();
        if (field.DataType() == FieldType::Float) c.Alignment = TAlignment::Right;
        out.push_back(std::move(c));
    }
    return out;
}

std::string TDBGrid::TitleOf(const TColumn& column) const {
    if (!column.Title.empty()) return column.Title;
    if (TClientDataSet* ds = DataSet()) {
        if (TField* field = ds->FindField(column.FieldName); field && !field->DisplayLabel.empty())
            return field->DisplayLabel;
    }
    return column.FieldName;
}

TCellDraw TDBGrid::DrawCell(const TColumn& column) const {
    TClientDataSet* ds = DataSet();
    TField* field = ds && ds->Active() ? ds->FindField(column.FieldName) : nullptr;
    // The cell holds a reference to column, not a copy, so the caller's column must outlive the
    // result.
    TCellDraw cell{column, field, field ? field->DisplayText() : std::string()};
    if (OnDrawColumnCell) OnDrawColumnCell(*this, cell);
    return cell;
}

void TDBGrid::TitleClick(const TColumn& column) {
    if (!Sortable) return;
    TClientDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !ds->FindField(column.FieldName)) return;
    // Only a repeated click on the last sorted field flips the order: clicks on A, A, B, A sort
    // ascending, descending, ascending, ascending.
    bool descending = sort_field_ == column.FieldName ? !sort_descending_ : false;
    ds->SetIndexFieldName(column.FieldName, descending);
    sort_field_ = column.FieldName;
    sort_descending_ = descending;
    Changed();
}

}  // namespace svc

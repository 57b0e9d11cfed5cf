// Data-aware controls: an edit bound to a field of a data source's table, and a grid of
// a table's records. They read the table when asked; the view listens to the table and
// redraws them.
#pragma once

#include <string>
#include <vector>

#include "services/data/dataset.h"
#include "services/forms/controls.h"

namespace svc {

// An edit showing one field of the current record. Its text can be changed only while
// the table is being inserted or edited; typing writes the field.
class TDBEdit : public TCustomEdit {
  public:
    TDBEdit(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TDBEdit"; }

    TDataSource* DataSource = nullptr;
    std::string DataField;
    // Binds it to another field and tells the view.
    void SetDataField(TDataSource* source, std::string field);

    // The field, or nullptr while the table is closed or lacks it.
    TField* Field() const;
    // The field's display text in browse, its plain text while editing; empty without a
    // field.
    std::string Text() const override;
    // Writes the field; throws EDatabaseError unless the table is being inserted or edited.
    void SetText(std::string text) override;
    // Whether the operator may type: not read-only and the table is being edited.
    bool CanModify() const;
};

enum class TAlignment { Left, Right, Center };

struct TColumn {
    std::string FieldName;
    std::string Title;  // empty: the field's label
    TAlignment TitleAlignment = TAlignment::Left;
    TAlignment Alignment = TAlignment::Left;
    int Width = 0;  // pixels; 0 = the view's choice
    bool Visible = true;
};

// One cell as the grid is about to draw it. A draw handler may change the font colour
// and the text; the field is positioned on the cell's record while the handler runs.
struct TCellDraw {
    const TColumn& Column;
    TField* Field;  // nullptr when the column's field is missing
    std::string Text;
    TColor FontColor = clDefault;
    int TextLeft = 2;  // where the text starts in the cell, pixels
    int TextTop = 2;
};

class TDBGrid : public TWinControl {
  public:
    TDBGrid(TForm& owner, std::string name, TWinControl* parent = nullptr);
    const char* ClassName() const override { return "TDBGrid"; }

    TDataSource* DataSource = nullptr;
    // Binds it to another data source and tells the view.
    void SetDataSource(TDataSource* source);
    TClientDataSet* DataSet() const { return DataSource ? DataSource->DataSet() : nullptr; }

    // Columns in order; empty: every visible field of the table.
    std::vector<TColumn> Columns;
    TColumn& AddColumn(std::string fieldName, std::string title = {},
                       TAlignment titleAlignment = TAlignment::Left);
    // The columns shown: the given ones, or one per visible field.
    std::vector<TColumn> EffectiveColumns() const;
    // The column title shown: its own, else the field's label, else the field name.
    std::string TitleOf(const TColumn& column) const;

    bool ReadOnly = true;
    bool RowSelect = true;  // the whole row is selected
    bool Sortable = false;  // clicking a title sorts by its field

    // Draws one cell: fills Text with the field's display text, then runs the handler.
    // Reads the current record of the table.
    TCellDraw DrawCell(const TColumn& column) const;
    std::function<void(const TDBGrid&, TCellDraw&)> OnDrawColumnCell;
    std::function<void(TDBGrid&)> OnDblClick;

    // The operator clicked a title: sorts when sortable (a second click on the same
    // title reverses the order).
    void TitleClick(const TColumn& column);
    const std::string& SortField() const { return sort_field_; }
    bool SortDescending() const { return sort_descending_; }

  private:
    std::string sort_field_;
    bool sort_descending_ = false;
};

}  // namespace svc

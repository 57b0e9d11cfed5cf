// Draws a grid's cells in the colour their draw handler gave them also on the selected
// row, which gets a light highlight so the colours stay readable. (No QVariant colour
// conversions here: their template statics would keep the module from unloading.)
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

namespace Cli_rec00200 {

class TCellColourDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Puts the delegate and the light highlight on the grid.
void KeepCellColours(QTableView* grid);

}  // namespace Cli_rec00200

#include "browser/qt/situation_delegate.h"

namespace Cli_rec00200 {

void TCellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    // The base puts the cell's colour into the text colour; the selected row keeps it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
}

void KeepCellColours(QTableView* grid) {
    grid->setItemDelegate(new TCellColourDelegate(grid));
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
}

}  // namespace Cli_rec00200

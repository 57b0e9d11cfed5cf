#include "browser/qt/situation_delegate.h"

namespace Cli_rec00200 {

void TCellColourDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant colour = index.data(Qt::ForegroundRole);
    if (colour.canConvert<QColor>() && colour.value<QColor>().isValid())
        option->palette.setColor(QPalette::HighlightedText, colour.value<QColor>());
}

void KeepCellColours(QTableView* grid) {
    grid->setItemDelegate(new TCellColourDelegate(grid));
    QPalette palette = grid->palette();
    palette.setColor(QPalette::Highlight, QColor(0xCC, 0xE4, 0xF7));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    grid->setPalette(palette);
}

}  // namespace Cli_rec00200

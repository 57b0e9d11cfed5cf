// A data grid: a QTableView over the grid's table. The table's current record is the
// view's current row and the other way round; a title click sorts, a double click is the
// grid's.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include "services/forms/db_controls.h"
#include "services/qt/control_kind.h"
#include "services/qt/dataset_model.h"
#include "services/qt/form_binder.h"
#include "services/qt/view_parts.h"

namespace svc::ui {
namespace {

void SelectRow(QTableView* view, const QModelIndex& index) {
    view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Gives the view a new model over the grid's current table and wires both directions between them.
// It runs at binding and again from ApplyGrid when the table has changed.
void BindGrid(TFormBinder& binder, TDBGrid& grid, QWidget* w) {
    auto* view = qobject_cast<QTableView*>(w);
    if (!view) return;
    if (TDataSetModel* old = binder.ModelOf(grid)) {
        // The view lets go of the old model before it is deleted, and the binder's entry is
        // cleared so that ModelOf does not return a dangling pointer.
        view->setModel(nullptr);
        delete old;
        binder.SetModel(grid, nullptr);
    }
    auto* model = new TDataSetModel(grid.DataSet(), &grid, view);
    binder.SetModel(grid, model);
    view->setModel(model);
    view->setSelectionBehavior(grid.RowSelect ? QAbstractItemView::SelectRows
                                              : QAbstractItemView::SelectItems);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QObject::connect(model, &TDataSetModel::CurrentRowChanged, &binder,
                     [&binder, view, model](int row) {
                         // Moving the view's row fires currentRowChanged below; while this guard
                         // lives, that handler sees Applying() and does not send the move back to
                         // the form as the operator's.
                         TFormBinder::Quiet quiet(binder);
                         // A negative row means there is no current record to show.
                         if (row < 0) {
                             view->clearSelection();
                             return;
                         }
                         QModelIndex index = model->index(row, 0);
                         SelectRow(view, index);
                         view->scrollTo(index);
                     });
    // This has to come after setModel, which creates a new selection model; a connection made
    // earlier would watch the old one.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, &binder,
                     [&binder, &grid](const QModelIndex& current) {
                         if (binder.Applying() || !current.isValid()) return;
                         // View rows count from 0 and records from 1: a click on the fifth row
                         // arrives as row 4 and asks for record 5.
                         binder.Form().OperatorRecord(grid, current.row() + 1);
                     });
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, &binder,
                     [&binder, &grid](int section) {
                         if (!binder.Applying()) binder.Form().OperatorTitleClick(grid, section);
                     });
    QObject::connect(view, &QTableView::doubleClicked, &binder, [&binder, &grid] {
        if (grid.OnDblClick) binder.Form().Dispatch([&grid] { grid.OnDblClick(grid); });
    });
    // The model reports later changes of the row, so the record that is current at binding is
    // selected here, quietly for the same reason as above.
    int row = model->CurrentRow();
    if (row >= 0) {
        TFormBinder::Quiet quiet(binder);
        SelectRow(view, model->index(row, 0));
    }
}

void ApplyGrid(TFormBinder& binder, TDBGrid& grid, QWidget* w) {
    auto* view = qobject_cast<QTableView*>(w);
    if (!view) return;
    TDataSetModel* model = binder.ModelOf(grid);
    // A grid can be pointed at another dataset while the form is open; its model is then replaced,
    // otherwise the existing one just reloads.
    if (!model || model->Table() != grid.DataSet()) {
        BindGrid(binder, grid, view);
    } else {
        model->Reload();
    }
    auto columns = grid.EffectiveColumns();
    // Stays -1 when no column shows the sort field, which hides the indicator. With columns CODE,
    // NAME and sort field NAME it becomes 1, and the arrow goes on the second title.
    int sorted = -1;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        if (columns[i].FieldName == grid.SortField()) sorted = i;
    QHeaderView* header = view->horizontalHeader();
    header->setSortIndicatorShown(grid.Sortable && sorted >= 0);
    if (sorted >= 0)
        header->setSortIndicator(sorted,
                                 grid.SortDescending() ? Qt::DescendingOrder : Qt::AscendingOrder);
    // Titles of a grid that is not sortable do not react to clicks, so no title click reaches the
    // form from them.
    header->setSectionsClickable(grid.Sortable);
}

const TKindRegistration kDBGrid{
    {"TDBGrid"},
    {
        .build = [](TControl&, QWidget* parent) -> QWidget* { return parts::RowTable(parent); },
        .bind = [](TFormBinder& binder, TComponent& c,
                   QWidget* w) { BindGrid(binder, static_cast<TDBGrid&>(c), w); },
        .apply = [](TFormBinder& binder, TComponent& c,
                    QWidget* w) { ApplyGrid(binder, static_cast<TDBGrid&>(c), w); },
        .fills = true,
    }};

}  // namespace
}  // namespace svc::ui

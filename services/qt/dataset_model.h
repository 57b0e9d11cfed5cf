// A table model over an in-memory table for Qt's item views: one row per visible record
// (filter and sort order of the table), one column per grid column, the fields' display
// texts, the grid's cell colours (its draw handler), right-aligned titles where the
// column asks. Read-only.
//
// The model listens to the table but applies what it heard later, from the event loop
// and at most every few tens of milliseconds, so a reader filling a table line by line
// does not redraw the grid per line; while frozen (the form suspended the grid's
// repainting) it applies nothing until thawed. Records are read with PeekRecord, which
// neither moves the table nor fires its events.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QElapsedTimer>
#include <QTimer>

#include <unordered_map>
#include <vector>

#include "services/data/dataset.h"
#include "services/forms/db_controls.h"

namespace svc::ui {

class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // grid may be nullptr (a dialog over a table): then the table's visible fields are
    // the columns and cells draw as their display texts.
    TDataSetModel(TClientDataSet* table, const TDBGrid* grid, QObject* parent = nullptr);
    ~TDataSetModel() override;

    TClientDataSet* Table() const { return table_; }
    const std::vector<TColumn>& Columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Applies what the table said at once (tests, and when painting resumes).
    void Flush();
    // Re-reads columns and rows now (the grid's columns changed).
    void Reload() {
        pending_reset_ = true;
        Flush();
    }
    void SetFrozen(bool frozen);
    bool Frozen() const { return frozen_; }
    // The row of the table's current record, -1 when none.
    int CurrentRow() const;

  signals:
    // The table's current record is now this row (after a move or a reload).
    void CurrentRowChanged(int row);

  private:
    struct Cell {
        QString text;
        QColor color;
    };
    void OnDataEvent(DataEvent event);
    void Schedule();
    void ReadColumns();
    const std::vector<Cell>& RowCells(int row) const;

    TClientDataSet* table_;
    const TDBGrid* grid_;
    std::vector<TColumn> columns_;
    int subscription_ = 0;
    int rows_ = 0;
    bool pending_reset_ = false;
    bool pending_scroll_ = false;
    bool frozen_ = false;
    QTimer timer_;
    QElapsedTimer since_flush_;
    mutable std::unordered_map<int, std::vector<Cell>> cache_;
};

}  // namespace svc::ui

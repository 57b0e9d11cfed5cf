/*
 * Turns a table's events into model resets and current-row signals, and serves cell texts and
 * colours from a row cache. An event sets a pending flag and starts the timer; Flush does the
 * work, the reset first and the row signal after it, so listeners get a row number that fits the
 * new contents. rows_ and columns_ change only in the constructor and in Flush, so the view's
 * counts stay fixed between resets while the table itself may grow or shrink.
 */
#include "services/qt/dataset_model.h"

#include "services/qt/qt_convert.h"

namespace svc::ui {

namespace {
constexpr int kFlushIntervalMs = 40;
constexpr std::size_t kCachedRows = 2000;

Qt::Alignment ToQt(TAlignment a) {
    switch (a) {
        case TAlignment::Right:
            return Qt::AlignRight | Qt::AlignVCenter;
        case TAlignment::Center:
            return Qt::AlignHCenter | Qt::AlignVCenter;
        case TAlignment::Left:
            break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}
}  // namespace

TDataSetModel::TDataSetModel(TClientDataSet* table, const TDBGrid* grid, QObject* parent)
    : QAbstractTableModel(parent), table_(table), grid_(grid) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &TDataSetModel::Flush);
    since_flush_.start();
    ReadColumns();
    if (table_) {
        rows_ = table_->Active() ? table_->RecordCount() : 0;
        // The callback holds this, so the destructor must end the subscription, and the table has
        // to outlive the model.
        subscription_ = table_->Subscribe([this](DataEvent e) { OnDataEvent(e); });
    }
}

TDataSetModel::~TDataSetModel() {
    if (table_) table_->Unsubscribe(subscription_);
}

void TDataSetModel::ReadColumns() {
    if (grid_) {
        columns_ = grid_->EffectiveColumns();
        return;
    }
    columns_.clear();
    if (!table_) return;
    for (int i = 0; i < table_->FieldCount(); ++i) {
        const TField& f = table_->Fields(i);
        if (!f.Visible) continue;
        TColumn c;
        c.FieldName = f.FieldName();
        if (f.DataType() == FieldType::Float) c.Alignment = TAlignment::Right;
        columns_.push_back(std::move(c));
    }
}

void TDataSetModel::OnDataEvent(DataEvent event) {
    if (event == DataEvent::Scrolled) {
        pending_scroll_ = true;
    } else if (event != DataEvent::StateChanged) {
        pending_reset_ = true;
    }
    Schedule();
}

void TDataSetModel::Schedule() {
    // A running timer already covers this event: the flags gather until it fires.
    if (frozen_ || timer_.isActive()) return;
    qint64 elapsed = since_flush_.elapsed();
    // 15 ms after the last flush the timer runs for 25 more; after 40 ms or longer it runs for 0,
    // which means the next turn of the event loop.
    timer_.start(elapsed >= kFlushIntervalMs ? 0 : static_cast<int>(kFlushIntervalMs - elapsed));
}

void TDataSetModel::Flush() {
    // Reload and SetFrozen call this directly; a timer left running would flush a second time for
    // the same events.
    timer_.stop();
    if (frozen_) return;
    if (pending_reset_) {
        pending_reset_ = false;
        beginResetModel();
        ReadColumns();
        rows_ = table_ && table_->Active() ? table_->RecordCount() : 0;
        cache_.clear();
        endResetModel();
        // A reset drops the view's current index, so the row is announced again even when no
        // scroll was heard.
        pending_scroll_ = true;
    }
    since_flush_.restart();
    if (pending_scroll_) {
        pending_scroll_ = false;
        emit CurrentRowChanged(CurrentRow());
    }
}

void TDataSetModel::SetFrozen(bool frozen) {
    if (frozen_ == frozen) return;
    frozen_ = frozen;
    // Schedule starts no timer while frozen, so what gathered meanwhile must be flushed here.
    if (!frozen_ && (pending_reset_ || pending_scroll_)) Flush();
}

// RecNo counts from 1 and rows from 0: record 1 is row 0. A table being edited gives -1 too.
int TDataSetModel::CurrentRow() const {
    if (!table_ || !table_->Active() || table_->Editing()) return -1;
    return table_->RecNo() - 1;
}

int TDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Fills the cache from a const method. The reference holds until the cache is next cleared, which
// another call may do, so data copies what it needs at once.
const std::vector<TDataSetModel::Cell>& TDataSetModel::RowCells(int row) const {
    auto it = cache_.find(row);
    if (it != cache_.end()) return it->second;
    if (cache_.size() >= kCachedRows) cache_.clear();
    // Blank cells are made first, so a row past the table's end is cached blank until the next
    // reset.
    std::vector<Cell> cells(columns_.size());
    // The table may have shrunk since the last reset: such rows draw empty.
    if (table_ && table_->Active() && row < table_->RecordCount()) {
        table_->PeekRecord(row + 1, [&] {
            for (size_t c = 0; c < columns_.size(); ++c) {
                if (grid_) {
                    TCellDraw draw = grid_->DrawCell(columns_[c]);
                    cells[c].text = Q(draw.Text);
                    cells[c].color = ToQColor(draw.FontColor);
                } else if (TField* f = table_->FindField(columns_[c].FieldName)) {
                    cells[c].text = Q(f->DisplayText());
                }
            }
        });
    }
    return cache_.emplace(row, std::move(cells)).first->second;
}

QVariant TDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ ||
        index.column() >= static_cast<int>(columns_.size()))
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return RowCells(index.row())[index.column()].text;
        case Qt::ForegroundRole: {
            const QColor& c = RowCells(index.row())[index.column()].color;
            // With no colour of its own the cell returns an empty variant, and the view uses its
            // palette.
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::TextAlignmentRole:
            return static_cast<int>(ToQt(columns_[index.column()].Alignment));
        default:
            return {};
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const TColumn& column = columns_[section];
    if (role == Qt::DisplayRole) {
        if (grid_) return Q(grid_->TitleOf(column));
        TField* f = table_ ? table_->FindField(column.FieldName) : nullptr;
        return Q(f && !f->DisplayLabel.empty() ? f->DisplayLabel : column.FieldName);
    }
    if (role == Qt::TextAlignmentRole) return static_cast<int>(ToQt(column.TitleAlignment));
    return {};
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace svc::ui

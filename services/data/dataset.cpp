// A table's fields, opening and closing, editing and its listeners; moving over the records
// and the view are in dataset_cursor.cpp, the shared state's own work in dataset_impl.cpp.
#include "services/data/dataset.h"

#include <algorithm>

#include "services/data/dataset_impl.h"
#include "services/data/record_cell.h"
#include "services/util/same_text.h"

namespace svc {

TClientDataSet::TClientDataSet(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>(*this)) {}

// Each source holds a plain pointer to this table, so all of them are told to let go while impl_
// still exists; otherwise they would be left pointing at a destroyed table.
TClientDataSet::~TClientDataSet() {
    for (TDataSource* s : impl_->sources) s->Detach();
}

// Adds a definition only; offsets are worked out when the table opens. Each field is its own heap
// object, so the returned reference stays good as the list grows.
TField& TClientDataSet::AddField(std::string name, FieldType type, int size, std::string label) {
    if (Active())
        throw EDatabaseError(Describe(*this) + ": cannot add field '" + name +
                             "' to an open table");
    if (name.empty()) throw EDatabaseError(Describe(*this) + ": a field needs a name");
    if (FindField(name)) throw EDatabaseError(Describe(*this) + ": duplicate field '" + name + "'");
    bool text = type == FieldType::String || type == FieldType::FixedString;
    if (text && (size < 1 || size > 65535))
        throw EDatabaseError(Describe(*this) + ": text field '" + name +
                             "' needs a size of 1 to 65535");
    auto f = std::make_unique<TField>();
    f->dataset_ = this;
    f->name_ = std::move(name);
    f->type_ = type;
    // A size given for a number or a date is dropped, so AddField("VRPAGO", FieldType::Float, 10)
    // yields a field whose Size() is 0.
    f->size_ = text ? size : 0;
    f->index_ = static_cast<int>(impl_->fields.size());
    f->DisplayLabel = std::move(label);
    impl_->fields.push_back(std::move(f));
    return *impl_->fields.back();
}

// Opens the table empty, closing it first if it is open, so rows and a record in progress are
// dropped, not posted. Filter text and sort name set while it was closed are turned into a
// compiled filter and a field index here.
void TClientDataSet::CreateDataSet() {
    if (impl_->fields.empty()) throw EDatabaseError(Describe(*this) + ": no fields defined");
    if (Active()) Close();
    std::vector<TField*> all;
    std::vector<detail::FieldSlot*> stored, calc;
    for (auto& f : impl_->fields) {
        // Calculated is copied into the slot at this point, which is why changing it later has no
        // effect until the table is opened again. Stored and calculated fields are laid out
        // separately because they live in different blocks.
        f->slot_ = {f->type_, f->size_, 0, 0, f->Calculated};
        (f->Calculated ? calc : stored).push_back(&f->slot_);
        all.push_back(f.get());
    }
    // Compiled before the buffers and the state change: a malformed filter text throws here and
    // leaves the table inactive.
    std::shared_ptr<const TFilter> filter;
    if (filtered_) filter = impl_->CompileFilter(filter_text_, all);
    impl_->recordSize = detail::LayOut(stored);
    impl_->calcSize = detail::LayOut(calc);
    impl_->buffer.assign(impl_->recordSize, 0);
    impl_->calcBuffer.assign(impl_->calcSize, 0);
    impl_->filter = std::move(filter);
    impl_->sortField = impl_->ResolveSort(all);
    // A sort that cannot be resolved is forgotten, so IndexFieldName() does not report an order
    // that is not in force.
    if (impl_->sortField < 0) impl_->sortName.clear();
    impl_->ClearRows();
    impl_->SetState(DataSetState::Browse);
    impl_->Notify(DataEvent::Reset);
    impl_->FireAfterScroll();
}

// Drops a record in progress without posting it. The filter text, the filtered switch and the sort
// name stay, and CreateDataSet applies them again.
void TClientDataSet::Close() {
    if (!Active()) return;
    impl_->modified = false;
    impl_->ClearRows();
    impl_->filter.reset();
    impl_->SetState(DataSetState::Inactive);
    impl_->Notify(DataEvent::Reset);
}

int TClientDataSet::FieldCount() const {
    return static_cast<int>(impl_->fields.size());
}

TField& TClientDataSet::Fields(int index) {
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(Describe(*this) + ": field index " + std::to_string(index) +
                             " out of range");
    return *impl_->fields[index];
}

const TField& TClientDataSet::Fields(int index) const {
    return const_cast<TClientDataSet*>(this)->Fields(index);
}

// A linear search that ignores case. AddField relies on it for duplicates, so "cdlinha" is refused
// once "CDLINHA" exists.
TField* TClientDataSet::FindField(std::string_view name) {
    for (auto& f : impl_->fields)
        if (IEquals(f->FieldName(), name)) return f.get();
    return nullptr;
}

TField& TClientDataSet::FieldByName(std::string_view name) {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(Describe(*this) + ": field '" + std::string(name) + "' not found");
    return *f;
}

const TField& TClientDataSet::FieldByName(std::string_view name) const {
    return const_cast<TClientDataSet*>(this)->FieldByName(name);
}

void TClientDataSet::Append() {
    impl_->CheckActive();
    CheckBrowseMode();
    // Read after CheckBrowseMode, which may have just posted a record: with 3 rows and a modified
    // insert in progress, the new record goes to index 4, not 3.
    impl_->insertAt = impl_->rows.size();
    // All zeros means every field is null: text lengths are 0 and the presence bits of numbers and
    // dates are clear.
    std::fill(impl_->buffer.begin(), impl_->buffer.end(), 0);
    impl_->SetState(DataSetState::Insert);
    impl_->eof = true;
    impl_->inNewRecord = true;
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        // A failing handler abandons the new record: no row was added yet, so going back to browse
        // is enough before the exception goes on.
        impl_->inNewRecord = false;
        impl_->SetState(DataSetState::Browse);
        throw;
    }
    impl_->inNewRecord = false;
    // Cleared after the handler so that default values alone do not count as input;
    // CheckBrowseMode then cancels a record nobody filled in instead of posting it.
    impl_->modified = false;
}

void TClientDataSet::Insert() {
    impl_->CheckActive();
    CheckBrowseMode();
    Append();
    // Set after Append, which has pointed insertAt at the end. Append leaves curRow alone, so it
    // still names the record that was current; -1 (no record) becomes 0. It is an index into rows,
    // not a position in the filtered or sorted view.
    impl_->insertAt = impl_->curRow >= 0 ? static_cast<std::size_t>(impl_->curRow) : 0;
}

// Works on a copy in the buffer, so the stored row stays unchanged until Post. Does nothing if a
// record is already in progress, and starts an insert when a filter hides every row, too.
void TClientDataSet::Edit() {
    impl_->CheckActive();
    if (Editing()) return;
    if (impl_->ViewCount() == 0) {
        Append();
        return;
    }
    const std::uint8_t* row = impl_->rows[impl_->curRow];
    std::copy(row, row + impl_->recordSize, impl_->buffer.begin());
    impl_->modified = false;
    impl_->SetState(DataSetState::Edit);
}

// Stores the buffer as a new block or over the current row. The rest of the work keeps curRow
// (index into rows) and curPos (position in the view) in step, or marks the view for a rebuild.
void TClientDataSet::Post() {
    auto& m = *impl_;
    if (!Editing()) return;
    if (state_ == DataSetState::Insert) {
        std::uint8_t* block = m.arena.AllocateRaw();
        std::copy(m.buffer.begin(), m.buffer.end(), block);
        std::size_t at = std::min(m.insertAt, m.rows.size());
        bool atEnd = at == m.rows.size();
        m.rows.insert(m.rows.begin() + static_cast<std::ptrdiff_t>(at), block);
        if (m.Identity()) {
            // Without a view of its own the table shows the rows as stored, so index and position
            // are the same number.
            m.curRow = m.curPos = static_cast<long long>(at);
        } else if (atEnd && !m.viewDirty && m.sortField < 0) {
            // Appending under a filter keeps the view without a rebuild.
            if (m.filter->Matches(block, m.texts)) m.view.push_back(static_cast<std::uint32_t>(at));
            // When the new record fails the filter, the last visible one becomes current. With
            // view {0, 2} and a new row 3, a match gives view {0, 2, 3}, curPos 2, curRow 3; no
            // match leaves curPos 1, curRow 2.
            if (m.view.empty()) {
                m.curRow = m.curPos = -1;
            } else {
                m.curPos = static_cast<long long>(m.view.size()) - 1;
                m.curRow = m.view.back();
            }
        } else {
            // An insert in the middle shifts the row numbers the view holds, and a sorted record's
            // place is not known yet. Only curRow is set; curPos is out of date until the view is
            // rebuilt.
            m.viewDirty = true;
            m.curRow = static_cast<long long>(at);
        }
        m.eof = m.bof = false;
        m.modified = false;
        m.SetState(DataSetState::Browse);
        m.Notify(DataEvent::Reset);
    } else {
        std::uint8_t* row = m.rows[m.curRow];
        std::copy(m.buffer.begin(), m.buffer.end(), row);
        // The sort is tested first because a table that is only sorted has no filter to ask. Under
        // a sort any edit may move the record; under a filter alone, only one that stops matching
        // changes the view.
        if (!m.Identity() && (m.sortField >= 0 || !m.filter->Matches(row, m.texts)))
            m.viewDirty = true;
        m.modified = false;
        m.SetState(DataSetState::Browse);
        m.Notify(DataEvent::RecordChanged);
    }
}

// Nothing has to be restored, since rows and curRow are untouched until Post. Only an insert needs
// its end flags reset, because Append set eof.
void TClientDataSet::Cancel() {
    if (!Editing()) return;
    bool wasInsert = state_ == DataSetState::Insert;
    impl_->modified = false;
    impl_->SetState(DataSetState::Browse);
    impl_->Notify(DataEvent::RecordChanged);
    if (wasInsert) {
        impl_->eof = impl_->bof = impl_->ViewCount() == 0;
        impl_->FireAfterScroll();
    }
}

void TClientDataSet::Delete() {
    auto& m = *impl_;
    m.CheckActive();
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m.ViewCount() == 0)
        throw EDatabaseError(Describe(*this) + ": cannot delete from an empty table");
    if (state_ == DataSetState::Edit) {
        m.modified = false;
        m.SetState(DataSetState::Browse);
    }
    auto row = static_cast<std::uint32_t>(m.curRow);
    // The block is released through its pointer in rows, so this must come before the erase.
    m.arena.Free(m.rows[row]);
    m.rows.erase(m.rows.begin() + row);
    long long pos = m.curPos;
    if (!m.Identity()) {
        // Row numbers above the deleted one move down by one. Deleting position 1 of view {0, 2,
        // 5} removes row 2 and leaves {0, 4}.
        m.view.erase(m.view.begin() + pos);
        for (auto& r : m.view)
            if (r > row) --r;
    }
    long long count = static_cast<long long>(m.ViewCount());
    // The record that followed takes over the position; after deleting the last one, the new last
    // becomes current, and -1 means none is left.
    m.MoveTo(count == 0 ? -1 : std::min(pos, count - 1));
    m.eof = m.bof = count == 0;
    m.Notify(DataEvent::Reset);
    m.FireAfterScroll();
}

// Discards a record in progress, then the rows; the fields, filter and sort stay in force.
void TClientDataSet::EmptyDataSet() {
    impl_->CheckActive();
    if (Editing()) {
        impl_->modified = false;
        impl_->SetState(DataSetState::Browse);
    }
    impl_->ClearRows();
    impl_->Notify(DataEvent::Reset);
    impl_->FireAfterScroll();
}

void TClientDataSet::CheckBrowseMode() {
    if (!Editing()) return;
    if (impl_->modified)
        Post();
    else
        Cancel();
}

bool TClientDataSet::Modified() const {
    return impl_->modified;
}

int TClientDataSet::Subscribe(std::function<void(DataEvent)> listener) {
    int id = impl_->nextListenerId++;
    impl_->listeners.push_back(
        std::make_shared<Impl::Listener>(Impl::Listener{id, std::move(listener)}));
    return id;
}

void TClientDataSet::Unsubscribe(int id) {
    auto& ls = impl_->listeners;
    for (auto& l : ls)
        if (l->id == id) l->active = false;
    // While listeners are being called the entry is only marked inactive, since erasing it would
    // shift the list being walked; the flag records that a removal is still due.
    if (impl_->dispatching > 0) {
        impl_->leftDuringDispatch = true;
        return;
    }
    std::erase_if(ls, [](const std::shared_ptr<Impl::Listener>& l) { return !l->active; });
}

void TClientDataSet::DisableControls() {
    ++impl_->disableCount;
}

void TClientDataSet::EnableControls() {
    // An unmatched call is ignored, so the count cannot go below zero and no stray Reset is sent.
    if (impl_->disableCount == 0) return;
    if (--impl_->disableCount == 0) impl_->Notify(DataEvent::Reset);
}

bool TClientDataSet::ControlsDisabled() const {
    return impl_->disableCount > 0;
}

}  // namespace svc

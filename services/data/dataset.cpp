/*
 * Keeps records as byte blocks in rows and lays filtering and sorting over them as view, a list of
 * row indices. curRow is the current record's place in rows, curPos its place among the visible
 * records, and viewDirty puts off rebuilding view until a position is needed. Insert and Edit work
 * in a separate buffer, which Post copies into the store and Cancel abandons. Navigation, filter
 * and sort changes settle a pending record through CheckBrowseMode before they touch the cursor,
 * then report through the event handlers and the listener list.
 */
#include "services/data/dataset.h"

#include <algorithm>
#include <cctype>

#include "services/data/dataset_impl.h"
#include "services/data/record_cell.h"

namespace svc {
namespace {

// The casts matter: toupper is undefined for negative values, which bytes above 127 would be where
// char is signed.
bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Describe(const TClientDataSet& ds) {
    return ds.Name().empty() ? "table" : ds.Name();
}

}  // namespace

// ---- Impl -------------------------------------------------------------------------

std::size_t TClientDataSet::Impl::ViewCount() {
    // Without filter or sort a record's position equals its row index, so no view is needed.
    if (Identity()) return rows.size();
    EnsureView();
    return view.size();
}

void TClientDataSet::Impl::EnsureView() {
    if (Identity())
        curPos = curRow;
    else if (viewDirty)
        RebuildView();
}

// Nulls sort below every value, and descending order reverses that along with the rest. Ties fall
// back to the row index in both directions, so no two rows compare equal: std::sort then keeps
// insertion order among equal values, and the binary search in RebuildView can find one exact row.
bool TClientDataSet::Impl::RowBefore(std::uint32_t a, std::uint32_t b) const {
    if (sortField >= 0) {
        const detail::FieldSlot& s = fields[sortField]->slot_;
        const std::uint8_t* ba = rows[a];
        const std::uint8_t* bb = rows[b];
        bool na = detail::CellIsNull(s, ba), nb = detail::CellIsNull(s, bb);
        int c = 0;
        if (na || nb) {
            c = na == nb ? 0 : (na ? -1 : 1);
        } else if (s.type == FieldType::String || s.type == FieldType::FixedString) {
            c = detail::CellText(s, ba).compare(detail::CellText(s, bb));
        } else {
            double x = detail::CellNumber(s, ba), y = detail::CellNumber(s, bb);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (c != 0) return sortDescending ? c > 0 : c < 0;
    }
    return a < b;
}

void TClientDataSet::Impl::RebuildView() {
    view.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!filter || filter->Matches(rows[i])) view.push_back(static_cast<std::uint32_t>(i));
    if (sortField >= 0)
        std::sort(view.begin(), view.end(),
                  [this](std::uint32_t a, std::uint32_t b) { return RowBefore(a, b); });
    viewDirty = false;
    // Keep the current record; when it is no longer visible take the one that now holds
    // its place in the order.
    if (view.empty()) {
        curRow = curPos = -1;
        return;
    }
    // There is no usable current row, so the first visible record is taken.
    if (curRow < 0 || curRow >= static_cast<long long>(rows.size())) {
        curPos = 0;
        curRow = view[0];
        return;
    }
    auto r = static_cast<std::uint32_t>(curRow);
    // Without a sort, if row 5 is current and the view is now {2, 7, 9}, the search stops at
    // position 1 and row 7 becomes current. For row 10 it runs off the end and is held at position
    // 2, row 9.
    auto it =
        std::lower_bound(view.begin(), view.end(), r,
                         [this](std::uint32_t a, std::uint32_t b) { return RowBefore(a, b); });
    if (it != view.end() && *it == r) {
        curPos = it - view.begin();
    } else {
        curPos = std::min<long long>(it - view.begin(), static_cast<long long>(view.size()) - 1);
        curRow = view[curPos];
    }
}

// Takes a position in the view, or -1 for no record. It neither sets eof and bof nor fires events;
// the callers do both afterwards.
void TClientDataSet::Impl::MoveTo(long long pos) {
    if (pos < 0) {
        curPos = curRow = -1;
    } else {
        curPos = pos;
        curRow = ViewRow(static_cast<std::size_t>(pos));
    }
    Touch();
}

void TClientDataSet::Impl::CheckActive() const {
    if (ds.state_ == DataSetState::Inactive)
        throw EDatabaseError(Describe(ds) + ": the table is not open");
}

// The new state is stored before any handler runs, so handlers see it. OnStateChange fires even
// while controls are disabled; the listeners' event does not.
void TClientDataSet::Impl::SetState(DataSetState s) {
    if (ds.state_ == s) return;
    ds.state_ = s;
    Touch();
    if (ds.OnStateChange) ds.OnStateChange(ds);
    Notify(DataEvent::StateChanged);
}

// Events raised while controls are disabled are dropped, not queued; the Reset from EnableControls
// stands in for them.
void TClientDataSet::Impl::Notify(DataEvent e) {
    if (listeners.empty() || disableCount > 0) return;
    Dispatch(e);
}

void TClientDataSet::Impl::Dispatch(DataEvent e) {
    // A listener may subscribe or unsubscribe others while we call: those that join now
    // hear the next event, those that leave are only marked and dropped afterwards. No
    // copy of the list, since this runs for every field a bound table writes.
    ++dispatching;
    const std::size_t count = listeners.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This is a copy and not a reference, because a subscription made inside fn may reallocate
        // the vector.
        std::shared_ptr<Listener> l = listeners[i];
        if (l->active) l->fn(e);
    }
    // A listener can cause another dispatch, for example by moving the cursor. Only the outermost
    // one removes entries, since erasing in an inner one would shift the indices the outer loop is
    // still using.
    if (--dispatching == 0 && leftDuringDispatch) {
        leftDuringDispatch = false;
        std::erase_if(listeners, [](const std::shared_ptr<Listener>& l) { return !l->active; });
    }
}

void TClientDataSet::Impl::FireAfterScroll() {
    Touch();
    if (ds.AfterScroll) ds.AfterScroll(ds);
    Notify(DataEvent::Scrolled);
}

// Chooses the bytes that field reads see: the peeked row first, then the edit buffer, then the
// stored current row, and null when there is no record. Peeking at the row being edited gives the
// buffer, so its unposted values show.
const std::uint8_t* TClientDataSet::Impl::ReadBlock() {
    if (peekRow >= 0) {
        if (ds.state_ == DataSetState::Edit && peekRow == curRow) return buffer.data();
        return rows[peekRow];
    }
    if (ds.state_ == DataSetState::Insert || ds.state_ == DataSetState::Edit) return buffer.data();
    if (curRow >= 0) return rows[curRow];
    return nullptr;
}

// Reuses the calculated values until serial moves on. While a record is being peeked at they are
// worked out on each read, because serial does not tell peeked rows apart. Inside OnCalcFields the
// half-filled block is returned as it is; otherwise reading a calculated field there would call
// the handler again without end.
const std::uint8_t* TClientDataSet::Impl::ReadCalcBlock() {
    if (inCalc) return calcBuffer.data();
    if (calcSerial != serial || peekRow >= 0) {
        std::fill(calcBuffer.begin(), calcBuffer.end(), 0);
        calcTexts.clear();
        if (ds.OnCalcFields && ReadBlock()) {
            inCalc = true;
            try {
                ds.OnCalcFields(ds);
            } catch (...) {
                // calcSerial is left alone on failure, so the values are not marked as up to date.
                inCalc = false;
                throw;
            }
            inCalc = false;
        }
        calcSerial = peekRow >= 0 ? 0 : serial;
    }
    return calcBuffer.data();
}

// Called once a write is known to be forbidden, and always throws; the order of the tests picks
// the most specific reason.
void TClientDataSet::Impl::RefuseWrite(const TField& f) const {
    if (f.slot_.calculated)
        throw EDatabaseError(Describe(ds) + ": calculated field '" + f.FieldName() +
                             "' can only be set in OnCalcFields");
    if (inCalc)
        throw EDatabaseError(Describe(ds) + ": cannot set field '" + f.FieldName() +
                             "' in OnCalcFields: only calculated fields can be set there");
    throw EDatabaseError(Describe(ds) + ": cannot set field '" + f.FieldName() +
                         "': the table is not in insert or edit mode");
}

void TClientDataSet::Impl::Notified(DataEvent e) {
    if (disableCount == 0) Dispatch(e);
}

// recordSize must already describe the new layout, because the arena is reset to it.
void TClientDataSet::Impl::ClearRows() {
    rows.clear();
    rows.shrink_to_fit();
    view.clear();
    viewDirty = false;
    arena.Reset(recordSize);
    // No cell may point into the store once it is gone.
    std::fill(buffer.begin(), buffer.end(), 0);
    texts.clear();
    curRow = curPos = -1;
    eof = bof = true;
    Touch();
}

// Names are looked up in the given list rather than in fields, so a filter can be checked against
// a set of fields that is not in force. An unknown name gives the compiler a null slot.
std::shared_ptr<const TFilter> TClientDataSet::Impl::CompileFilter(
    const std::string& text, const std::vector<TField*>& over) const {
    return TFilter::Compile(text, [&](std::string_view name) -> const detail::FieldSlot* {
        for (TField* f : over)
            if (IEquals(f->FieldName(), name)) {
                if (f->slot_.calculated)
                    throw EDatabaseError("Invalid filter \"" + text + "\": calculated field '" +
                                         f->FieldName() + "' cannot be filtered");
                return &f->slot_;
            }
        return nullptr;
    });
}

// Returns the index of the sort field, or -1 when no sort is set or the name is absent or belongs
// to a calculated field.
int TClientDataSet::Impl::ResolveSort(const std::vector<TField*>& over) const {
    if (sortName.empty()) return -1;
    for (std::size_t i = 0; i < over.size(); ++i)
        if (IEquals(over[i]->FieldName(), sortName) && !over[i]->slot_.calculated)
            return static_cast<int>(i);
    return -1;
}

// ---- TClientDataSet ---------------------------------------------------------------

TClientDataSet::TClientDataSet(std::string name)
    : name_(std::move(name)), impl_(std::make_unique<Impl>(*this)) {}

TClientDataSet::~TClientDataSet() {
    // Sources may outlive the table, so each one drops its pointer here, while the list still
    // exists.
    for (TDataSource* s : impl_->sources) s->Detach();
}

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
    // Fields are held by pointer, so the returned reference stays valid when later additions make
    // the list grow.
    auto f = std::make_unique<TField>();
    f->dataset_ = this;
    f->name_ = std::move(name);
    f->type_ = type;
    f->size_ = text ? size : 0;
    f->index_ = static_cast<int>(impl_->fields.size());
    f->DisplayLabel = std::move(label);
    impl_->fields.push_back(std::move(f));
    return *impl_->fields.back();
}

// Opening fixes each field's slot, so type, size and Calculated are read here and not again while
// the table is open. Stored and calculated fields are laid out apart, each kind in its own block.
void TClientDataSet::CreateDataSet() {
    if (impl_->fields.empty()) throw EDatabaseError(Describe(*this) + ": no fields defined");
    if (Active()) Close();
    std::vector<TField*> all;
    std::vector<detail::FieldSlot*> stored, calc;
    for (auto& f : impl_->fields) {
        f->slot_ = {f->type_, f->size_, 0, 0, f->Calculated};
        (f->Calculated ? calc : stored).push_back(&f->slot_);
        all.push_back(f.get());
    }
    // Compiled before the layout and buffers are replaced: a malformed filter throws here and
    // leaves the table closed.
    std::shared_ptr<const TFilter> filter;
    if (filtered_) filter = impl_->CompileFilter(filter_text_, all);
    impl_->recordSize = detail::LayOut(stored);
    impl_->calcSize = detail::LayOut(calc);
    impl_->buffer.assign(impl_->recordSize, 0);
    impl_->calcBuffer.assign(impl_->calcSize, 0);
    impl_->filter = std::move(filter);
    impl_->sortField = impl_->ResolveSort(all);
    // A sort field that no longer resolves is forgotten, so IndexFieldName does not report an
    // order that is not applied.
    if (impl_->sortField < 0) impl_->sortName.clear();
    impl_->ClearRows();
    impl_->SetState(DataSetState::Browse);
    impl_->Notify(DataEvent::Reset);
    impl_->FireAfterScroll();
}

// An unposted record is discarded, not posted, since CheckBrowseMode is not called.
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

// The record exists only in the zeroed buffer, where every field reads as null, until Post. The
// state changes before OnNewRecord runs because fields can be written only in insert or edit
// state; if the handler throws, the table goes back to browse.
void TClientDataSet::Append() {
    impl_->CheckActive();
    CheckBrowseMode();
    impl_->insertAt = impl_->rows.size();
    std::fill(impl_->buffer.begin(), impl_->buffer.end(), 0);
    impl_->SetState(DataSetState::Insert);
    impl_->eof = true;
    impl_->inNewRecord = true;
    try {
        if (OnNewRecord) OnNewRecord(*this);
    } catch (...) {
        impl_->inNewRecord = false;
        impl_->SetState(DataSetState::Browse);
        throw;
    }
    impl_->inNewRecord = false;
    // Cleared after OnNewRecord, so a record holding nothing but default values is cancelled by
    // CheckBrowseMode and not stored.
    impl_->modified = false;
}

void TClientDataSet::Insert() {
    impl_->CheckActive();
    CheckBrowseMode();
    Append();
    // Replaces the end position chosen by Append. With row 3 current, the new record becomes row 3
    // and the old one moves to row 4.
    impl_->insertAt = impl_->curRow >= 0 ? static_cast<std::size_t>(impl_->curRow) : 0;
}

void TClientDataSet::Edit() {
    impl_->CheckActive();
    if (Editing()) return;
    // Besides counting, ViewCount brings a stale view up to date, so that curRow names a visible
    // record below.
    if (impl_->ViewCount() == 0) {
        Append();
        return;
    }
    const std::uint8_t* row = impl_->rows[impl_->curRow];
    std::copy(row, row + impl_->recordSize, impl_->buffer.begin());
    impl_->modified = false;
    impl_->SetState(DataSetState::Edit);
}

// Copies the whole buffer into the store and leaves insert or edit state. An insert gets a new
// block and announces Reset, because positions shift; an edit overwrites its block and announces
// RecordChanged. Outside both states it does nothing.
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
            m.curRow = m.curPos = static_cast<long long>(at);
        } else if (atEnd && !m.viewDirty && m.sortField < 0) {
            // Appending under a filter keeps the view without a rebuild.
            if (m.filter->Matches(block)) m.view.push_back(static_cast<std::uint32_t>(at));
            // A record the filter rejects is stored but cannot be current, so the last visible
            // record is taken, or none.
            if (m.view.empty()) {
                m.curRow = m.curPos = -1;
            } else {
                m.curPos = static_cast<long long>(m.view.size()) - 1;
                m.curRow = m.view.back();
            }
        } else {
            // Rows after the insertion point have moved up by one, or the sort order may have
            // changed, so the old view cannot be patched. The next EnsureView finds the position
            // that belongs to curRow.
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
        // Without a sort, an edit that still passes the filter keeps its place, and the view stays
        // valid.
        if (!m.Identity() && (m.sortField >= 0 || !m.filter->Matches(row))) m.viewDirty = true;
        m.modified = false;
        m.SetState(DataSetState::Browse);
        m.Notify(DataEvent::RecordChanged);
    }
}

void TClientDataSet::Cancel() {
    if (!Editing()) return;
    bool wasInsert = state_ == DataSetState::Insert;
    impl_->modified = false;
    impl_->SetState(DataSetState::Browse);
    impl_->Notify(DataEvent::RecordChanged);
    if (wasInsert) {
        // Append had set eof; with visible records left, the cursor is back on one of them and
        // both flags are cleared.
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
    // The edit is dropped without posting, as its record is about to go.
    if (state_ == DataSetState::Edit) {
        m.modified = false;
        m.SetState(DataSetState::Browse);
    }
    auto row = static_cast<std::uint32_t>(m.curRow);
    m.arena.Free(m.rows[row]);
    m.rows.erase(m.rows.begin() + row);
    long long pos = m.curPos;
    if (!m.Identity()) {
        m.view.erase(m.view.begin() + pos);
        // The view stores row indices, so those above the erased row drop by one: deleting row 4
        // from {1, 4, 6} leaves {1, 5}.
        for (auto& r : m.view)
            if (r > row) --r;
    }
    long long count = static_cast<long long>(m.ViewCount());
    // The position is kept, so the following record becomes current. After deleting the last one
    // the position falls back by one, and -1 means nothing is left.
    m.MoveTo(count == 0 ? -1 : std::min(pos, count - 1));
    m.eof = m.bof = count == 0;
    m.Notify(DataEvent::Reset);
    m.FireAfterScroll();
}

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

// A pending record with changes is posted and an untouched one is cancelled. Either may alter the
// number of visible records, so callers count after this call.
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

void TClientDataSet::First() {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = impl_->ViewCount();
    impl_->MoveTo(n == 0 ? -1 : 0);
    impl_->bof = true;
    impl_->eof = n == 0;
    impl_->FireAfterScroll();
}

void TClientDataSet::Last() {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = static_cast<long long>(impl_->ViewCount());
    // For an empty view this passes -1, which MoveTo takes as no record.
    impl_->MoveTo(n - 1);
    impl_->eof = true;
    impl_->bof = n == 0;
    impl_->FireAfterScroll();
}

// On the last record the cursor stays where it is and only eof is raised, with no event. A loop
// that runs until Eof therefore visits the last record once and then ends.
void TClientDataSet::Next() {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = static_cast<long long>(impl_->ViewCount());
    impl_->bof = n == 0;
    if (impl_->curPos + 1 < n) {
        impl_->MoveTo(impl_->curPos + 1);
        impl_->eof = false;
        impl_->FireAfterScroll();
    } else {
        impl_->eof = true;
    }
}

void TClientDataSet::Prior() {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = static_cast<long long>(impl_->ViewCount());
    impl_->eof = n == 0;
    if (impl_->curPos > 0) {
        impl_->MoveTo(impl_->curPos - 1);
        impl_->bof = false;
        impl_->FireAfterScroll();
    } else {
        impl_->bof = true;
    }
}

// A closed or empty table is at both ends at once, so such loops do not start.
bool TClientDataSet::Eof() const {
    return !Active() || impl_->eof || impl_->ViewCount() == 0;
}

bool TClientDataSet::Bof() const {
    return !Active() || impl_->bof || impl_->ViewCount() == 0;
}

int TClientDataSet::RecordCount() const {
    return Active() ? static_cast<int>(impl_->ViewCount()) : 0;
}

int TClientDataSet::RecNo() const {
    if (!Active() || state_ == DataSetState::Insert) return 0;
    // A post may have left curPos out of date. With no current record it is -1, which gives 0.
    impl_->EnsureView();
    return static_cast<int>(impl_->curPos + 1);
}

void TClientDataSet::SetRecNo(int recNo) {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = static_cast<long long>(impl_->ViewCount());
    if (n == 0) return;
    // With 5 visible records, 99 becomes position 4 and 0 becomes position 0.
    long long pos = std::clamp<long long>(recNo, 1, n) - 1;
    if (pos == impl_->curPos) return;
    impl_->MoveTo(pos);
    impl_->eof = impl_->bof = false;
    impl_->FireAfterScroll();
}

void TClientDataSet::PeekRecord(int recNo, const std::function<void()>& fn) {
    impl_->CheckActive();
    auto n = static_cast<long long>(impl_->ViewCount());
    if (recNo < 1 || recNo > n)
        throw EDatabaseError(Describe(*this) + ": record " + std::to_string(recNo) +
                             " out of range");
    // The previous value is restored rather than -1, so a peek inside a peek returns to the outer
    // record, on a throw as well.
    long long saved = impl_->peekRow;
    impl_->peekRow = impl_->ViewRow(static_cast<std::size_t>(recNo - 1));
    try {
        fn();
    } catch (...) {
        impl_->peekRow = saved;
        impl_->calcSerial = 0;
        throw;
    }
    impl_->peekRow = saved;
    // Clears the mark so that values worked out for the peeked record are not taken for the
    // current one's.
    impl_->calcSerial = 0;
}

void TClientDataSet::SetFilter(std::string text) {
    if (text == filter_text_) return;
    // While the filter is off or the table closed the text is stored unchecked; errors appear when
    // the filter is applied.
    if (!Active() || !filtered_) {
        filter_text_ = std::move(text);
        return;
    }
    std::vector<TField*> all;
    for (auto& f : impl_->fields) all.push_back(f.get());
    auto compiled = impl_->CompileFilter(text, all);
    // Runs after the new text has compiled, so a bad filter leaves the pending record alone, and
    // before the switch, so that record is posted under the old filter.
    CheckBrowseMode();
    filter_text_ = std::move(text);
    impl_->filter = std::move(compiled);
    impl_->viewDirty = true;
    impl_->Notify(DataEvent::Reset);
    First();
}

void TClientDataSet::SetFiltered(bool on) {
    if (on == filtered_) return;
    if (!Active()) {
        filtered_ = on;
        return;
    }
    // Stays null when switching off, which removes the filter in force.
    std::shared_ptr<const TFilter> compiled;
    if (on) {
        std::vector<TField*> all;
        for (auto& f : impl_->fields) all.push_back(f.get());
        compiled = impl_->CompileFilter(filter_text_, all);
    }
    CheckBrowseMode();
    filtered_ = on;
    impl_->filter = std::move(compiled);
    impl_->viewDirty = true;
    impl_->Notify(DataEvent::Reset);
    First();
}

// Sorting reorders only the view, not rows. On a closed table the field is checked and its name
// kept for CreateDataSet to resolve.
void TClientDataSet::SetIndexFieldName(std::string name, bool descending) {
    int index = -1;
    if (!name.empty()) {
        TField& f = FieldByName(name);
        if (f.Calculated)
            throw EDatabaseError(Describe(*this) + ": cannot sort by calculated field '" + name +
                                 "'");
        index = f.Index();
    }
    if (Active()) CheckBrowseMode();
    impl_->sortName = std::move(name);
    impl_->sortDescending = descending;
    if (!Active()) return;
    impl_->sortField = index;
    impl_->viewDirty = true;
    // Rebuilt now, so curPos is right before listeners react to the Reset.
    impl_->EnsureView();
    impl_->Touch();
    impl_->Notify(DataEvent::Reset);
}

const std::string& TClientDataSet::IndexFieldName() const {
    return impl_->sortName;
}

int TClientDataSet::Subscribe(std::function<void(DataEvent)> listener) {
    int id = impl_->nextListenerId++;
    impl_->listeners.push_back(
        std::make_shared<Impl::Listener>(Impl::Listener{id, std::move(listener)}));
    return id;
}

// Marking comes first: a listener removed during a dispatch gets no further event, even in the
// same round, while its entry stays until the outermost dispatch ends. An unknown id changes
// nothing.
void TClientDataSet::Unsubscribe(int id) {
    auto& ls = impl_->listeners;
    for (auto& l : ls)
        if (l->id == id) l->active = false;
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
    // A call without a matching DisableControls is ignored. After two disables, the first enable
    // only lowers the count and the second sends the Reset.
    if (impl_->disableCount == 0) return;
    if (--impl_->disableCount == 0) impl_->Notify(DataEvent::Reset);
}

bool TClientDataSet::ControlsDisabled() const {
    return impl_->disableCount > 0;
}

}  // namespace svc

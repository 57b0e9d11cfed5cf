/*
 * Works out which stored records are visible and in what order, keeps the current row and its view
 * position in step, and hands fields the block they read from. With a filter or sort, `view` lists
 * row indices and is rebuilt once viewDirty is set; without either, positions are row indices.
 * Touch raises `serial`, which tells ReadCalcBlock that its cached calculated values are out of
 * date. Events reach listeners through Dispatch, which tolerates changes to the list while it
 * runs.
 */
#include "services/data/dataset_impl.h"

#include <algorithm>

#include "services/data/record_cell.h"
#include "services/util/same_text.h"

namespace svc {

std::size_t TClientDataSet::Impl::ViewCount() {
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

// Null sorts before every value, so it comes first ascending and last descending. The result is a
// total order over rows, which RebuildView needs to find one exact row by binary search.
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
            c = detail::CellText(s, ba, texts).compare(detail::CellText(s, bb, texts));
        } else {
            double x = detail::CellNumber(s, ba), y = detail::CellNumber(s, bb);
            c = x < y ? -1 : (x > y ? 1 : 0);
        }
        if (c != 0) return sortDescending ? c > 0 : c < 0;
    }
    // Equal cells fall back to insertion order, and sortDescending does not flip this: rows 0 and
    // 2 with the same text stay 0, 2 in both directions.
    return a < b;
}

void TClientDataSet::Impl::RebuildView() {
    view.clear();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (!filter || filter->Matches(rows[i], texts))
            view.push_back(static_cast<std::uint32_t>(i));
    // Indices were collected in ascending order, which is already RowBefore's order when there is
    // no sort field, so the search below works without sorting.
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
    if (curRow < 0 || curRow >= static_cast<long long>(rows.size())) {
        curPos = 0;
        curRow = view[0];
        return;
    }
    auto r = static_cast<std::uint32_t>(curRow);
    auto it =
        std::lower_bound(view.begin(), view.end(), r,
                         [this](std::uint32_t a, std::uint32_t b) { return RowBefore(a, b); });
    if (it != view.end() && *it == r) {
        curPos = it - view.begin();
    } else {
        // With no sort, view {0, 2, 5} and curRow 3, the search stops at 5, so row 5 at position 2
        // becomes current. For curRow 7 it runs off the end and the last visible row is taken.
        curPos = std::min<long long>(it - view.begin(), static_cast<long long>(view.size()) - 1);
        curRow = view[curPos];
    }
}

// ViewRow neither checks the position nor rebuilds the view, so call EnsureView first and pass a
// position below the view's size.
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

void TClientDataSet::Impl::SetState(DataSetState s) {
    if (ds.state_ == s) return;
    ds.state_ = s;
    // Raised before the handler runs: the state decides whether ReadBlock returns the buffer or
    // the stored row, so calculated values may differ from here on.
    Touch();
    if (ds.OnStateChange) ds.OnStateChange(ds);
    Notify(DataEvent::StateChanged);
}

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
        // This copy of the pointer keeps the listener alive during its call, even if the call
        // makes the list grow and reallocate.
        std::shared_ptr<Listener> l = listeners[i];
        if (l->active) l->fn(e);
    }
    // Dispatch can nest when a listener causes another event. Erasing waits for the outermost
    // call, because the outer loops still index into the list.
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

const std::uint8_t* TClientDataSet::Impl::ReadBlock() {
    if (peekRow >= 0) {
        // Peeking at the record being edited shows its unsaved values. An insert has no row of its
        // own yet, so there a peek reads the stored row.
        if (ds.state_ == DataSetState::Edit && peekRow == curRow) return buffer.data();
        return rows[peekRow];
    }
    if (ds.state_ == DataSetState::Insert || ds.state_ == DataSetState::Edit) return buffer.data();
    if (curRow >= 0) return rows[curRow];
    return nullptr;
}

const std::uint8_t* TClientDataSet::Impl::ReadCalcBlock() {
    // OnCalcFields may itself read calculated fields; it gets the values set so far instead of
    // starting the handler again.
    if (inCalc) return calcBuffer.data();
    if (calcSerial != serial || peekRow >= 0) {
        std::fill(calcBuffer.begin(), calcBuffer.end(), 0);
        calcTexts.Clear();
        if (ds.OnCalcFields && ReadBlock()) {
            inCalc = true;
            try {
                ds.OnCalcFields(ds);
            } catch (...) {
                inCalc = false;
                throw;
            }
            inCalc = false;
        }
        // serial starts at 1 and Touch only raises it, so 0 marks the values of a peeked record as
        // stale for the next ordinary read.
        calcSerial = peekRow >= 0 ? 0 : serial;
    }
    return calcBuffer.data();
}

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

void TClientDataSet::Impl::ClearRows() {
    rows.clear();
    rows.shrink_to_fit();
    view.clear();
    viewDirty = false;
    // The rows are pointers into the arena's blocks, so they are dropped before it is reset.
    arena.Reset(recordSize);
    // No cell may point into the store once it is gone.
    std::fill(buffer.begin(), buffer.end(), 0);
    texts.Clear();
    curRow = curPos = -1;
    eof = bof = true;
    Touch();
}

std::shared_ptr<const TFilter> TClientDataSet::Impl::CompileFilter(
    const std::string& text, const std::vector<TField*>& over) const {
    return TFilter::Compile(text, [&](std::string_view name) -> const detail::FieldSlot* {
        for (TField* f : over)
            if (IEquals(f->FieldName(), name)) {
                // Matches gets a stored block, while calculated cells live in calcBuffer, so a
                // calculated field has nothing there to compare.
                if (f->slot_.calculated)
                    throw EDatabaseError("Invalid filter \"" + text + "\": calculated field '" +
                                         f->FieldName() + "' cannot be filtered");
                return &f->slot_;
            }
        return nullptr;
    });
}

// Gives -1 for an empty, unknown or calculated name, which leaves the records in insertion order.
int TClientDataSet::Impl::ResolveSort(const std::vector<TField*>& over) const {
    if (sortName.empty()) return -1;
    for (std::size_t i = 0; i < over.size(); ++i)
        if (IEquals(over[i]->FieldName(), sortName) && !over[i]->slot_.calculated)
            return static_cast<int>(i);
    return -1;
}

}  // namespace svc

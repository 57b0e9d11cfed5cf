// Moving over a table's records, and what it shows of them: its filter and its order.
#include <algorithm>

#include "services/data/dataset.h"
#include "services/data/dataset_impl.h"

namespace svc {

void TClientDataSet::First() {
    impl_->CheckActive();
    CheckBrowseMode();
    // Counted after CheckBrowseMode, because posting or cancelling can change how many records are
    // visible.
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
    impl_->MoveTo(n - 1);
    impl_->eof = true;
    impl_->bof = n == 0;
    impl_->FireAfterScroll();
}

// Reaching the last record does not set eof; only a further Next does, without moving. With 3
// records, a loop of "while not Eof, Next" after First therefore handles positions 0, 1 and 2
// before it stops.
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

// The mirror of Next: bof is set only when a call finds no earlier record.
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

// A closed or empty table counts as at its end, so reading loops stop at once.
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
    // Post can leave curPos out of date, so the view is brought up to date before it is read. An
    // empty view has curPos -1, which gives 0.
    impl_->EnsureView();
    return static_cast<int>(impl_->curPos + 1);
}

void TClientDataSet::SetRecNo(int recNo) {
    impl_->CheckActive();
    CheckBrowseMode();
    auto n = static_cast<long long>(impl_->ViewCount());
    if (n == 0) return;
    // With 5 records, 9 becomes position 4 and 0 becomes position 0.
    long long pos = std::clamp<long long>(recNo, 1, n) - 1;
    if (pos == impl_->curPos) return;
    impl_->MoveTo(pos);
    impl_->eof = impl_->bof = false;
    impl_->FireAfterScroll();
}

// Leaves a record in progress open, as it does not call CheckBrowseMode. The previous peekRow is
// put back even when fn throws, so peeks can nest.
void TClientDataSet::PeekRecord(int recNo, const std::function<void()>& fn) {
    impl_->CheckActive();
    auto n = static_cast<long long>(impl_->ViewCount());
    if (recNo < 1 || recNo > n)
        throw EDatabaseError(Describe(*this) + ": record " + std::to_string(recNo) +
                             " out of range");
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
    // Makes the calculated fields run again, so values computed for the peeked record are not
    // taken for the current one's.
    impl_->calcSerial = 0;
}

// While the table is closed or the filter is off, the text is stored unchecked; it is compiled
// when the filter takes effect.
void TClientDataSet::SetFilter(std::string text) {
    if (text == filter_text_) return;
    if (!Active() || !filtered_) {
        filter_text_ = std::move(text);
        return;
    }
    std::vector<TField*> all;
    for (auto& f : impl_->fields) all.push_back(f.get());
    // Compiled before CheckBrowseMode, so a bad text throws with the old filter in force and the
    // record in progress still open.
    auto compiled = impl_->CompileFilter(text, all);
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
    // Stays null when switching off, which removes the filter in force below.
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

// An unknown or calculated field throws before anything changes. On a closed table just the name
// and direction are kept, and CreateDataSet looks up the index; -1 stands for insertion order.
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
    // Rebuilds at once, so listeners told of the Reset find the new order. The current record
    // stays the same and only its position may change, hence no AfterScroll.
    impl_->EnsureView();
    impl_->Touch();
    impl_->Notify(DataEvent::Reset);
}

const std::string& TClientDataSet::IndexFieldName() const {
    return impl_->sortName;
}

}  // namespace svc

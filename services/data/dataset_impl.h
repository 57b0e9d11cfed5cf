// Internal state of TClientDataSet, shared by its source files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/data/dataset.h"
#include "services/data/filter.h"
#include "services/data/record_arena.h"
#include "services/data/record_cell.h"

namespace svc {

// A table as the error messages name it.
inline std::string Describe(const TClientDataSet& ds) {
    return ds.Name().empty() ? "table" : ds.Name();
}

struct TClientDataSet::Impl {
    explicit Impl(TClientDataSet& owner) : ds(owner) {}

    TClientDataSet& ds;
    std::vector<std::unique_ptr<TField>> fields;

    // Stored records in insertion order; each points to a block of the arena.
    std::uint32_t recordSize = 1;
    std::uint32_t calcSize = 1;
    RecordArena arena;
    std::vector<std::uint8_t*> rows;
    // Texts longer than their cells: of the stored records and the edit buffer, and of
    // the calculated fields of the record they were computed for.
    detail::TextHeap texts;
    detail::TextHeap calcTexts;

    // Edit buffer while inserting or editing; an insert goes to rows[insertAt].
    std::vector<std::uint8_t> buffer;
    std::size_t insertAt = 0;
    bool modified = false;
    bool inNewRecord = false;

    // Visible records: when neither filter nor sort applies the view is the rows
    // themselves; otherwise `view` holds row indices, rebuilt when `viewDirty`.
    std::shared_ptr<const TFilter> filter;
    int sortField = -1;
    std::string sortName;
    bool sortDescending = false;
    std::vector<std::uint32_t> view;
    bool viewDirty = false;

    // Current record: row index (-1 none) and its position in the view.
    long long curRow = -1;
    long long curPos = -1;
    bool eof = true;
    bool bof = true;

    // Calculated fields of the record `calcSerial` was computed for.
    std::vector<std::uint8_t> calcBuffer;
    std::uint64_t serial = 1;
    std::uint64_t calcSerial = 0;
    bool inCalc = false;
    long long peekRow = -1;

    // Data-aware listeners.
    struct Listener {
        int id;
        std::function<void(DataEvent)> fn;
        bool active = true;
    };
    std::vector<std::shared_ptr<Listener>> listeners;
    int dispatching = 0;
    bool leftDuringDispatch = false;
    int nextListenerId = 1;
    int disableCount = 0;
    std::vector<TDataSource*> sources;

    static const detail::FieldSlot& SlotOf(const TField& f) { return f.slot_; }

    bool Identity() const { return !filter && sortField < 0; }
    std::size_t ViewCount();
    std::uint32_t ViewRow(std::size_t pos) {
        return Identity() ? static_cast<std::uint32_t>(pos) : view[pos];
    }
    void EnsureView();
    void RebuildView();
    bool RowBefore(std::uint32_t a, std::uint32_t b) const;
    void MoveTo(long long pos);  // pos in the view, -1 for none

    void CheckActive() const;
    void SetState(DataSetState s);
    void Notify(DataEvent e);
    void Dispatch(DataEvent e);
    void FireAfterScroll();
    void Touch() { ++serial; }

    // Blocks fields read from and write to. Writes are the readers' hot path: the checks
    // stay inline, the refusal is out of line.
    const std::uint8_t* ReadBlock();
    const std::uint8_t* ReadCalcBlock();
    std::uint8_t* WriteBlock(const TField& f) {
        if (f.slot_.calculated) {
            if (!inCalc) RefuseWrite(f);
            return calcBuffer.data();
        }
        if (inCalc || (ds.state_ != DataSetState::Insert && ds.state_ != DataSetState::Edit))
            RefuseWrite(f);
        return buffer.data();
    }
    void Written(const TField& f) {
        if (f.slot_.calculated) return;
        Touch();
        if (!inNewRecord) modified = true;
        if (!listeners.empty()) Notified(DataEvent::RecordChanged);
    }
    [[noreturn]] void RefuseWrite(const TField& f) const;
    void Notified(DataEvent e);

    void ClearRows();
    std::shared_ptr<const TFilter> CompileFilter(const std::string& text,
                                                 const std::vector<TField*>& over) const;
    int ResolveSort(const std::vector<TField*>& over) const;
};

}  // namespace svc

/*
 * Collects a packet's fields and rows outside the table and puts them in place together at the
 * end. The calls must come in order: AddField for each field, EndFields, then for each row
 * BeginRow, one call per cell and EndRow, and last Commit. column_ is the cell to fill next, and
 * the cell calls check it against the field count before they touch the block. Fail throws, so a
 * refused packet never reaches the part of Commit that changes the table.
 */
#include "services/data/packet_loader.h"

#include <cctype>
#include <cmath>
#include <string>

#include "services/data/dataset_impl.h"
#include "services/data/packet.h"
#include "services/data/record_cell.h"
#include "services/util/same_text.h"

namespace svc {
namespace {

bool IsText(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedString;
}

// Names that IEquals takes as one fold to the same key.
std::string Folded(std::string_view name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

PacketLoader::PacketLoader(TClientDataSet& ds) : ds_(ds) {}

void PacketLoader::Fail(const std::string& what) const {
    throw EDatabaseError(Describe(ds_) + ": invalid data packet: " + what);
}

void PacketLoader::AddField(std::string_view name, std::string_view type,
                            std::optional<long long> size) {
    if (incoming_.size() == kMaxFields) Fail("more than " + std::to_string(kMaxFields) + " fields");
    std::string n(name);
    if (n.empty()) Fail("field " + std::to_string(incoming_.size() + 1) + " has no name");
    if (type.empty()) Fail("field '" + n + "' has no type");
    auto t = PacketTypeFromName(type);
    if (!t) Fail("field '" + n + "' has unknown type '" + std::string(type) + "'");
    int s = 0;
    if (IsText(*t)) {
        // Sizes matter for text only; for other types s stays 0 whatever the packet says.
        if (!size || *size < 1 || *size > 65535)
            Fail("text field '" + n + "' needs a size of 1 to 65535");
        s = static_cast<int>(*size);
    }
    // Names are compared folded, so "Total" and "TOTAL" count as duplicates.
    if (!names_.insert(Folded(n)).second) Fail("duplicate field '" + n + "'");
    incoming_.push_back({std::move(n), detail::FieldSlot{*t, s, 0, 0, false}});
}

// Turns the collected fields into a record layout. It has to run after the last AddField and
// before the first row, since the arena's blocks get their size from it.
void PacketLoader::EndFields() {
    std::vector<detail::FieldSlot*> slots;
    for (auto& p : incoming_) slots.push_back(&p.slot);
    try {
        recordSize_ = detail::LayOut(slots);
    } catch (const EDatabaseError& e) {
        Fail(e.what());
    }
    arena_.Reset(recordSize_);
    fieldsDone_ = true;
}

std::string PacketLoader::Where() const {
    // rows_ holds finished rows only, so the one being read is its size plus 1.
    std::string at = "row " + std::to_string(rows_.size() + 1);
    if (column_ < incoming_.size()) at += ": field '" + incoming_[column_].name + "'";
    return at;
}

void PacketLoader::BeginRow(std::size_t expectedWidth) {
    if (!fieldsDone_) Fail("rows before fields");
    // SIZE_MAX means the width is not known yet; EndRow then checks it.
    if (expectedWidth != SIZE_MAX && expectedWidth != incoming_.size())
        Fail("row " + std::to_string(rows_.size() + 1) + " does not have " +
             std::to_string(incoming_.size()) + " values");
    block_ = arena_.Allocate();
    column_ = 0;
}

void PacketLoader::NotARow() const {
    Fail("row " + std::to_string(rows_.size() + 1) + " does not have " +
         std::to_string(incoming_.size()) + " values");
}

// Writes nothing, so it relies on a new block reading as null.
void PacketLoader::Null() {
    if (column_ >= incoming_.size())
        Fail("row " + std::to_string(rows_.size() + 1) + " does not have " +
             std::to_string(incoming_.size()) + " values");
    ++column_;
}

void PacketLoader::WrongKind(std::string_view kind) {
    if (column_ >= incoming_.size()) Null();  // reports the width
    Fail(Where() + " has a value of the wrong kind (" + std::string(kind) + ")");
}

void PacketLoader::Text(std::string_view text) {
    if (column_ >= incoming_.size()) Null();
    const detail::FieldSlot& s = incoming_[column_].slot;
    switch (s.type) {
        case FieldType::String:
        case FieldType::FixedString:
            // Text longer than the field is cut to its size, not refused.
            detail::CellSetText(s, block_,
                                detail::FirstChars(detail::AsUtf8(text, scratch_), s.size), texts_);
            break;
        case FieldType::Float:
            WrongKind("text");
        case FieldType::Date:
        case FieldType::DateTime: {
            TDateTime d;
            bool ok = s.type == FieldType::Date ? SysUtils::TryIsoToDate(text, d)
                                                : SysUtils::TryIsoToDateTime(text, d);
            // The date readers take ISO text only, the form CellToJson writes.
            if (!ok) Fail(Where() + " has an invalid date \"" + std::string(text) + "\"");
            detail::CellSetNumber(s, block_, d);
            break;
        }
    }
    ++column_;
}

void PacketLoader::Number(double value) {
    if (column_ >= incoming_.size()) Null();
    const detail::FieldSlot& s = incoming_[column_].slot;
    if (s.type != FieldType::Float) WrongKind("number");
    // MessagePack can carry NaN and infinities, which JSON numbers cannot.
    if (!std::isfinite(value)) Fail(Where() + " is not a finite number");
    detail::CellSetNumber(s, block_, value);
    ++column_;
}

void PacketLoader::EndRow() {
    if (column_ != incoming_.size())
        Fail("row " + std::to_string(rows_.size() + 1) + " does not have " +
             std::to_string(incoming_.size()) + " values");
    rows_.push_back(block_);
    block_ = nullptr;
}

// Everything that may refuse the packet, such as a filter naming a field that is gone, comes
// before the first change to the table. The packet's fields come first, then the kept calculated
// ones: a table of A, calculated B and C that receives A and D ends as A, D, B, and C is
// destroyed.
void PacketLoader::Commit() {
    if (!fieldsDone_) Fail("\"fields\" must be an array");
    auto& m = *ds_.impl_;

    // The calculated fields the table keeps (unless the packet now stores one).
    std::vector<TField*> keptCalc;
    for (auto& f : m.fields) {
        if (f->Calculated && !names_.count(Folded(f->FieldName()))) keptCalc.push_back(f.get());
    }
    std::vector<detail::FieldSlot> calcSlots;
    // Calculated fields are laid out apart from the stored ones, as their values live in
    // calcBuffer and not in the record blocks.
    for (TField* f : keptCalc) calcSlots.push_back({f->type_, f->size_, 0, 0, true});
    std::vector<detail::FieldSlot*> calcPtrs;
    for (auto& s : calcSlots) calcPtrs.push_back(&s);
    std::uint32_t calcSize = detail::LayOut(calcPtrs);

    // Filter and sort over the new fields; a filter that no longer fits is an error.
    struct Staged {
        std::string name;
        detail::FieldSlot slot;
        TField* existing;
    };
    std::vector<Staged> staged;
    // Matches by name, so a field the table already has keeps its TField object, and pointers to
    // it stay valid.
    for (auto& p : incoming_) staged.push_back({p.name, p.slot, ds_.FindField(p.name)});
    for (std::size_t i = 0; i < keptCalc.size(); ++i)
        staged.push_back({keptCalc[i]->name_, calcSlots[i], keptCalc[i]});
    std::shared_ptr<const TFilter> filter;
    // With filtering off the text is not compiled, so it cannot refuse the packet.
    if (ds_.filtered_)
        filter = TFilter::Compile(
            ds_.filter_text_, [&](std::string_view name) -> const detail::FieldSlot* {
                for (auto& st : staged)
                    if (IEquals(st.name, name)) {
                        if (st.slot.calculated)
                            throw EDatabaseError("Invalid filter \"" + ds_.filter_text_ +
                                                 "\": calculated field '" + st.name +
                                                 "' cannot be filtered");
                        // The pointer leads into staged, which ends with this call; the filter's
                        // operands hold their slot by value.
                        return &st.slot;
                    }
                return nullptr;
            });
    // An index into incoming_ serves for m.fields too, because the packet's fields are placed
    // first and in the same order.
    int sortField = -1;
    for (std::size_t i = 0; i < incoming_.size() && !m.sortName.empty(); ++i)
        if (IEquals(incoming_[i].name, m.sortName)) sortField = static_cast<int>(i);

    // Nothing below can fail.
    std::vector<std::unique_ptr<TField>> old = std::move(m.fields);
    m.fields.clear();
    for (auto& st : staged) {
        std::unique_ptr<TField> f;
        // Fields already moved out of old are null, hence the test before the comparison.
        for (auto& o : old)
            if (o && o.get() == st.existing) f = std::move(o);
        if (!f) {
            f = std::make_unique<TField>();
            f->dataset_ = &ds_;
        }
        f->name_ = st.name;
        f->type_ = st.slot.type;
        f->size_ = st.slot.size;
        f->slot_ = st.slot;
        // A calculated field whose name the packet brings becomes a stored one here.
        f->Calculated = st.slot.calculated;
        f->index_ = static_cast<int>(m.fields.size());
        m.fields.push_back(std::move(f));
    }
    // Destroys the fields that are neither in the packet nor kept as calculated.
    old.clear();
    m.modified = false;
    m.recordSize = recordSize_;
    m.calcSize = calcSize;
    m.buffer.assign(recordSize_, 0);
    m.calcBuffer.assign(calcSize, 0);
    m.arena = std::move(arena_);
    m.rows = std::move(rows_);
    m.texts = std::move(texts_);
    m.filter = std::move(filter);
    m.sortField = sortField;
    // The sort field did not come with the packet, so the sort is dropped.
    if (sortField < 0) m.sortName.clear();
    m.viewDirty = true;
    m.curRow = m.curPos = -1;
    m.Touch();
    if (ds_.state_ != DataSetState::Browse) m.SetState(DataSetState::Browse);
    // Sent after the fields, rows and state are all in place, so a listener reads the new
    // contents.
    m.Notify(DataEvent::Reset);
    ds_.First();
}

}  // namespace svc

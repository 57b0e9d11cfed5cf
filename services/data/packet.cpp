#include "services/data/packet.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "services/data/dataset_impl.h"
#include "services/data/record_cell.h"
#include "services/util/datetime.h"

namespace svc {
namespace {

using nlohmann::json;

bool IEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool IsText(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedString;
}

json CellToJson(const detail::FieldSlot& s, const std::uint8_t* block) {
    if (detail::CellIsNull(s, block)) return nullptr;
    switch (s.type) {
        case FieldType::String:
        case FieldType::FixedString:
            return std::string(detail::CellText(s, block));
        case FieldType::Float:
            return detail::CellNumber(s, block);
        case FieldType::Date:
            return SysUtils::DateToIso(detail::CellNumber(s, block));
        case FieldType::DateTime:
            return SysUtils::DateTimeToIso(detail::CellNumber(s, block));
    }
    return nullptr;
}

// A field as the packet describes it, before it is bound to a TField.
struct PacketField {
    std::string name;
    detail::FieldSlot slot;
};

}  // namespace

std::string_view PacketTypeName(FieldType type) {
    switch (type) {
        case FieldType::String:
            return "string";
        case FieldType::FixedString:
            return "fixedstring";
        case FieldType::Float:
            return "float";
        case FieldType::Date:
            return "date";
        case FieldType::DateTime:
            return "datetime";
    }
    return "string";
}

std::optional<FieldType> PacketTypeFromName(std::string_view name) {
    for (FieldType t : {FieldType::String, FieldType::FixedString, FieldType::Float,
                        FieldType::Date, FieldType::DateTime})
        if (name == PacketTypeName(t)) return t;
    return std::nullopt;
}

json TClientDataSet::ToPacket(PacketRows which) const {
    auto& m = *impl_;
    std::vector<const detail::FieldSlot*> slots;
    json fields = json::array();
    for (auto& f : m.fields) {
        if (f->slot_.calculated || (!Active() && f->Calculated)) continue;
        json d = {{"name", f->FieldName()}, {"type", PacketTypeName(f->DataType())}};
        if (f->IsText()) d["size"] = f->Size();
        fields.push_back(std::move(d));
        slots.push_back(&f->slot_);
    }
    json rows = json::array();
    if (Active()) {
        auto emit = [&](const std::uint8_t* block) {
            json row = json::array();
            auto& arr = row.get_ref<json::array_t&>();
            arr.reserve(slots.size());
            for (auto* s : slots) arr.push_back(CellToJson(*s, block));
            rows.get_ref<json::array_t&>().push_back(std::move(row));
        };
        if (which == PacketRows::All) {
            rows.get_ref<json::array_t&>().reserve(m.rows.size());
            for (auto* block : m.rows) emit(block);
        } else {
            std::size_t n = m.ViewCount();
            rows.get_ref<json::array_t&>().reserve(n);
            for (std::size_t i = 0; i < n; ++i) emit(m.rows[m.ViewRow(i)]);
        }
    }
    return json{{"fields", std::move(fields)}, {"rows", std::move(rows)}};
}

void TClientDataSet::LoadFromPacket(const json& packet) {
    auto& m = *impl_;
    const std::string who = name_.empty() ? "table" : name_;
    auto fail = [&](const std::string& what) -> void {
        throw EDatabaseError(who + ": invalid data packet: " + what);
    };
    if (!packet.is_object()) fail("not an object");
    auto fi = packet.find("fields");
    auto ri = packet.find("rows");
    if (fi == packet.end() || !fi->is_array()) fail("\"fields\" must be an array");
    if (ri == packet.end() || !ri->is_array()) fail("\"rows\" must be an array");

    // Fields of the packet.
    std::vector<PacketField> incoming;
    for (std::size_t i = 0; i < fi->size(); ++i) {
        const json& d = (*fi)[i];
        std::string at = "field " + std::to_string(i + 1);
        if (!d.is_object()) fail(at + " is not an object");
        auto n = d.find("name");
        auto t = d.find("type");
        if (n == d.end() || !n->is_string() || n->get_ref<const std::string&>().empty())
            fail(at + " has no name");
        const std::string& name = n->get_ref<const std::string&>();
        if (t == d.end() || !t->is_string()) fail("field '" + name + "' has no type");
        auto type = PacketTypeFromName(t->get_ref<const std::string&>());
        if (!type) fail("field '" + name + "' has unknown type '" + t->get<std::string>() + "'");
        int size = 0;
        if (IsText(*type)) {
            auto s = d.find("size");
            if (s == d.end() || !s->is_number_integer() || s->get<long long>() < 1 ||
                s->get<long long>() > 65535)
                fail("text field '" + name + "' needs a size of 1 to 65535");
            size = s->get<int>();
        }
        for (auto& p : incoming)
            if (IEquals(p.name, name)) fail("duplicate field '" + name + "'");
        incoming.push_back({name, detail::FieldSlot{*type, size, 0, 0, false}});
    }

    // The calculated fields the table keeps (unless the packet now stores one).
    std::vector<TField*> keptCalc;
    for (auto& f : m.fields) {
        if (!f->Calculated) continue;
        bool stored = false;
        for (auto& p : incoming) stored = stored || IEquals(p.name, f->FieldName());
        if (!stored) keptCalc.push_back(f.get());
    }
    std::vector<detail::FieldSlot> calcSlots;
    for (TField* f : keptCalc) calcSlots.push_back({f->type_, f->size_, 0, 0, true});
    std::vector<detail::FieldSlot*> storedPtrs, calcPtrs;
    for (auto& p : incoming) storedPtrs.push_back(&p.slot);
    for (auto& s : calcSlots) calcPtrs.push_back(&s);
    std::uint32_t recordSize = detail::LayOut(storedPtrs);
    std::uint32_t calcSize = detail::LayOut(calcPtrs);

    // Rows, into a new arena: the table stays untouched until everything is read.
    RecordArena arena;
    arena.Reset(recordSize);
    std::vector<std::uint8_t*> rows;
    rows.reserve(ri->size());
    const std::size_t width = incoming.size();
    for (std::size_t r = 0; r < ri->size(); ++r) {
        const json& row = (*ri)[r];
        if (!row.is_array() || row.size() != width)
            fail("row " + std::to_string(r + 1) + " does not have " + std::to_string(width) +
                 " values");
        std::uint8_t* block = arena.Allocate();
        for (std::size_t c = 0; c < width; ++c) {
            const json& v = row[c];
            if (v.is_null()) continue;
            const detail::FieldSlot& s = incoming[c].slot;
            auto bad = [&]() {
                fail("row " + std::to_string(r + 1) + ": field '" + incoming[c].name +
                     "' has a value of the wrong kind: " + v.dump());
            };
            switch (s.type) {
                case FieldType::String:
                case FieldType::FixedString: {
                    if (!v.is_string()) bad();
                    const std::string& text = v.get_ref<const std::string&>();
                    detail::CellSetText(s, block, detail::CutUtf8(text, s.size));
                    break;
                }
                case FieldType::Float:
                    if (!v.is_number() || !std::isfinite(v.get<double>())) bad();
                    detail::CellSetNumber(s, block, v.get<double>());
                    break;
                case FieldType::Date:
                case FieldType::DateTime: {
                    if (!v.is_string()) bad();
                    TDateTime d;
                    const std::string& text = v.get_ref<const std::string&>();
                    bool ok = s.type == FieldType::Date ? SysUtils::TryIsoToDate(text, d)
                                                        : SysUtils::TryIsoToDateTime(text, d);
                    if (!ok) bad();
                    detail::CellSetNumber(s, block, d);
                    break;
                }
            }
        }
        rows.push_back(block);
    }

    // Filter and sort over the new fields; a filter that no longer fits is an error.
    struct Staged {
        std::string name;
        detail::FieldSlot slot;
        TField* existing;
    };
    std::vector<Staged> staged;
    for (auto& p : incoming) staged.push_back({p.name, p.slot, FindField(p.name)});
    for (std::size_t i = 0; i < keptCalc.size(); ++i)
        staged.push_back({keptCalc[i]->name_, calcSlots[i], keptCalc[i]});
    std::shared_ptr<const TFilter> filter;
    if (filtered_)
        filter =
            TFilter::Compile(filter_text_, [&](std::string_view name) -> const detail::FieldSlot* {
                for (auto& st : staged)
                    if (IEquals(st.name, name)) {
                        if (st.slot.calculated)
                            throw EDatabaseError("Invalid filter \"" + filter_text_ +
                                                 "\": calculated field '" + st.name +
                                                 "' cannot be filtered");
                        return &st.slot;
                    }
                return nullptr;
            });
    int sortField = -1;
    for (std::size_t i = 0; i < incoming.size() && !m.sortName.empty(); ++i)
        if (IEquals(incoming[i].name, m.sortName)) sortField = static_cast<int>(i);

    // Commit: nothing below can fail.
    std::vector<std::unique_ptr<TField>> old = std::move(m.fields);
    m.fields.clear();
    for (auto& st : staged) {
        std::unique_ptr<TField> f;
        for (auto& o : old)
            if (o && o.get() == st.existing) f = std::move(o);
        if (!f) {
            f = std::make_unique<TField>();
            f->dataset_ = this;
        }
        f->name_ = st.name;
        f->type_ = st.slot.type;
        f->size_ = st.slot.size;
        f->slot_ = st.slot;
        f->Calculated = st.slot.calculated;
        f->index_ = static_cast<int>(m.fields.size());
        m.fields.push_back(std::move(f));
    }
    old.clear();
    m.modified = false;
    m.recordSize = recordSize;
    m.calcSize = calcSize;
    m.buffer.assign(recordSize, 0);
    m.calcBuffer.assign(calcSize, 0);
    m.arena = std::move(arena);
    m.rows = std::move(rows);
    m.filter = std::move(filter);
    m.sortField = sortField;
    if (sortField < 0) m.sortName.clear();
    m.viewDirty = true;
    m.curRow = m.curPos = -1;
    m.Touch();
    if (state_ != DataSetState::Browse) m.SetState(DataSetState::Browse);
    m.Notify(DataEvent::Reset);
    First();
}

std::vector<std::uint8_t> TClientDataSet::ToMsgPack(PacketRows rows) const {
    return json::to_msgpack(ToPacket(rows));
}

void TClientDataSet::LoadFromMsgPack(const std::vector<std::uint8_t>& bytes) {
    json packet;
    try {
        packet = json::from_msgpack(bytes);
    } catch (const json::exception& e) {
        throw EDatabaseError((name_.empty() ? std::string("table") : name_) +
                             ": invalid MessagePack data packet: " + e.what());
    }
    LoadFromPacket(packet);
}

void TClientDataSet::SaveToFile(const std::string& path) const {
    auto bytes = ToMsgPack();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) throw EDatabaseError("cannot write file '" + path + "'");
}

void TClientDataSet::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EDatabaseError("cannot read file '" + path + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw EDatabaseError("cannot read file '" + path + "'");
    LoadFromMsgPack(bytes);
}

}  // namespace svc

/*
 * Turns a table's records into packets of "fields" and "rows", and reads such packets back from
 * JSON text, MessagePack, a parsed document or a file. Reading streams where it can: parser events
 * drive a small state machine that hands fields and cells to a PacketLoader, which gathers them
 * aside until Commit. The fields must be complete before the first row, so a packet in the other
 * order is read again as a whole document. An error found while reading is thrown before Commit,
 * which leaves the table's records as they were.
 */
#include "services/data/packet.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "services/data/dataset_impl.h"
#include "services/data/json_events.h"
#include "services/data/packet_loader.h"
#include "services/data/record_cell.h"
#include "services/util/datetime.h"

namespace svc {
namespace {

using nlohmann::json;

// JSON has no date type, so dates leave as ISO text; PacketLoader::Text turns them back by the
// type of the column. A null cell gives JSON null whatever its type.
json CellToJson(const detail::FieldSlot& s, const std::uint8_t* block,
                const detail::TextHeap& texts) {
    if (detail::CellIsNull(s, block)) return nullptr;
    switch (s.type) {
        case FieldType::String:
        case FieldType::FixedString:
            return std::string(detail::CellText(s, block, texts));
        case FieldType::Float:
            return detail::CellNumber(s, block);
        case FieldType::Date:
            return SysUtils::DateToIso(detail::CellNumber(s, block));
        case FieldType::DateTime:
            return SysUtils::DateTimeToIso(detail::CellNumber(s, block));
    }
    return nullptr;
}

// Used for the loader's error text, after null, texts and numbers have been ruled out.
const char* KindOf(const json& v) {
    switch (v.type()) {
        case json::value_t::boolean:
            return "boolean";
        case json::value_t::array:
            return "array";
        case json::value_t::object:
            return "object";
        case json::value_t::binary:
            return "binary";
        default:
            return "value";
    }
}

// Containers inside containers a packet may hold; a real one has three. The MessagePack
// reader recurses per level, so a deeper value is refused before it can use up the stack.
constexpr int kMaxDepth = 64;

// Shared by the streaming pass and the DepthCheck pass, so both refuse a packet in the same words.
std::string TooDeep() {
    return "values nested more than " + std::to_string(kMaxDepth) + " levels deep";
}

// Feeds the loader from parser events (JSON text or MessagePack) so that no document is
// built. A packet whose "rows" come before its "fields" cannot be read this way; the
// handler then stops and the caller reads the document instead.
class PacketSax {
  public:
    explicit PacketSax(PacketLoader& loader) : l_(loader) {}

    // True once key() has stopped the parse. The loader is then incomplete and must not be
    // committed.
    bool RowsBeforeFields() const { return rowsBeforeFields_; }
    // For a parse that ran to its end. An empty object gives no event for either array, so their
    // absence shows only here.
    void Finish() const {
        if (!sawFields_) l_.Fail("\"fields\" must be an array");
        if (!sawRows_) l_.Fail("\"rows\" must be an array");
    }

    bool null() { return Scalar(Kind::Null, {}, 0); }
    bool boolean(bool) { return Scalar(Kind::Other, {}, 0); }
    // Cells hold doubles, so an integer beyond 53 bits is rounded: 9007199254740993 is stored as
    // 9007199254740992. The exact value is passed along for a field's size.
    bool number_integer(json::number_integer_t v) {
        return Scalar(Kind::Integer, {}, static_cast<double>(v), v);
    }
    // A value above INT64_MAX does not fit the exact integer and is held at that limit, which
    // AddField then refuses as a text size over 65535.
    bool number_unsigned(json::number_unsigned_t v) {
        return Scalar(Kind::Integer, {}, static_cast<double>(v),
                      v > static_cast<json::number_unsigned_t>(INT64_MAX)
                          ? INT64_MAX
                          : static_cast<long long>(v));
    }
    bool number_float(json::number_float_t v, const json::string_t&) {
        return Scalar(Kind::Float, {}, v);
    }
    bool string(json::string_t& v) { return Scalar(Kind::String, v, 0); }
    bool binary(json::binary_t&) { return Scalar(Kind::Other, {}, 0); }

    // Enter runs before the skip test so that skipped containers count towards the depth limit
    // too. Cases ending in Fail, NotARow or WrongKind need no return, because these throw.
    bool start_object(std::size_t) {
        Enter();
        if (Skipping(true)) return true;
        switch (at_) {
            case At::Start:
                at_ = At::Top;
                return true;
            case At::FieldsArray:
                // Without this reset a field that lacks a "size" would take the one of the field
                // before it.
                name_.clear();
                type_.clear();
                size_.reset();
                at_ = At::FieldObject;
                return true;
            case At::FieldObject:
                // A container inside a field's description is passed over, and the count starts at
                // 1 for the container itself. In {"name":"A","x":{"y":[]}} it goes 1, 2, 1, 0, so
                // only the last brace reaches AddField.
                skipDepth_ = 1;
                return true;
            case At::RowsArray:
                l_.NotARow();
            case At::Row:
                l_.WrongKind("object");
            case At::Top:
                Value(false);
                return true;
            default:
                l_.Fail("not an object");
        }
    }
    bool end_object() {
        --depth_;
        if (Skipping(false)) return true;
        if (at_ == At::FieldObject) {
            // The field is handed over at its closing brace because its keys may come in any
            // order.
            l_.AddField(name_, type_, size_);
            ++fieldCount_;
            at_ = At::FieldsArray;
        } else if (at_ == At::Top) {
            at_ = At::Done;
        }
        return true;
    }
    bool start_array(std::size_t) {
        Enter();
        if (Skipping(true)) return true;
        switch (at_) {
            case At::Top:
                return Value(true);
            case At::RowsArray:
                // No width is given here, so a short row is noticed by EndRow and a long one at
                // its first surplus cell.
                l_.BeginRow();
                at_ = At::Row;
                return true;
            case At::Row:
                l_.WrongKind("array");
            case At::FieldsArray:
                l_.Fail("field " + std::to_string(fieldCount_ + 1) + " is not an object");
            case At::FieldObject:
                skipDepth_ = 1;
                return true;
            default:
                l_.Fail("not an object");
        }
    }
    bool end_array() {
        --depth_;
        if (Skipping(false)) return true;
        if (at_ == At::Row) {
            l_.EndRow();
            at_ = At::RowsArray;
        } else if (at_ == At::RowsArray) {
            at_ = At::Top;
        } else if (at_ == At::FieldsArray) {
            // Lays out the record, which BeginRow depends on; from here on key() lets "rows"
            // through.
            l_.EndFields();
            at_ = At::Top;
        }
        return true;
    }
    // The one place where the handler stops a parse without an error. It does so at the key
    // itself, before any row is read. A packet with no "fields" at all also goes this way, and
    // LoadFromPacket then reports what is missing.
    bool key(json::string_t& k) {
        if (skipDepth_ > 0) return true;
        key_ = k;
        if (at_ == At::Top && k == "rows" && !l_.FieldsDone()) {
            rowsBeforeFields_ = true;
            return false;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        l_.Fail(std::string("unreadable: ") + e.what());
    }

  private:
    // Where the next event falls. Start leads to Top; from there FieldsArray and RowsArray are
    // entered and left, alternating with FieldObject and Row for each element, and the last brace
    // leads to Done. Skipped containers do not change the state.
    enum class At { Start, Top, FieldsArray, FieldObject, RowsArray, Row, Done };
    enum class Kind { Null, Integer, Float, String, Other };

    void Enter() {
        // Counts before it compares, so 64 open containers pass and the 65th fails.
        if (++depth_ > kMaxDepth) l_.Fail(TooDeep());
    }

    // Inside a value that is skipped: counts containers in and out.
    bool Skipping(bool opening) {
        if (skipDepth_ == 0) return false;
        skipDepth_ += opening ? 1 : -1;
        return true;
    }

    // A container as the value of a top-level key.
    bool Value(bool isArray) {
        // key_ is the top-level key here, since key() ran just before this value. A second array
        // under either name falls through to the error below, because the loader has already taken
        // the first.
        if (key_ == "fields" && isArray && !sawFields_) {
            sawFields_ = true;
            at_ = At::FieldsArray;
        } else if (key_ == "rows" && isArray && !sawRows_) {
            sawRows_ = true;
            at_ = At::RowsArray;
        } else if (key_ == "fields" || key_ == "rows") {
            l_.Fail("\"" + key_ + "\" must be an array");
        } else {
            // Unknown top-level keys are ignored, so a packet may carry extra ones.
            skipDepth_ = 1;
        }
        return true;
    }

    // number is what a cell stores; integer is looked at only for a field's size.
    bool Scalar(Kind kind, std::string_view text, double number, long long integer = 0) {
        if (skipDepth_ > 0) return true;
        switch (at_) {
            case At::Row:
                if (kind == Kind::Null)
                    l_.Null();
                else if (kind == Kind::String)
                    l_.Text(text);
                else if (kind == Kind::Integer || kind == Kind::Float)
                    l_.Number(number);
                else
                    l_.WrongKind("boolean");
                return true;
            case At::FieldObject:
                // A value of the wrong kind is ignored rather than reported here. With "size":
                // 40.0 the size stays unset, and AddField then refuses a text field for want of
                // one.
                if (key_ == "name" && kind == Kind::String) name_ = text;
                if (key_ == "type" && kind == Kind::String) type_ = text;
                if (key_ == "size" && kind == Kind::Integer) size_ = integer;
                return true;
            case At::Top:
                if (key_ == "fields" || key_ == "rows")
                    l_.Fail("\"" + key_ + "\" must be an array");
                return true;
            case At::RowsArray:
                l_.NotARow();
            case At::FieldsArray:
                l_.Fail("field " + std::to_string(fieldCount_ + 1) + " is not an object");
            default:
                l_.Fail("not an object");
        }
    }

    PacketLoader& l_;
    At at_ = At::Start;
    int depth_ = 0;
    // Skipped containers now open; 0 means events count.
    int skipDepth_ = 0;
    std::string key_;
    bool sawFields_ = false;
    bool sawRows_ = false;
    bool rowsBeforeFields_ = false;
    // Fields finished so far; the error texts add 1 to name the current one.
    std::size_t fieldCount_ = 0;
    std::string name_, type_;
    std::optional<long long> size_;
};

// Only follows the depth: the pass before a MessagePack document is built.
class DepthCheck {
  public:
    bool Exceeded() const { return tooDeep_; }

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(json::number_integer_t) { return true; }
    bool number_unsigned(json::number_unsigned_t) { return true; }
    bool number_float(json::number_float_t, const json::string_t&) { return true; }
    bool string(json::string_t&) { return true; }
    bool binary(json::binary_t&) { return true; }
    bool key(json::string_t&) { return true; }
    bool start_object(std::size_t) { return Enter(); }
    bool start_array(std::size_t) { return Enter(); }
    bool end_object() { return Leave(); }
    bool end_array() { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;  // the document's reading reports it
    }

  private:
    bool Enter() {
        // Returning false ends the parse, so no later, shallower container can overwrite the flag.
        tooDeep_ = ++depth_ > kMaxDepth;
        return !tooDeep_;
    }
    bool Leave() {
        --depth_;
        return true;
    }
    int depth_ = 0;
    bool tooDeep_ = false;
};

// One streaming pass through `parse`; a packet whose rows come before its fields cannot
// be streamed, so `parseWhole` reads it again as one document for LoadFromPacket.
template <class Parse, class ParseWhole>
void LoadBySax(TClientDataSet& ds, Parse parse, ParseWhole parseWhole) {
    // When rows come first this loader is dropped uncommitted and serves only for error texts;
    // LoadFromPacket fills one of its own.
    PacketLoader l(ds);
    PacketSax sax(l);
    // The parser's result is not needed: a syntax error throws out of parse_error, and a stop
    // shows in RowsBeforeFields.
    parse(sax);
    if (sax.RowsBeforeFields()) {
        json packet;
        try {
            packet = parseWhole(l);
        } catch (const json::exception& e) {
            l.Fail(std::string("unreadable: ") + e.what());
        }
        ds.LoadFromPacket(packet);
        return;
    }
    sax.Finish();
    l.Commit();
}

}  // namespace

// These names are part of the packet format: renaming one makes files saved earlier unreadable.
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

// Searches through PacketTypeName so that both directions agree; a new type has to join this list
// as well as the switch. The match is exact, so "Float" gives nullopt.
std::optional<FieldType> PacketTypeFromName(std::string_view name) {
    for (FieldType t : {FieldType::String, FieldType::FixedString, FieldType::Float,
                        FieldType::Date, FieldType::DateTime})
        if (name == PacketTypeName(t)) return t;
    return std::nullopt;
}

// A closed table gives its field definitions and an empty "rows". slots is filled in step with
// fields, so value i of a row belongs to field i.
json TClientDataSet::ToPacket(PacketRows which) const {
    auto& m = *impl_;
    std::vector<const detail::FieldSlot*> slots;
    json fields = json::array();
    for (auto& f : m.fields) {
        const detail::FieldSlot& slot = Impl::SlotOf(*f);
        // Calculated fields stay out of the packet. An open table is judged by the layout its
        // records have, a closed one by the field's own flag.
        if (Active() ? slot.calculated : f->Calculated) continue;
        json d = {{"name", f->FieldName()}, {"type", PacketTypeName(f->DataType())}};
        // AddField demands a size for text fields and ignores it for the others.
        if (f->IsText()) d["size"] = f->Size();
        fields.push_back(std::move(d));
        slots.push_back(&slot);
    }
    json rows = json::array();
    if (Active()) {
        auto& out = rows.get_ref<json::array_t&>();
        auto emit = [&](const std::uint8_t* block) {
            json row = json::array();
            auto& arr = row.get_ref<json::array_t&>();
            arr.reserve(slots.size());
            for (auto* s : slots) arr.push_back(CellToJson(*s, block, m.texts));
            out.push_back(std::move(row));
        };
        if (which == PacketRows::All) {
            out.reserve(m.rows.size());
            for (auto* block : m.rows) emit(block);
        } else {
            // The view has its own count and order; ViewRow turns a view position into an index
            // into m.rows.
            std::size_t n = m.ViewCount();
            out.reserve(n);
            for (std::size_t i = 0; i < n; ++i) emit(m.rows[m.ViewRow(i)]);
        }
    }
    // The json object keeps its keys sorted, so "fields" is written before "rows" and the packet
    // can be streamed when read back.
    return json{{"fields", std::move(fields)}, {"rows", std::move(rows)}};
}

// Makes the same loader calls as PacketSax, but looks both arrays up first, so the order of the
// keys does not matter.
void TClientDataSet::LoadFromPacket(const json& packet) {
    PacketLoader l(*this);
    if (!packet.is_object()) l.Fail("not an object");
    auto fi = packet.find("fields");
    auto ri = packet.find("rows");
    if (fi == packet.end() || !fi->is_array()) l.Fail("\"fields\" must be an array");
    if (ri == packet.end() || !ri->is_array()) l.Fail("\"rows\" must be an array");
    for (std::size_t i = 0; i < fi->size(); ++i) {
        const json& d = (*fi)[i];
        if (!d.is_object()) l.Fail("field " + std::to_string(i + 1) + " is not an object");
        // A missing or non-text entry gives an empty view, which AddField reports as a missing
        // name or type.
        auto text = [&](const char* key) -> std::string_view {
            auto it = d.find(key);
            return it != d.end() && it->is_string()
                       ? std::string_view(it->get_ref<const std::string&>())
                       : std::string_view{};
        };
        std::optional<long long> size;
        if (auto s = d.find("size"); s != d.end() && s->is_number_integer())
            size = s->get<long long>();
        l.AddField(text("name"), text("type"), size);
    }
    l.EndFields();
    for (const json& row : *ri) {
        if (!row.is_array()) l.NotARow();
        // The width is known here, so a row of the wrong length is refused before any of its cells
        // is read.
        l.BeginRow(row.size());
        for (const json& v : row) {
            if (v.is_null())
                l.Null();
            else if (v.is_string())
                l.Text(v.get_ref<const std::string&>());
            else if (v.is_number())
                l.Number(v.get<double>());
            else
                l.WrongKind(KindOf(v));
        }
        l.EndRow();
    }
    l.Commit();
}

void TClientDataSet::LoadFromPacketText(std::string_view text) {
    {
        // The quick reader first; what it is unsure of is read again by the full parser.
        PacketLoader l(*this);
        // After Unsure or Stopped the half-filled loader ends with this block, uncommitted, and
        // the reading below starts afresh. An error the loader throws here goes straight to the
        // caller without a second reading.
        PacketSax sax(l);
        const detail::JsonRead read = detail::ReadJsonEvents(text, sax);
        if (read == detail::JsonRead::Done) {
            sax.Finish();
            l.Commit();
            return;
        }
    }
    LoadBySax(
        *this, [&](PacketSax& sax) { json::sax_parse(text, &sax); },
        [&](const PacketLoader&) { return json::parse(text); });
}

void TClientDataSet::LoadFromMsgPack(const std::vector<std::uint8_t>& bytes) {
    LoadBySax(
        *this, [&](PacketSax& sax) { json::sax_parse(bytes, &sax, json::input_format_t::msgpack); },
        [&](const PacketLoader& l) {
            // The streaming pass stopped at the "rows" key, so the nesting after it has not been
            // checked yet, and from_msgpack would recurse as deep as the bytes say.
            DepthCheck depth;
            json::sax_parse(bytes, &depth, json::input_format_t::msgpack);
            if (depth.Exceeded()) l.Fail(TooDeep());
            return json::from_msgpack(bytes);
        });
}

void TClientDataSet::SaveToFile(const std::string& path) const {
    auto bytes = ToMsgPack();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    // Closing writes out what is still buffered, so a disk that fills up at the end shows in the
    // test below; the destructor would drop that error.
    if (out) out.close();
    if (!out) throw EDatabaseError("cannot write file '" + path + "'");
}

// An empty file opens without error but is refused as an unreadable packet, since MessagePack
// needs at least one byte.
void TClientDataSet::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw EDatabaseError("cannot read file '" + path + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw EDatabaseError("cannot read file '" + path + "'");
    LoadFromMsgPack(bytes);
}

}  // namespace svc

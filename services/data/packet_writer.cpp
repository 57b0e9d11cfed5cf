// Packets written straight from the record blocks, without building a JSON document:
// the same content as ToPacket(), as JSON text or as the MessagePack bytes
// nlohmann::json::to_msgpack would give for it.
#include <charconv>
#include <cstring>
#include <limits>

#include "services/data/dataset_impl.h"
#include "services/data/packet.h"
#include "services/data/record_cell.h"
#include "services/util/datetime.h"

namespace svc {
namespace {

struct Column {
    const TField* field;
    const detail::FieldSlot* slot;
};

// The stored fields and the blocks a packet carries.
struct PacketSource {
    std::vector<Column> columns;
    // Borrowed pointers into the table's own blocks, like those in columns, so a PacketSource must
    // be used up before the table changes. Both writers gather one and drop it within the same
    // call.
    std::vector<const std::uint8_t*> rows;
};

// Fills from the right and pads with zeros: Digits(out, 7, 3) appends "007". The value must not be
// negative, width may not exceed the 8 bytes of b, and digits beyond width are lost from the left.
void Digits(std::string& out, int value, int width) {
    char b[8];
    for (int i = width - 1; i >= 0; --i) {
        b[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(b, static_cast<std::size_t>(width));
}

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS[.mmm]".
void AppendDate(std::string& out, FieldType type, TDateTime v) {
    int y, mo, d;
    SysUtils::DecodeDate(v, y, mo, d);
    Digits(out, y, 4);
    out += '-';
    Digits(out, mo, 2);
    out += '-';
    Digits(out, d, 2);
    // The type decides, not the value: a DateTime at midnight still gets "T00:00:00".
    if (type != FieldType::DateTime) return;
    int h, mi, s, ms;
    SysUtils::DecodeTime(v, h, mi, s, ms);
    out += 'T';
    Digits(out, h, 2);
    out += ':';
    Digits(out, mi, 2);
    out += ':';
    Digits(out, s, 2);
    if (ms != 0) {
        out += '.';
        Digits(out, ms, 3);
    }
}

void AppendJsonString(std::string& out, std::string_view text) {
    static const char* const hex = "0123456789abcdef";
    out += '"';
    for (char c : text) {
        // Plain char may be signed; a UTF-8 byte such as 0xC3 would then be negative, pass for a
        // control character and be escaped.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            switch (c) {
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    out += "\\u00";
                    out += hex[u >> 4];
                    out += hex[u & 15];
            }
        } else {
            out += c;
        }
    }
    out += '"';
}

// to_chars gives the shortest text that reads back as the same double, whatever the locale. 5
// comes out as "5" and is completed to "5.0"; "0.5" and "1e+30" already look like floating numbers
// and stay.
void AppendJsonNumber(std::string& out, double v) {
    char b[40];
    auto res = std::to_chars(b, b + sizeof b, v);
    std::string_view t(b, static_cast<std::size_t>(res.ptr - b));
    out.append(t);
    // Keep the value a floating number for readers that look at the kind.
    if (t.find_first_of(".e") == std::string_view::npos) out += ".0";
}

class MsgPackOut {
  public:
    explicit MsgPackOut(std::vector<std::uint8_t>& out) : out_(out) {}
    void Byte(std::uint8_t b) { out_.push_back(b); }
    template <typename T>
    void BigEndian(T v) {
        // MessagePack wants the high byte first. Going through memory serves floats as well as
        // integers, but walking backwards assumes a little-endian host, where 0x0102 lies as 02 01
        // and leaves as 01 02.
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof v);
        for (std::size_t i = sizeof(T); i-- > 0;) out_.push_back(b[i]);
    }
    void Map(std::size_t n) { Byte(static_cast<std::uint8_t>(0x80 | n)); }  // n <= 15
    // Writes the header only; the caller must follow with exactly n elements. Three columns give
    // 0x93, sixteen need 0xDC 0x00 0x10.
    void Array(std::size_t n) {
        if (n <= 15) {
            Byte(static_cast<std::uint8_t>(0x90 | n));
        } else if (n <= 0xFFFF) {
            Byte(0xDC);
            BigEndian(static_cast<std::uint16_t>(n));
        } else {
            Byte(0xDD);
            BigEndian(static_cast<std::uint32_t>(n));
        }
    }
    // The length counts bytes, not characters, and takes the smallest header that holds it, as
    // to_msgpack does: "fields" starts with 0xA6, a 40-byte text with 0xD9 0x28.
    void Str(std::string_view s) {
        std::size_t n = s.size();
        if (n <= 31) {
            Byte(static_cast<std::uint8_t>(0xA0 | n));
        } else if (n <= 0xFF) {
            Byte(0xD9);
            Byte(static_cast<std::uint8_t>(n));
        } else if (n <= 0xFFFF) {
            Byte(0xDA);
            BigEndian(static_cast<std::uint16_t>(n));
        } else {
            Byte(0xDB);
            BigEndian(static_cast<std::uint32_t>(n));
        }
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void UInt(unsigned v) {
        if (v < 128) {
            Byte(static_cast<std::uint8_t>(v));
        } else if (v <= 0xFF) {
            Byte(0xCC);
            Byte(static_cast<std::uint8_t>(v));
        } else {
            Byte(0xCD);
            BigEndian(static_cast<std::uint16_t>(v));
        }
    }
    // Single precision when that holds the value exactly, as nlohmann's writer does.
    void Float(double v) {
        // The range is tested first because converting a double outside float's range is
        // undefined. 0.5 survives the round trip and takes 5 bytes with its tag; 0.1 does not and
        // takes 9.
        if (v >= std::numeric_limits<float>::lowest() && v <= std::numeric_limits<float>::max() &&
            static_cast<double>(static_cast<float>(v)) == v) {
            Byte(0xCA);
            BigEndian(static_cast<float>(v));
        } else {
            Byte(0xCB);
            BigEndian(v);
        }
    }
    void Nil() { Byte(0xC0); }

  private:
    std::vector<std::uint8_t>& out_;
};

}  // namespace

// Friend access lives in the table; these helpers gather what a packet carries.
static PacketSource Gather(TClientDataSet::Impl& m, PacketRows which);

std::string TClientDataSet::ToPacketText(PacketRows which) const {
    PacketSource src = Gather(*impl_, which);
    std::string out;
    out.reserve(64 + src.columns.size() * 48 + src.rows.size() * (src.columns.size() * 8 + 4));
    out += "{\"fields\":[";
    for (std::size_t i = 0; i < src.columns.size(); ++i) {
        const TField& f = *src.columns[i].field;
        if (i) out += ',';
        out += "{\"name\":";
        AppendJsonString(out, f.FieldName());
        // The order name, size, type is alphabetical because nlohmann::json's default object sorts
        // its keys; fields comes before rows for the same reason.
        if (f.IsText()) {
            out += ",\"size\":";
            out += std::to_string(f.Size());
        }
        out += ",\"type\":\"";
        out += PacketTypeName(f.DataType());
        out += "\"}";
    }
    out += "],\"rows\":[";
    std::string scratch;
    for (std::size_t r = 0; r < src.rows.size(); ++r) {
        const std::uint8_t* block = src.rows[r];
        out += r ? ",[" : "[";
        for (std::size_t c = 0; c < src.columns.size(); ++c) {
            const detail::FieldSlot& s = *src.columns[c].slot;
            if (c) out += ',';
            // Tested before the value is read, since a cleared number keeps its old bytes and
            // loses only its presence bit. A text of length 0 counts as null, so an empty text
            // goes out as null, not as "".
            if (detail::CellIsNull(s, block)) {
                out += "null";
            } else if (s.type == FieldType::String || s.type == FieldType::FixedString) {
                AppendJsonString(out, detail::CellText(s, block));
            } else if (s.type == FieldType::Float) {
                AppendJsonNumber(out, detail::CellNumber(s, block));
            } else {
                out += '"';
                AppendDate(out, s.type, detail::CellNumber(s, block));
                out += '"';
            }
        }
        out += ']';
    }
    out += "]}";
    return out;
}

std::vector<std::uint8_t> TClientDataSet::ToMsgPack(PacketRows which) const {
    PacketSource src = Gather(*impl_, which);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(32 + src.columns.size() * 40 + src.rows.size() * (src.columns.size() * 4 + 3));
    MsgPackOut out(bytes);
    out.Map(2);
    out.Str("fields");
    out.Array(src.columns.size());
    for (const Column& col : src.columns) {
        const TField& f = *col.field;
        // The count must match the pairs that follow, so this test and the one around "size" have
        // to stay the same.
        out.Map(f.IsText() ? 3 : 2);
        out.Str("name");
        out.Str(f.FieldName());
        if (f.IsText()) {
            out.Str("size");
            out.UInt(static_cast<unsigned>(f.Size()));
        }
        out.Str("type");
        out.Str(PacketTypeName(f.DataType()));
    }
    out.Str("rows");
    out.Array(src.rows.size());
    std::string date;
    for (const std::uint8_t* block : src.rows) {
        out.Array(src.columns.size());
        for (const Column& col : src.columns) {
            const detail::FieldSlot& s = *col.slot;
            if (detail::CellIsNull(s, block)) {
                out.Nil();
            } else if (s.type == FieldType::String || s.type == FieldType::FixedString) {
                out.Str(detail::CellText(s, block));
            } else if (s.type == FieldType::Float) {
                out.Float(detail::CellNumber(s, block));
            } else {
                date.clear();
                AppendDate(date, s.type, detail::CellNumber(s, block));
                out.Str(date);
            }
        }
    }
    return bytes;
}

static PacketSource Gather(TClientDataSet::Impl& m, PacketRows which) {
    PacketSource src;
    bool active = m.ds.Active();
    for (auto& f : m.fields) {
        const detail::FieldSlot& slot = TClientDataSet::Impl::SlotOf(*f);
        // An open table goes by the slot, a closed one by the field's own flag. Skipping here
        // keeps header and rows in step, because both writers walk this one columns list.
        if (active ? slot.calculated : f->Calculated) continue;
        src.columns.push_back({f.get(), &slot});
    }
    // A closed table still gives a packet: its fields, with an empty rows array.
    if (!active) return src;
    if (which == PacketRows::All) {
        src.rows.assign(m.rows.begin(), m.rows.end());
    } else {
        std::size_t n = m.ViewCount();
        src.rows.reserve(n);
        // ViewRow turns a position in the view into an index into m.rows, so this branch follows
        // the view's order and count, while All takes every block in stored order.
        for (std::size_t i = 0; i < n; ++i) src.rows.push_back(m.rows[m.ViewRow(i)]);
    }
    return src;
}

}  // namespace svc

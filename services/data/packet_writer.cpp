// Packets written straight from the record blocks, without building a JSON document:
// the same content as ToPacket(), as JSON text or as the MessagePack bytes
// nlohmann::json::to_msgpack would give for it; and the records as JSON objects.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "services/data/dataset_impl.h"
#include "services/data/packet.h"
#include "services/data/record_cell.h"
#include "services/util/datetime.h"
#include "services/util/json_text.h"

namespace svc {
namespace {

struct Column {
    const TField* field;
    const detail::FieldSlot* slot;
};

// The stored fields and the blocks a packet carries.
struct PacketSource {
    std::vector<Column> columns;
    std::vector<const std::uint8_t*> rows;
    const detail::TextHeap* texts = nullptr;  // of the rows' long texts
};

char* WriteDigits(char* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM:SS[.mmm]" at p (23 bytes at most).
char* WriteIsoDate(char* p, FieldType type, TDateTime v) {
    int y, mo, d;
    SysUtils::DecodeDate(v, y, mo, d);
    p = WriteDigits(p, y, 4);
    *p++ = '-';
    p = WriteDigits(p, mo, 2);
    *p++ = '-';
    p = WriteDigits(p, d, 2);
    if (type != FieldType::DateTime) return p;
    int h, mi, s, ms;
    SysUtils::DecodeTime(v, h, mi, s, ms);
    *p++ = 'T';
    p = WriteDigits(p, h, 2);
    *p++ = ':';
    p = WriteDigits(p, mi, 2);
    *p++ = ':';
    p = WriteDigits(p, s, 2);
    if (ms != 0) {
        *p++ = '.';
        p = WriteDigits(p, ms, 3);
    }
    return p;
}

void AppendDate(std::string& out, FieldType type, TDateTime v) {
    char b[32];
    out.append(b, WriteIsoDate(b, type, v));
}

// Text written in place into a buffer that goes to the sink a megabyte at a time.
class ChunkOut {
  public:
    explicit ChunkOut(const std::function<void(std::string_view)>& sink)
        : sink_(sink), buffer_(kChunk) {}
    // Room for n bytes at the returned place; Commit gives the end of what was written.
    char* Room(std::size_t n) {
        if (buffer_.size() - used_ < n) Spill(n);
        return buffer_.data() + used_;
    }
    void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    void Finish() {
        if (used_ > 0) sink_(std::string_view(buffer_.data(), used_));
        used_ = 0;
    }

  private:
    static constexpr std::size_t kChunk = 1u << 20;
    void Spill(std::size_t n) {
        Finish();
        if (buffer_.size() < n) buffer_.resize(n);
    }
    const std::function<void(std::string_view)>& sink_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

// The shortest text of v, the one std::to_chars gives (32 bytes at most). An amount of
// whole cents, what the tables hold, is written from its digits: several times faster.
char* WriteShortest(char* p, double v) {
    // Below 1e13 a double of whole cents is nearer to its cents than to any shorter decimal.
    if (!(std::fabs(v) < 1e13) || (v == 0 && std::signbit(v)))
        return std::to_chars(p, p + 32, v).ptr;
    // Any rounding serves: only cents that give v back are written from their digits.
    const double scaled = v * 100.0;
    const auto cents = static_cast<std::int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
    if (static_cast<double>(cents) / 100.0 != v) return std::to_chars(p, p + 32, v).ptr;
    std::uint64_t whole =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const auto fraction = static_cast<unsigned>(whole % 100);
    whole /= 100;
    char digits[16];
    char* first = digits + sizeof digits;
    do {
        *--first = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    const auto count = static_cast<std::size_t>(digits + sizeof digits - first);
    if (fraction == 0 && count > 2) {
        // 100000 is "1e+05": where the exponent form is shorter, to_chars writes it.
        std::size_t zeros = 0;
        while (first[count - 1 - zeros] == '0') ++zeros;
        const std::size_t significant = count - zeros;
        if (significant + (significant > 1 ? 1 : 0) + 4 < count)
            return std::to_chars(p, p + 32, v).ptr;
    }
    if (cents < 0) *p++ = '-';
    std::memcpy(p, first, count);
    p += count;
    if (fraction != 0) {
        *p++ = '.';
        *p++ = static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) *p++ = static_cast<char>('0' + fraction % 10);
    }
    return p;
}

void AppendJsonNumber(std::string& out, double v) {
    char b[40];
    std::string_view t(b, static_cast<std::size_t>(WriteShortest(b, v) - b));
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
    std::string out;
    AppendPacketText(out, which);
    return out;
}

namespace {

void AppendPacketHeader(std::string& out, const PacketSource& src) {
    out += "{\"fields\":[";
    for (std::size_t i = 0; i < src.columns.size(); ++i) {
        const TField& f = *src.columns[i].field;
        if (i) out += ',';
        out += "{\"name\":";
        AppendJsonString(out, f.FieldName());
        if (f.IsText()) {
            out += ",\"size\":";
            out += std::to_string(f.Size());
        }
        out += ",\"type\":\"";
        out += PacketTypeName(f.DataType());
        out += "\"}";
    }
    out += "],\"rows\":[";
}

void AppendPacketRow(std::string& out, const PacketSource& src, const std::uint8_t* block) {
    out += '[';
    for (std::size_t c = 0; c < src.columns.size(); ++c) {
        const detail::FieldSlot& s = *src.columns[c].slot;
        if (c) out += ',';
        if (detail::CellIsNull(s, block)) {
            out += "null";
        } else if (s.type == FieldType::String || s.type == FieldType::FixedString) {
            AppendJsonString(out, detail::CellText(s, block, *src.texts));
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

// The first rows tell how long the rest will be, with an eighth to spare: a large text
// made with room for this grows no more, and what it does not use costs no memory.
std::size_t PacketTextSize(const PacketSource& src) {
    constexpr std::size_t kSampleRows = 64;
    std::string sample;
    AppendPacketHeader(sample, src);
    const std::size_t header = sample.size() + 2;
    const std::size_t sampled = std::min(src.rows.size(), kSampleRows);
    for (std::size_t r = 0; r < sampled; ++r) {
        sample += ',';
        AppendPacketRow(sample, src, src.rows[r]);
    }
    if (sampled == 0) return header;
    const std::size_t perRow = (sample.size() + 2 - header) / sampled + 1;
    return header + perRow * src.rows.size() / 8 * 9;
}

}  // namespace

std::size_t TClientDataSet::PacketTextSizeHint(PacketRows which) const {
    return PacketTextSize(Gather(*impl_, which));
}

void TClientDataSet::AppendPacketText(std::string& out, PacketRows which) const {
    const PacketSource src = Gather(*impl_, which);
    out.reserve(out.size() + PacketTextSize(src));
    AppendPacketHeader(out, src);
    for (std::size_t r = 0; r < src.rows.size(); ++r) {
        if (r) out += ',';
        AppendPacketRow(out, src, src.rows[r]);
    }
    out += "]}";
}

namespace {

// One field of the records' JSON objects: its key text, and the text of the last date it
// wrote (a return's dates repeat from record to record).
struct ObjectColumn {
    static constexpr std::size_t kRoom = 32;  // copied whole: a fixed-size copy is inlined
    const detail::FieldSlot* slot;
    bool text;
    std::string key;  // "NAME": (after the first field, with the comma before)
    char shortKey[kRoom];
    bool dated = false;
    TDateTime date = 0;
    char dateText[kRoom];
    std::size_t dateLength = 0;

    char* WriteKey(char* p) const {
        if (key.size() <= kRoom)
            std::memcpy(p, shortKey, kRoom);
        else
            std::memcpy(p, key.data(), key.size());
        return p + key.size();
    }
    // "YYYY-MM-DD" (a date-time at midnight reads as its date) or "YYYY-MM-DDTHH:MM:SS[.mmm]".
    char* WriteDate(char* p, TDateTime v) {
        if (!dated || v != date) {
            const bool dateOnly = slot->type == FieldType::Date || SysUtils::TimePart(v) == 0;
            char* end = dateText;
            *end++ = '"';
            end = WriteIsoDate(end, dateOnly ? FieldType::Date : FieldType::DateTime, v);
            *end++ = '"';
            dateLength = static_cast<std::size_t>(end - dateText);
            date = v;
            dated = true;
        }
        std::memcpy(p, dateText, kRoom);
        return p + dateLength;
    }
};

}  // namespace

void TClientDataSet::WriteRecordsJson(const std::function<void(std::string_view)>& sink,
                                      PacketRows which) const {
    const PacketSource src = Gather(*impl_, which);
    std::vector<ObjectColumn> columns;
    for (std::size_t c = 0; c < src.columns.size(); ++c) {
        const detail::FieldSlot& slot = *src.columns[c].slot;
        ObjectColumn& col = columns.emplace_back(ObjectColumn{
            &slot, slot.type == FieldType::String || slot.type == FieldType::FixedString});
        if (c > 0) col.key = ",";
        AppendJsonString(col.key, src.columns[c].field->FieldName());
        col.key += ':';
        std::memset(col.shortKey, 0, sizeof col.shortKey);
        std::memcpy(col.shortKey, col.key.data(), std::min(col.key.size(), sizeof col.shortKey));
    }
    // Room for what one field writes besides its text: the key copy, a number or a date.
    constexpr std::size_t kSlack = 2 * ObjectColumn::kRoom;
    ChunkOut out(sink);
    char* p = out.Room(1);
    *p++ = '[';
    out.Commit(p);
    for (std::size_t r = 0; r < src.rows.size(); ++r) {
        const std::uint8_t* block = src.rows[r];
        p = out.Room(2);
        if (r) *p++ = ',';
        *p++ = '{';
        out.Commit(p);
        for (ObjectColumn& col : columns) {
            const detail::FieldSlot& s = *col.slot;
            const bool null = detail::CellIsNull(s, block);
            const std::string_view value =
                col.text && !null ? detail::CellText(s, block, *src.texts) : "";
            p = out.Room(col.key.size() + JsonStringRoom(value.size()) + kSlack);
            p = col.WriteKey(p);
            if (null) {
                std::memcpy(p, "null", 4);
                p += 4;
            } else if (col.text) {
                p = WriteJsonString(p, value);
            } else if (s.type == FieldType::Float) {
                p = WriteShortest(p, detail::CellNumber(s, block));
            } else {
                p = col.WriteDate(p, detail::CellNumber(s, block));
            }
            out.Commit(p);
        }
        p = out.Room(1);
        *p++ = '}';
        out.Commit(p);
    }
    p = out.Room(1);
    *p++ = ']';
    out.Commit(p);
    out.Finish();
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
                out.Str(detail::CellText(s, block, *src.texts));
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
    src.texts = &m.texts;
    bool active = m.ds.Active();
    for (auto& f : m.fields) {
        const detail::FieldSlot& slot = TClientDataSet::Impl::SlotOf(*f);
        if (active ? slot.calculated : f->Calculated) continue;
        src.columns.push_back({f.get(), &slot});
    }
    if (!active) return src;
    if (which == PacketRows::All) {
        src.rows.assign(m.rows.begin(), m.rows.end());
    } else {
        std::size_t n = m.ViewCount();
        src.rows.reserve(n);
        for (std::size_t i = 0; i < n; ++i) src.rows.push_back(m.rows[m.ViewRow(i)]);
    }
    return src;
}

}  // namespace svc

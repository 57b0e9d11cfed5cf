/*
 * Turns datasets and rows of text into command output, either as JSON or as an aligned text table.
 * The JSON writers add one value to a JsonOut that the caller has opened and later flushes, so
 * they fit inside a larger object. The table printer measures all cells before it writes, so it
 * needs the complete rows at once.
 */
#include "cli/dataset_output.h"

#include <algorithm>

#include "services/data/packet.h"

namespace cli {

using svc::FieldType;

namespace {

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "Código" has 7 bytes but
// width 6. Padding by bytes would shift columns after accented text.
std::size_t DisplayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

void WriteRecordsJson(JsonOut& out, const svc::TClientDataSet& table) {
    out.BeginRaw();
    table.WriteRecordsJson([&out](std::string_view piece) { out.Raw(piece); });
}

void WriteFieldsJson(JsonOut& out, const svc::TClientDataSet& table) {
    out.BeginArray();
    for (int i = 0; i < table.FieldCount(); ++i) {
        const svc::TField& f = table.Fields(i);
        out.BeginObject();
        out.Key("name");
        out.String(f.FieldName());
        out.Key("type");
        out.String(svc::PacketTypeName(f.DataType()));
        // Other types get no "size" key at all.
        if (f.IsText()) {
            out.Key("size");
            out.Number(f.Size());
        }
        out.EndObject();
    }
    out.EndArray();
}

void PrintTable(std::FILE* out, const std::vector<Column>& columns,
                const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& c : columns) widths.push_back(DisplayWidth(c.title));
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));

    auto printRow = [&](auto cell) {
        std::string line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string text = cell(i);
            // The subtraction is unsigned; it can't wrap because widths already covers the title
            // and the cells of this column.
            const std::string pad(widths[i] - DisplayWidth(text), ' ');
            if (i > 0) line += "  ";
            line += columns[i].rightAligned ? pad + text : text + pad;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::fprintf(out, "%s\n", line.c_str());
    };
    printRow([&](std::size_t i) { return columns[i].title; });
    printRow([&](std::size_t i) { return std::string(widths[i], '-'); });
    for (const auto& row : rows)
        printRow([&](std::size_t i) { return i < row.size() ? row[i] : std::string(); });
}

}  // namespace cli

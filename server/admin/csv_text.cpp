/*
 * Turns the bytes of a CSV file into a header and records that remember their starting line.
 * ToUtf8 settles the encoding of the whole text first, and SplitCsv then walks it byte by byte,
 * which works because quotes, separators and line breaks are ASCII and never occur inside a
 * multibyte UTF-8 character. Errors of form go to the caller's findings instead of being thrown,
 * so findings must be looked at before the result is used.
 */
#include "server/admin/csv_text.h"

#include <cstdint>

namespace retorno_server::admin {
namespace {

// Windows-1252 at 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 code.
const char32_t kWindows1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                   0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes one to three bytes: 0x20AC becomes E2 82 AC. The four-byte form is not needed, as the
// highest code in the table above is 0x2122.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool ValidUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int more = 0;
        char32_t c = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            more = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            more = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            more = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + more, so a character cut off by the end of the
        // text is refused before it is read.
        if (i + more >= s.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and beyond U+10FFFF are no UTF-8.
        static const char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // The number of continuation bytes selects the minimum: C0 AF decodes to 0x2F, which is
        // below 0x80 and so was written too long.
        if (c < kMinimum[more] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
        i += more + 1;
    }
    return true;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && Blank(text[first])) ++first;
    while (last > first && Blank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// The separator the header line uses: ";" unless it has only commas.
char SeparatorOf(std::string_view text) {
    // Separators inside quoted names do not count. A doubled quote flips this twice and changes
    // nothing.
    bool quoted = false;
    int semicolons = 0, commas = 0;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        semicolons += c == ';';
        commas += c == ',';
    }
    // "A;B,C" gives ";" and "A,B" gives ","; a header with a single column has neither and gets
    // ";".
    return semicolons == 0 && commas > 0 ? ',' : ';';
}

bool AllEmpty(const std::vector<std::string>& cells) {
    for (const std::string& c : cells)
        if (!c.empty()) return false;
    return true;
}

}  // namespace

std::string ToUtf8(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Decided for the text as a whole: a single invalid sequence makes every byte be read as
    // Windows-1252.
    if (ValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // From 0xA0 up the byte is already its own code point: E7 is written as C3 A7.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kWindows1252[b - 0x80] : char32_t{b});
    }
    return out;
}

CsvText SplitCsv(std::string_view text, std::vector<LoadFinding>& findings) {
    CsvText csv;
    // The separator comes from the first line that is not blank.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) {
        findings.push_back({1, 0, {}, Problem::EmptyFile, {}});
        return csv;
    }
    csv.separator = SeparatorOf(text.substr(start));

    int line = 1;
    std::size_t i = 0;
    bool haveHeader = false;
    while (i < text.size()) {
        CsvRecord record;
        // Taken before the cells are read, since a quoted cell may carry the record over several
        // lines.
        record.line = line;
        std::string cell;
        bool quotedCell = false;
        bool endOfRecord = false;
        while (!endOfRecord) {
            if (i >= text.size()) {
                endOfRecord = true;
                break;
            }
            const char c = text[i];
            // A quote opens a quoted cell only when nothing but blanks came before it; anywhere
            // else it is an ordinary character of the cell.
            if (c == '"' && Trimmed(cell).empty() && !quotedCell) {
                // A quoted cell: up to the closing quote; "" is a quote.
                quotedCell = true;
                cell.clear();
                ++i;
                bool closed = false;
                while (i < text.size()) {
                    if (text[i] == '"') {
                        // Within quotes, a""b is read as a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    // Only "\n" counts here, so a CRLF inside a cell is one line.
                    if (text[i] == '\n') ++line;
                    cell += text[i++];
                }
                // The open cell has swallowed the rest of the text, so splitting stops; the
                // records completed before it stay in the result.
                if (!closed) {
                    findings.push_back({record.line, 0, {}, Problem::OpenQuote, {}});
                    return csv;
                }
                // The cell is not finished yet: the outer loop goes on to its separator or line
                // end.
                continue;
            }
            if (c == csv.separator) {
                record.cells.push_back(quotedCell ? cell : Trimmed(cell));
                cell.clear();
                quotedCell = false;
                ++i;
                continue;
            }
            if (c == '\r' || c == '\n') {
                // CRLF is taken as one line end; a lone "\r" or "\n" ends the record too.
                i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
                ++line;
                endOfRecord = true;
                break;
            }
            // Blanks after a closing quote are dropped with the rest of the cell's padding.
            if (!(quotedCell && Blank(c))) cell += c;
            ++i;
        }
        // The last cell has no separator behind it, so "A;" gives two cells, the second one empty.
        record.cells.push_back(quotedCell ? cell : Trimmed(cell));
        if (AllEmpty(record.cells)) continue;
        if (!haveHeader) {
            csv.header = std::move(record);
            haveHeader = true;
        } else {
            csv.records.push_back(std::move(record));
        }
    }
    // Reached by a text that has only separators, such as ";;", whose records were all skipped.
    if (!haveHeader) findings.push_back({1, 0, {}, Problem::EmptyFile, {}});
    return csv;
}

}  // namespace retorno_server::admin

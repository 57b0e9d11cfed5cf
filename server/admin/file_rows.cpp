/*
 * Checks CSV records against a file layout and turns them into typed rows. ReadHeader has to come
 * first: it fills position_, the place of each layout column in the file counted from 1 with 0 for
 * an absent one, and cells_, the width expected of each record. ReadRows then converts the cells
 * and CheckKeys compares the resulting rows. Errors are collected in findings_ and clear the row's
 * ok flag instead of stopping, so one run can report many of them.
 */
#include "server/admin/file_rows.h"

#include <cctype>
#include <stdexcept>
#include <unordered_map>

#include "server/admin/load_values.h"
#include "server/methods/boleto_match.h"

namespace retorno_server::admin {
namespace {

std::string Upper(std::string text) {
    // The cast is needed because toupper is undefined for negative values, which bytes above 0x7F
    // are where char is signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// "S ou N", "F ou J"
std::string FlagChoice(const char* flags) {
    std::string out;
    for (const char* f = flags; *f; ++f) {
        // f[1] tells whether another flag follows, so three flags read "A, B ou C".
        if (!out.empty()) out += f[1] ? ", " : " ou ";
        out += *f;
    }
    return out;
}

}  // namespace

// Maps the header's names to layout columns, in whatever order the file has them. Names are put in
// upper case before the lookup, so the layout's own names must be in upper case to be found.
bool FileRows::ReadHeader(const CsvRecord& header) {
    std::string names;
    for (const FileColumn& c : layout_.columns)
        names += (names.empty() ? "" : ", ") + std::string(c.name);
    // findings_ may already hold entries, so success is judged by whether this call added more.
    const std::size_t before = findings_.size();
    for (std::size_t p = 0; p < header.cells.size(); ++p) {
        const std::string name = Upper(header.cells[p]);
        const int column = static_cast<int>(p) + 1;
        const int index = Index(name);
        if (index < 0)
            findings_.push_back({header.line,
                                 column,
                                 header.cells[p],
                                 Problem::UnknownColumn,
                                 {header.cells[p], names}});
        else if (position_[index] > 0)
            findings_.push_back({header.line, column, name, Problem::RepeatedColumn, {name}});
        else
            position_[index] = column;
    }
    for (std::size_t i = 0; i < layout_.columns.size(); ++i)
        if (layout_.columns[i].required && position_[i] == 0)
            findings_.push_back(
                {header.line, 0, {}, Problem::MissingColumn, {layout_.columns[i].name}});
    cells_ = header.cells.size();
    return findings_.size() == before;
}

void FileRows::ReadRows(const std::vector<CsvRecord>& records) {
    rows_.reserve(records.size());
    for (const CsvRecord& record : records) {
        FileRow row;
        row.line = record.line;
        // One value per layout column, in the layout's order and not the file's; a column that is
        // absent or left blank stays null.
        row.values.assign(layout_.columns.size(), nullptr);
        // With a cell too many or too few, the others may have shifted, so none of them is read.
        // The row is still kept, marked as not ok.
        if (record.cells.size() != cells_) {
            findings_.push_back({record.line,
                                 0,
                                 {},
                                 Problem::CellCount,
                                 {std::to_string(record.cells.size()), std::to_string(cells_)}});
            row.ok = false;
        } else {
            // &= does not short-circuit, so after a bad cell the others are still read and report
            // their own errors.
            for (std::size_t i = 0; i < layout_.columns.size(); ++i)
                if (position_[i] > 0) row.ok &= ReadCell(row, i, record.cells[position_[i] - 1]);
        }
        rows_.push_back(std::move(row));
    }
}

// Reports rows whose first keyColumns values repeat those of an earlier row. Rows already in error
// are skipped and do not claim a key.
void FileRows::CheckKeys() {
    std::unordered_map<std::string, int> first;
    first.reserve(rows_.size());
    for (FileRow& row : rows_) {
        if (!row.ok) continue;
        std::string key;
        for (int k = 0; k < layout_.keyColumns; ++k) {
            const auto* text = std::get_if<std::string>(&row.values[k]);
            // The separator keeps the parts distinct: without it "1" and "23" would give the same
            // key as "12" and "3".
            key += (text ? *text : std::string()) + '\x1f';
        }
        // emplace keeps the first entry, so a third repetition also names the line of the first.
        const auto [it, added] = first.emplace(key, row.line);
        if (!added) {
            Report(row, layout_.columns[0].name, Problem::DuplicateKey,
                   {std::to_string(it->second)});
            row.ok = false;
        }
    }
}

int FileRows::Index(const std::string& name) const {
    for (std::size_t i = 0; i < layout_.columns.size(); ++i)
        if (name == layout_.columns[i].name) return static_cast<int>(i);
    return -1;
}
std::string FileRows::Text(const FileRow& row, const char* name) const {
    const auto* text = std::get_if<std::string>(&Get(row, name));
    return text ? *text : std::string();
}
// Adds a finding to a row already read and marks the row as not ok. For a column the file does not
// have, the finding carries column 0 and no name.
void FileRows::Report(FileRow& row, const std::string& name, Problem problem,
                      std::vector<std::string> args) {
    const int index = Index(name);
    const int column = index < 0 ? 0 : position_[index];
    findings_.push_back(
        {row.line, column, column ? name : std::string(), problem, std::move(args)});
    row.ok = false;
}
// The distinct texts of one column, taken from rows still ok; null, amounts and other values that
// are not text are left out.
std::unordered_set<std::string> FileRows::Values(const char* name) const {
    std::unordered_set<std::string> values;
    for (const FileRow& row : rows_)
        if (row.ok)
            if (const auto* text = std::get_if<std::string>(&Get(row, name))) values.insert(*text);
    return values;
}

std::size_t FileRows::At(const char* name) const {
    const int index = Index(name);
    // An unknown name here is a mistake in the calling code and not in the file, so it throws
    // instead of adding a finding.
    if (index < 0) throw std::logic_error(std::string("no column ") + name);
    return static_cast<std::size_t>(index);
}

// Converts one cell by the kind of its column and stores it in the row. On an error it adds the
// finding, leaves the value null and returns false.
bool FileRows::ReadCell(FileRow& row, std::size_t i, const std::string& cell) {
    const FileColumn& c = layout_.columns[i];
    auto wrong = [&](Problem problem, std::vector<std::string> args = {}) {
        findings_.push_back({row.line, position_[i], c.name, problem, std::move(args)});
        return false;
    };
    if (cell.empty()) {
        // A default is looked at before required, so a blank cell in a required column that has
        // one is accepted. The default is stored as given, without the conversions below.
        if (*c.whenEmpty) {
            row.values[i] = std::string(c.whenEmpty);
            return true;
        }
        return c.required ? wrong(Problem::Blank) : true;
    }
    std::string value = cell;
    switch (c.kind) {
        case CellKind::Code:
            value = methods::NormalizeCode(cell, static_cast<std::size_t>(c.width));
            break;
        case CellKind::Inscription:
            value = InscriptionDigits(cell);
            break;
        case CellKind::Flag:
            value = Upper(cell);
            // The size is tested first, so value[0] exists and a cell such as "SN" is refused
            // although both letters may be allowed.
            if (value.size() != 1 ||
                std::string_view(c.flags).find(value[0]) == std::string_view::npos)
                return wrong(Problem::BadFlag, {cell, FlagChoice(c.flags)});
            break;
        case CellKind::Amount: {
            Problem why;
            const auto cents = ParseCents(cell, why);
            if (!cents) return wrong(why, {cell});
            // Zero is refused along with negative amounts.
            if (*cents <= 0) return wrong(Problem::NotPositive, {cell});
            row.values[i] = *cents;
            return true;
        }
        case CellKind::Date: {
            const auto date = ParseDate(cell);
            if (!date) return wrong(Problem::BadDate, {cell});
            row.values[i] = *date;
            return true;
        }
        case CellKind::Text:
            break;
    }
    // Measures the converted value and not the cell as typed, though the message quotes the cell.
    // A width of 0 sets no limit.
    if (c.width > 0 && CharacterCount(value) > static_cast<std::size_t>(c.width))
        return wrong(Problem::TooLong, {cell, std::to_string(c.width)});
    row.values[i] = std::move(value);
    return true;
}

}  // namespace retorno_server::admin

// A loaded file's lines read against its layout: the header's columns, each cell as the
// database keeps it, a key once per file; what is wrong becomes findings.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "server/admin/csv_text.h"
#include "server/admin/load_findings.h"
#include "server/admin/load_layouts.h"
#include "services/db/database.h"

namespace retorno_server::admin {

struct FileRow {
    int line = 0;
    std::vector<svc::db::Param> values;  // per layout column; null: empty or not in the file
    bool ok = true;                      // every cell read, nothing found wrong
};

class FileRows {
  public:
    FileRows(const FileLayout& layout, std::vector<LoadFinding>& findings)
        : layout_(layout), findings_(findings), position_(layout.columns.size(), 0) {}

    // False when the header is wrong: then no line can be read.
    bool ReadHeader(const CsvRecord& header);
    void ReadRows(const std::vector<CsvRecord>& records);
    // A key twice in the file: the later line is wrong.
    void CheckKeys();

    int Index(const std::string& name) const;  // in the layout; -1 when absent
    bool Has(const char* name) const { return position_[At(name)] > 0; }
    const svc::db::Param& Get(const FileRow& row, const char* name) const {
        return row.values[At(name)];
    }
    std::string Text(const FileRow& row, const char* name) const;  // "" for null
    // A finding at the row's cell of the column (the whole line when the file lacks it).
    void Report(FileRow& row, const std::string& name, Problem problem,
                std::vector<std::string> args = {});
    std::vector<FileRow>& Rows() { return rows_; }
    // The distinct values of a column among the lines read.
    std::unordered_set<std::string> Values(const char* name) const;

  private:
    std::size_t At(const char* name) const;
    bool ReadCell(FileRow& row, std::size_t i, const std::string& cell);

    const FileLayout& layout_;
    std::vector<LoadFinding>& findings_;
    std::vector<int> position_;  // per layout column: its place in the file from 1, 0 if absent
    std::size_t cells_ = 0;
    std::vector<FileRow> rows_;
};

}  // namespace retorno_server::admin

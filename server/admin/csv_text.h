// The CSV files of `retorno-server carregar`: UTF-8 or Latin-1 text (Windows-1252, as
// spreadsheets save it), ";" or "," between cells (whichever the header line uses), cells
// in double quotes where they hold the separator, a quote or a line break.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/admin/load_findings.h"

namespace retorno_server::admin {

// The bytes as UTF-8: valid UTF-8 stays as it is (without a leading byte-order mark),
// anything else is read as Windows-1252.
std::string ToUtf8(std::string_view bytes);

struct CsvRecord {
    int line = 0;  // where the record starts in the file, from 1
    std::vector<std::string> cells;
};

struct CsvText {
    char separator = ';';
    CsvRecord header;
    std::vector<CsvRecord> records;  // blank lines and lines of empty cells left out
};

// Splits UTF-8 text into the header and the records; unquoted cells are trimmed of
// blanks. A text without a header line, or with an unclosed quote, gives a finding.
CsvText SplitCsv(std::string_view text, std::vector<LoadFinding>& findings);

}  // namespace retorno_server::admin

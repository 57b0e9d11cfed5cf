// `retorno-server carregar TIPO ARQUIVO.csv`: one file of receivables data into the
// database, whole or not at all. Every line is checked first (its cells, its key once in
// the file, what it names in the database); with any finding nothing is written.
// Loading the same file again changes nothing: rows are matched by their key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "server/admin/load_findings.h"
#include "server/admin/load_layouts.h"
#include "services/db/database.h"

namespace retorno_server::admin {

struct LoadOptions {
    std::string today;  // "YYYY-MM-DD", the default of dates a new row needs; empty: today
};

struct LoadReport {
    std::vector<LoadFinding> findings;  // by line; when any, nothing was written
    std::size_t rows = 0;               // data lines of the file
    std::size_t inserted = 0, changed = 0, same = 0;
};

LoadReport LoadFile(svc::db::Connection& db, const FileLayout& layout, std::string_view bytes,
                    const LoadOptions& options = {});

}  // namespace retorno_server::admin

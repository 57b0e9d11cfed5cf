// What a loaded file writes, kind by kind: the tables and their rows by key, after the
// checks of what the lines name in the database (a boleto's branch, customer, account...).
#pragma once

#include <string>
#include <vector>

#include "server/admin/file_rows.h"
#include "server/admin/keyed_table.h"

namespace retorno_server::admin {

// One table a file writes, and how its refusals read.
struct PlannedTable {
    KeyedTable table;
    bool main = false;  // the table whose rows the report counts
    // A refused row: a boleto a return has touched, or a row of another table registered
    // otherwise ("a remessa", shown at its column).
    Problem refusal = Problem::LockedBoleto;
    std::string what, reportColumn;
};

// The tables in the order they are written; the lines' findings go to the file.
// today: "YYYY-MM-DD", the default of the dates a new row needs.
std::vector<PlannedTable> PlanLoad(svc::db::Connection& db, FileRows& file, LoadKind kind,
                                   const std::string& today);

}  // namespace retorno_server::admin

// A table's records as JSON objects or as a text table.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_out.h"
#include "services/data/dataset.h"

namespace cli {

// Every stored record in insertion order, filter or not, each an object of every stored
// field by its name: null where null, dates "YYYY-MM-DD" (date-times with a time of day
// "YYYY-MM-DDTHH:MM:SS"), numbers as numbers.
void WriteRecordsJson(JsonOut& out, const svc::TClientDataSet& table);

// The fields of a table: [{"name":..., "type":..., "size":...}, ...].
void WriteFieldsJson(JsonOut& out, const svc::TClientDataSet& table);

struct Column {
    std::string title;
    bool rightAligned = false;
};

// A text table with a title row; widths follow the longest cell (in characters).
void PrintTable(std::FILE* out, const std::vector<Column>& columns,
                const std::vector<std::vector<std::string>>& rows);

}  // namespace cli

// Many values in one bound parameter: a JSON text that the database itself unpacks
// (SQLite's json_each, PostgreSQL's json functions), so a return of any size is looked up
// and written with a few statements, and no value ever becomes SQL text.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::methods {

struct JsonColumn {
    const char* name;  // the key in each JSON object and the column name
    const char* type;  // "text", "bigint", "date" or "timestamp"
};

// A FROM item "<source> AS alias" whose rows are the objects of the JSON array bound at
// $param, one column per key.
std::string JsonRows(svc::db::Dialect dialect, int param, const char* alias,
                     std::initializer_list<JsonColumn> columns);

// The texts as a JSON array.
std::string JsonArray(const std::vector<std::string>& texts);

// A bound value as a JSON value: a string, a number or null.
void AppendJsonValue(std::string& out, const svc::db::Param& value);

// A subquery giving the texts of the JSON array of strings bound at $param, for
// "column IN (...)".
std::string JsonTexts(svc::db::Dialect dialect, int param);

}  // namespace retorno_server::methods

// Database values into the fields of an answer table.
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/db/database.h"

namespace retorno_server::methods {

// Column `column` of the current row into the field: texts as they are, dates and
// date-times from their ISO text, amounts from cents; null stays null.
void SetText(svc::TField& field, const svc::db::Statement& row, int column);
void SetDate(svc::TField& field, const svc::db::Statement& row, int column);
void SetCents(svc::TField& field, const svc::db::Statement& row, int column);

// Appends every row of the statement to the table, each column into the field its name
// (its alias) names, by the field's kind: dates from ISO text, floating amounts from cents.
// A column that names no field of the table is a std::logic_error.
void AppendRows(svc::db::Statement& rows, svc::TClientDataSet& table);

// "YYYY-MM-DD" of a date the client sent.
std::string DayText(svc::TDateTime day);

}  // namespace retorno_server::methods

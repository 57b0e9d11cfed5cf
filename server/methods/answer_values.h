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

// "YYYY-MM-DD" of a date the client sent.
std::string DayText(svc::TDateTime day);

}  // namespace retorno_server::methods

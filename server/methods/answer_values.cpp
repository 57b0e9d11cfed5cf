/*
 * Copies database rows into the fields of an answer table. AppendRows picks SetDate, SetText or
 * SetCents for each column by the kind of its field, then runs those setters on every row. A null
 * clears the field in all three.
 */
#include "server/methods/answer_values.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "server/methods/money.h"
#include "services/util/datetime.h"

namespace retorno_server::methods {

void SetText(svc::TField& field, const svc::db::Statement& row, int column) {
    if (row.IsNull(column))
        field.Clear();
    else
        field.SetString(row.Text(column));
}

void SetDate(svc::TField& field, const svc::db::Statement& row, int column) {
    svc::TDateTime value = 0;
    std::string text = row.IsNull(column) ? std::string() : row.Text(column);
    // Turns the blank between date and time into the ISO "T": "2024-01-31 10:20:30" becomes
    // "2024-01-31T10:20:30". Text that still does not parse clears the field.
    if (text.size() > 10 && text[10] == ' ') text[10] = 'T';
    if (!text.empty() && svc::SysUtils::TryIsoToDateTime(text, value))
        field.SetDateTime(value);
    else
        field.Clear();
}

void SetCents(svc::TField& field, const svc::db::Statement& row, int column) {
    if (row.IsNull(column))
        field.Clear();
    else
        field.SetFloat(FromCents(row.Int(column)));
}

void AppendRows(svc::db::Statement& rows, svc::TClientDataSet& table) {
    using Set = void (*)(svc::TField&, const svc::db::Statement&, int);
    std::vector<std::pair<svc::TField*, Set>> into;
    while (rows.Step()) {
        // Columns are matched to fields once, on the first row. A result without rows therefore
        // never reports a column that names no field.
        if (into.empty()) {
            for (int i = 0; i < rows.ColumnCount(); ++i) {
                svc::TField* field = table.FindField(rows.ColumnName(i));
                if (!field)
                    throw std::logic_error("the column " + rows.ColumnName(i) +
                                           " names no field of " + table.Name());
                // Any field that is neither date nor text is read as whole cents.
                into.emplace_back(field, field->IsDate()   ? SetDate
                                         : field->IsText() ? SetText
                                                           : SetCents);
            }
        }
        table.Append();
        for (std::size_t i = 0; i < into.size(); ++i)
            into[i].second(*into[i].first, rows, static_cast<int>(i));
        table.Post();
    }
}

std::string DayText(svc::TDateTime day) {
    return svc::SysUtils::DateToIso(day);
}

}  // namespace retorno_server::methods

#include "server/methods/answer_values.h"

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

std::string DayText(svc::TDateTime day) {
    return svc::SysUtils::DateToIso(day);
}

}  // namespace retorno_server::methods

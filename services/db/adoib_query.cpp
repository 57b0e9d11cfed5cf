/*
 * Turns SQL with named parameters into numbered form, binds the values and loads the whole result
 * into dataset_. SetSQL rebuilds params_ from the texts; Open then passes the query to its own
 * connection or to the lookup source, which can fill it through OpenOn or OpenWith. Both match
 * fields to columns by name before Fill creates the dataset, so a missing column throws while the
 * dataset is still closed.
 */
#include "services/db/adoib_query.h"

#include <cctype>
#include <charconv>
#include <functional>

#include "services/db/lookup_database.h"
#include "services/net/wire_dates.h"
#include "services/util/same_text.h"

namespace svc {
namespace {

bool NameStart(char c) {
    // The cast matters for bytes above 127: where char is signed they are negative, and
    // std::isalpha is undefined for such values.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool NamePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Copies a quoted text or identifier (the quote doubled inside it) and returns the
// position after it.
size_t SkipQuoted(std::string_view sql, size_t pos, std::string& out) {
    // In 'it''s' the search stops at index 3, sees the quote doubled at 4 and resumes at 5, then
    // finds the closing quote at 6 and returns 7. A quote that is never closed takes the rest of
    // the SQL with it.
    const char quote = sql[pos];
    size_t end = pos + 1;
    for (;;) {
        end = sql.find(quote, end);
        if (end == std::string_view::npos) {
            end = sql.size();
            break;
        }
        if (end + 1 < sql.size() && sql[end + 1] == quote) {
            end += 2;
            continue;
        }
        ++end;
        break;
    }
    out.append(sql.substr(pos, end - pos));
    return end;
}

}  // namespace

std::string TParam::AsString() const {
    if (const auto* text = std::get_if<std::string>(&value_)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value_)) return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value_)) {
        // std::to_chars writes the shortest text that reads back as the same double, at most 24
        // characters, and ignores the locale, so the decimal sign is a point.
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *real);
        return std::string(buffer, end);
    }
    // Null gives an empty text, so a caller that must tell it from an empty string asks IsNull.
    return {};
}

NumberedSql NumberParameters(std::string_view sql) {
    NumberedSql result;
    result.sql.reserve(sql.size());
    size_t pos = 0;
    while (pos < sql.size()) {
        const char c = sql[pos];
        if (c == '\'' || c == '"') {
            pos = SkipQuoted(sql, pos, result.sql);
        } else if (c == '-' && pos + 1 < sql.size() && sql[pos + 1] == '-') {
            // The newline itself is not taken here; the next pass copies it as an ordinary
            // character.
            size_t end = sql.find('\n', pos);
            if (end == std::string_view::npos) end = sql.size();
            result.sql.append(sql.substr(pos, end - pos));
            pos = end;
        } else if (c == '/' && pos + 1 < sql.size() && sql[pos + 1] == '*') {
            size_t end = sql.find("*/", pos + 2);
            end = end == std::string_view::npos ? sql.size() : end + 2;
            result.sql.append(sql.substr(pos, end - pos));
            pos = end;
        } else if (c == ':' && pos + 1 < sql.size() && sql[pos + 1] == ':') {
            // Both colons go at once. Copying only the first would leave ":text" of "x::text" to
            // be read as a parameter on the next pass.
            result.sql.append("::");
            pos += 2;
        } else if (c == ':' && pos + 1 < sql.size() && NameStart(sql[pos + 1])) {
            size_t end = pos + 1;
            while (end < sql.size() && NamePart(sql[end])) ++end;
            const std::string_view name = sql.substr(pos + 1, end - pos - 1);
            // The position in names gives the number: ":A, :B, :a" becomes "$1, $2, $1" with the
            // names A and B.
            size_t index = 0;
            while (index < result.names.size() && !IEquals(result.names[index], name)) ++index;
            if (index == result.names.size()) result.names.emplace_back(name);
            result.sql += "$" + std::to_string(index + 1);
            pos = end;
        } else {
            // A colon without a name start after it, as in 12:30, also ends up here and is copied
            // as it is.
            result.sql += c;
            ++pos;
        }
    }
    return result;
}

// name_ is declared before dataset_ and so is copied before name is moved from.
TADOIBQuery::TADOIBQuery(std::string name) : name_(name), dataset_(std::move(name)) {}

void TADOIBQuery::SetSQL(db::Dialect dialect, std::string sql) {
    Close();
    // The other dialect's text stays, and its parameters with it.
    sql_[dialect] = std::move(sql);
    RefreshParams();
}

void TADOIBQuery::SetSQL(std::string sql) {
    Close();
    // The copy must come before the move, or the SQLite text would be taken from a string already
    // moved from.
    sql_[db::Dialect::SQLite] = sql;
    sql_[db::Dialect::PostgreSQL] = std::move(sql);
    RefreshParams();
}

// Collects the parameters of both dialects' texts, each name once whatever its case. The vector is
// replaced as a whole, so a reference from ParamByName or a pointer from FindParam does not
// outlive a SetSQL.
void TADOIBQuery::RefreshParams() {
    std::vector<TParam> params;
    for (const auto& [dialect, sql] : sql_) {
        for (const std::string& name : NumberParameters(sql).names) {
            bool known = false;
            for (const TParam& p : params) known = known || IEquals(p.Name(), name);
            if (known) continue;
            // A parameter that stays keeps the value it was given.
            TParam param(name);
            for (const TParam& old : params_) {
                // Copies the old parameter whole, so its earlier spelling of the name stays as
                // well as its value.
                if (IEquals(old.Name(), name)) param = old;
            }
            params.push_back(std::move(param));
        }
    }
    params_ = std::move(params);
}

TField& TADOIBQuery::AddField(std::string name, FieldType type, int size, std::string label) {
    return dataset_.AddField(std::move(name), type, size, std::move(label));
}

TParam* TADOIBQuery::FindParam(std::string_view name) {
    for (TParam& param : params_) {
        if (IEquals(param.Name(), name)) return &param;
    }
    return nullptr;
}

TParam& TADOIBQuery::ParamByName(std::string_view name) {
    if (TParam* param = FindParam(name)) return *param;
    throw EDatabaseError(name_ + ": parameter " + std::string(name) + " not found");
}

void TADOIBQuery::Close() {
    // Only the rows go; SQL, parameter values and field definitions stay, so the query can be
    // opened again with other values.
    if (dataset_.Active()) dataset_.Close();
}

// The shared_ptr returned by CurrentLookupSource lives until the call ends, so replacing the
// source meanwhile does not destroy it under a running query.
void TADOIBQuery::Open() {
    Close();
    if (connection_)
        OpenOn(*connection_);
    else
        db::CurrentLookupSource()->Open(*this);
}

void TADOIBQuery::OpenWith(TClientDataSet& rows) {
    Close();
    const int fieldCount = dataset_.FieldCount();
    std::vector<const TField*> columns(fieldCount, nullptr);
    for (int i = 0; i < fieldCount; ++i) {
        const TField& field = dataset_.Fields(i);
        // A calculated field has no column to read; its entry stays null and the copying loop
        // passes over it.
        if (field.Calculated) continue;
        columns[i] = rows.FindField(field.FieldName());
        if (!columns[i])
            throw EDatabaseError(name_ + ": a resposta não tem a coluna " + field.FieldName());
    }
    Fill([&] {
        // Records are numbered from 1 here, while fields are numbered from 0.
        for (int rec = 1; rec <= rows.RecordCount(); ++rec) {
            dataset_.Append();
            rows.PeekRecord(rec, [&] {
                for (int i = 0; i < fieldCount; ++i) {
                    // A null is not copied: the field is left as Append made it.
                    if (columns[i] && !columns[i]->IsNull())
                        dataset_.Fields(i).SetValue(columns[i]->GetValue());
                }
            });
            dataset_.Post();
        }
    });
}

void TADOIBQuery::Fill(const std::function<void()>& appendRows) {
    dataset_.CreateDataSet();
    dataset_.DisableControls();
    try {
        appendRows();
    } catch (...) {
        // Controls are enabled again on both paths, so that each DisableControls has its match,
        // and the exception goes on to the caller of Open.
        dataset_.EnableControls();
        dataset_.Close();
        throw;
    }
    dataset_.EnableControls();
    dataset_.First();
}

void TADOIBQuery::OpenOn(db::Connection& db) {
    Close();
    const auto text = sql_.find(db.GetDialect());
    if (text == sql_.end() || text->second.empty())
        throw EDatabaseError(name_ + ": no SQL text for this database");
    const NumberedSql numbered = NumberParameters(text->second);

    auto statement = db.Prepare(numbered.sql);
    // Names count from 0 and parameters from 1, so names[0] is bound to $1. ParamByName finds each
    // of them, as RefreshParams read the same text; one that was never set binds null.
    for (size_t i = 0; i < numbered.names.size(); ++i) {
        statement->Bind(static_cast<int>(i + 1), ParamByName(numbered.names[i]).Value());
    }

    // The first Step runs the statement, so the columns are known after it.
    const bool hasRow = statement->Step();
    const int fieldCount = dataset_.FieldCount();
    std::vector<int> columns(fieldCount, -1);
    for (int i = 0; i < fieldCount; ++i) {
        const TField& field = dataset_.Fields(i);
        if (field.Calculated) continue;
        columns[i] = statement->ColumnIndex(field.FieldName());
        if (columns[i] < 0) {
            throw EDatabaseError(name_ + ": the query gives no column " + field.FieldName());
        }
    }

    Fill([&] {
        // The fields are looked up once, after Fill has created the dataset, and not again for
        // every row.
        std::vector<TField*> fields(fieldCount, nullptr);
        for (int i = 0; i < fieldCount; ++i) fields[i] = &dataset_.Fields(i);
        // Starts from the result of the first Step, made above to learn the columns; another Step
        // before the first Append would lose row one.
        for (bool row = hasRow; row; row = statement->Step()) {
            dataset_.Append();
            for (int i = 0; i < fieldCount; ++i) {
                if (columns[i] < 0 || statement->IsNull(columns[i])) continue;
                TField& field = *fields[i];
                switch (field.DataType()) {
                    case FieldType::String:
                    case FieldType::FixedString:
                        field.SetString(statement->Text(columns[i]));
                        break;
                    case FieldType::Float:
                        field.SetFloat(statement->Double(columns[i]));
                        break;
                    case FieldType::Date:
                    case FieldType::DateTime: {
                        std::string stamp = statement->Text(columns[i]);
                        // "2024-05-01 13:45:00" has its space at index 10 and becomes
                        // "2024-05-01T13:45:00"; a bare date of ten characters is left alone.
                        if (stamp.size() > 10 && stamp[10] == ' ') stamp[10] = 'T';
                        const auto value = wire::ParseDate(
                            stamp, field.DataType() == FieldType::Date && stamp.size() == 10);
                        // One unreadable date ends the whole load: the exception passes through
                        // Fill, which closes the dataset with the rows added so far.
                        if (!value) {
                            throw EDatabaseError(name_ + ": " + field.FieldName() +
                                                 " holds no date: " + stamp);
                        }
                        field.SetDateTime(*value);
                        break;
                    }
                }
            }
            dataset_.Post();
        }
    });
}

}  // namespace svc

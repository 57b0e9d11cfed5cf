/*
 * Writes both halves of a set query: JsonRows and JsonTexts give the SQL that unpacks a JSON array
 * bound at one placeholder, while JsonArray and AppendJsonValue write JSON text. An array from
 * JsonArray has the shape that JsonTexts unpacks. The dialect must be that of the database that
 * runs the statement, since each branch uses functions of that database.
 */
#include "server/methods/json_sets.h"

#include "services/util/json_text.h"

namespace retorno_server::methods {

std::string JsonRows(svc::db::Dialect dialect, int param, const char* alias,
                     std::initializer_list<JsonColumn> columns) {
    const std::string p = "$" + std::to_string(param);
    std::string sql;
    if (dialect == svc::db::Dialect::PostgreSQL) {
        sql = "json_to_recordset(" + p + "::json) AS " + alias + "(";
        bool first = true;
        for (const JsonColumn& c : columns) {
            if (!first) sql += ", ";
            first = false;
            sql += std::string(c.name) + " " + c.type;
        }
        return sql + ")";
    }
    // The column types go unused here, so a value keeps the type its JSON gave it. Column id,
    // parameter 2 and alias r give (SELECT json_extract(value, '$.id') AS id FROM json_each($2))
    // AS r.
    sql = "(SELECT ";
    bool first = true;
    for (const JsonColumn& c : columns) {
        if (!first) sql += ", ";
        first = false;
        sql += std::string("json_extract(value, '$.") + c.name + "') AS " + c.name;
    }
    return sql + " FROM json_each(" + p + ")) AS " + alias;
}

void AppendJsonValue(std::string& out, const svc::db::Param& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        svc::AppendJsonString(out, *text);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        out += std::to_string(*number);
    else
        out += "null";
}

std::string JsonArray(const std::vector<std::string>& texts) {
    std::string out = "[";
    // Only an estimate of the room needed; longer texts just make the string grow.
    out.reserve(texts.size() * 14 + 2);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i) out += ',';
        svc::AppendJsonString(out, texts[i]);
    }
    return out + "]";
}

std::string JsonTexts(svc::db::Dialect dialect, int param) {
    const std::string p = "$" + std::to_string(param);
    if (dialect == svc::db::Dialect::PostgreSQL)
        return "(SELECT json_array_elements_text(" + p + "::json))";
    return "(SELECT value FROM json_each(" + p + "))";
}

}  // namespace retorno_server::methods

// A database table's row as named values: one struct per table and the table's columns,
// each naming the member it stores. A writer goes through the columns, so a value lands
// only in the column named for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/db/database.h"
#include "services/util/consiste.h"

namespace retorno_server::methods {

template <class Row>
struct Column {
    const char* name;     // in the database
    const char* sqlType;  // PostgreSQL's, for rows that travel as JSON
    int size = 0;         // characters of a text column
    std::string Row::*text = nullptr;
    std::int64_t Row::*number = nullptr;

    // The value to store: an empty text is null, a longer one keeps the column's size.
    svc::db::Param Value(const Row& row) const {
        if (number) return row.*number;
        const std::string& value = row.*text;
        if (value.empty()) return nullptr;
        if (size > 0 && value.size() > static_cast<std::size_t>(size))
            return svc::Consiste::LeftChars(value, size);
        return value;
    }
};

template <class Row>
Column<Row> TextColumn(const char* name, int size, std::string Row::*member) {
    return {name, "text", size, member, nullptr};
}
// "YYYY-MM-DD"
template <class Row>
Column<Row> DateColumn(const char* name, std::string Row::*member) {
    return {name, "date", 0, member, nullptr};
}
// "YYYY-MM-DD HH:MM:SS"
template <class Row>
Column<Row> StampColumn(const char* name, std::string Row::*member) {
    return {name, "timestamp", 0, member, nullptr};
}
// Integer cents, or a sequence number.
template <class Row>
Column<Row> NumberColumn(const char* name, std::int64_t Row::*member) {
    return {name, "bigint", 0, nullptr, member};
}

template <class Row>
struct Table {
    const char* name;
    std::vector<Column<Row>> columns;
};

}  // namespace retorno_server::methods

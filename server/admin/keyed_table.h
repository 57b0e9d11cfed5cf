// The rows a loaded file writes into one table, by key: a key the database lacks is
// inserted; a key it has is compared, and then updated, kept or refused as the table
// allows. Table and column names come from the program; every value is bound.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::admin {

enum class SqlType { Text, Date, Int };

enum class ColumnUse {
    Normal,       // written, and compared with what the database holds
    InsertOnly,   // a new row's default: not compared, never updated
    NotCompared,  // follows the other columns: written, not compared
};

struct WriteColumn {
    std::string name;
    SqlType type = SqlType::Text;
    ColumnUse use = ColumnUse::Normal;
};

enum class OnExisting {
    Update,            // a row that differs takes the file's values
    Keep,              // a row the database has stays as it is
    Refuse,            // a row that differs is refused
    RefuseWhenLocked,  // a row that differs is refused when the lock condition holds
};

struct Refusal {
    int line = 0;
    std::string key;     // the row's first key column
    std::string column;  // the first column that differs
    std::string value;   // what the database holds there
};

struct WriteCounts {
    std::size_t inserted = 0, changed = 0, same = 0;
};

class KeyedTable {
  public:
    // The first keyCount columns are the key. lockCondition: an SQL condition on the
    // table's row "t" (RefuseWhenLocked).
    KeyedTable(std::string table, std::vector<WriteColumn> columns, std::size_t keyCount,
               OnExisting onExisting, std::string lockCondition = {});

    // A row, in the order of the columns. A key added before keeps its first row; when
    // the compared values differ, the line of that first row comes back.
    std::optional<int> Add(int line, std::vector<svc::db::Param> values);
    std::size_t Size() const { return rows_.size(); }

    // Reads what the database holds for the rows' keys; the rows it may not change.
    std::vector<Refusal> Compare(svc::db::Connection& db);
    // Writes what Compare found new or changed.
    WriteCounts Write(svc::db::Connection& db);

  private:
    enum class State { New, Same, Changed, Kept };
    struct Row {
        int line;
        std::vector<svc::db::Param> values;
        State state = State::New;
    };
    std::string KeyOf(const std::vector<svc::db::Param>& values) const;
    bool Compared(std::size_t column) const;
    void WriteSQLite(svc::db::Connection& db, bool inserts);
    void WritePostgreSQL(svc::db::Connection& db, bool inserts);

    std::string table_;
    std::vector<WriteColumn> columns_;
    std::size_t keyCount_;
    OnExisting onExisting_;
    std::string lockCondition_;
    std::vector<Row> rows_;
    std::unordered_map<std::string, std::size_t> byKey_;
};

// The rows of a table whose key column holds one of the values: key -> the other
// columns asked for, as text ("" for null). Reads in batches, each value bound.
std::unordered_map<std::string, std::vector<std::string>> RowsByKey(
    svc::db::Connection& db, const std::string& table, const std::string& keyColumn,
    const std::vector<std::string>& otherColumns, const std::unordered_set<std::string>& keys);

}  // namespace retorno_server::admin

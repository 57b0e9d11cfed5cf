/*
 * Collects rows by key, finds out what the database already holds for those keys, and writes the
 * difference. The calls go in the order Add, Compare, Write: Add starts each row as New, Compare
 * moves the rows it finds to Same, Changed or Kept, and Write inserts the New and updates the
 * Changed. The row state is the only link between the last two, so Write without Compare would try
 * to insert every row. Keys travel as JSON lists in bound parameters, which keeps the statement
 * text the same for any number of rows. RowsByKey is a separate lookup that reads in the same
 * batched way.
 */
#include "server/admin/keyed_table.h"

#include <algorithm>
#include <cctype>

#include "server/methods/json_sets.h"
#include "services/util/json_text.h"

namespace retorno_server::admin {

using svc::db::Dialect;
using svc::db::Param;

namespace {

// Rows per statement: a few thousand keys or rows travel as one JSON parameter.
constexpr std::size_t kBatch = 4000;

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string Lower(const std::string& name) {
    std::string text = name;
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Types for the column list of json_to_recordset, which needs one for each column it yields.
const char* PgType(SqlType type) {
    switch (type) {
        case SqlType::Date:
            return "date";
        case SqlType::Int:
            return "bigint";
        case SqlType::Text:
            break;
    }
    return "text";
}

// A set of "01" and "02" gives ["01","02"], in no fixed order, which an IN test does not mind; an
// empty set gives []. A size above 1 means that something already follows the bracket.
std::string JsonOf(const std::unordered_set<std::string>& texts) {
    std::string out = "[";
    for (const std::string& t : texts) {
        if (out.size() > 1) out += ',';
        svc::AppendJsonString(out, t);
    }
    return out + "]";
}

// A number becomes its decimal digits and null becomes "", so in a key null and the empty text
// count as the same.
std::string TextOf(const Param& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return {};
}

}  // namespace

// At least one key column is needed, and no more than there are columns: the WHERE clauses are
// built from the keys, and a refusal names the row by values[0].
KeyedTable::KeyedTable(std::string table, std::vector<WriteColumn> columns, std::size_t keyCount,
                       OnExisting onExisting, std::string lockCondition)
    : table_(std::move(table)),
      columns_(std::move(columns)),
      keyCount_(keyCount),
      onExisting_(onExisting),
      lockCondition_(std::move(lockCondition)) {}

// The separator keeps composite keys apart: without it ("1", "23") and ("12", "3") would both read
// "123". Add and Compare must build keys through this one method, or rows read from the database
// would not be found in byKey_.
std::string KeyedTable::KeyOf(const std::vector<Param>& values) const {
    std::string key;
    for (std::size_t i = 0; i < keyCount_; ++i) {
        if (i) key += '\x1f';
        key += TextOf(values[i]);
    }
    return key;
}

// Key columns are left out because rows that meet here already agree on them. A NotCompared column
// never makes a row Changed by itself; it is rewritten only when a Normal column differs.
bool KeyedTable::Compared(std::size_t column) const {
    return column >= keyCount_ && columns_[column].use == ColumnUse::Normal;
}

std::optional<int> KeyedTable::Add(int line, std::vector<Param> values) {
    const std::string key = KeyOf(values);
    // The index stored is the place the row takes in the push_back below, so nothing may be added
    // to rows_ in between.
    const auto [it, added] = byKey_.emplace(key, rows_.size());
    if (!added) {
        const Row& first = rows_[it->second];
        // The repeated row is dropped either way; the line number comes back only when a compared
        // value contradicts the first row.
        for (std::size_t c = keyCount_; c < columns_.size(); ++c)
            if (Compared(c) && first.values[c] != values[c]) return first.line;
        return std::nullopt;
    }
    rows_.push_back({line, std::move(values)});
    return std::nullopt;
}

// Rows the query does not return stay New. A refusal is reported and its row becomes Kept, so a
// later Write leaves it alone.
std::vector<Refusal> KeyedTable::Compare(svc::db::Connection& db) {
    const Dialect dialect = db.GetDialect();
    std::string select = "SELECT ";
    for (std::size_t c = 0; c < columns_.size(); ++c)
        if (c < keyCount_ || Compared(c)) select += "t." + columns_[c].name + ", ";
    // The lock flag is always the last column, a constant 0 without a condition, so the reading
    // loop below needs no special case.
    select += lockCondition_.empty() ? "0" : "CASE WHEN " + lockCondition_ + " THEN 1 ELSE 0 END";
    select += " FROM " + table_ + " t WHERE ";
    // Each key column gets its own list, so the query matches every combination of them: for keys
    // (01, A) and (02, B) it can also return (01, B), which the lookup in byKey_ discards.
    for (std::size_t k = 0; k < keyCount_; ++k)
        select += (k ? " AND t." : "t.") + columns_[k].name + " IN " +
                  methods::JsonTexts(dialect, static_cast<int>(k) + 1);
    auto statement = db.Prepare(select);

    std::vector<Refusal> refusals;
    for (std::size_t from = 0; from < rows_.size(); from += kBatch) {
        const std::size_t to = std::min(rows_.size(), from + kBatch);
        std::vector<std::unordered_set<std::string>> keys(keyCount_);
        for (std::size_t r = from; r < to; ++r)
            for (std::size_t k = 0; k < keyCount_; ++k) keys[k].insert(TextOf(rows_[r].values[k]));
        for (std::size_t k = 0; k < keyCount_; ++k)
            statement->Bind(static_cast<int>(k) + 1, JsonOf(keys[k]));

        while (statement->Step()) {
            std::vector<Param> held(columns_.size(), nullptr);
            int at = 0;
            for (std::size_t c = 0; c < columns_.size(); ++c) {
                // The same test as in the SELECT list: "at" counts selected columns while c counts
                // all of them, and after the loop "at" points to the lock flag.
                if (!(c < keyCount_ || Compared(c))) continue;
                if (statement->IsNull(at))
                    held[c] = nullptr;
                else if (columns_[c].type == SqlType::Int)
                    held[c] = statement->Int(at);
                else
                    held[c] = statement->Text(at);
                ++at;
            }
            const bool locked = statement->Int(at) != 0;
            const auto found = byKey_.find(KeyOf(held));
            if (found == byKey_.end()) continue;  // another pair of the asked-for values
            Row& row = rows_[found->second];
            // columns_.size() stands for "no difference"; the loop stops at the first differing
            // column, the one a refusal names.
            std::size_t differs = columns_.size();
            for (std::size_t c = keyCount_; c < columns_.size() && differs == columns_.size(); ++c)
                if (Compared(c) && row.values[c] != held[c]) differs = c;
            if (differs == columns_.size()) {
                row.state = State::Same;
            } else if (onExisting_ == OnExisting::Keep) {
                row.state = State::Kept;
            } else if (onExisting_ == OnExisting::Refuse ||
                       (onExisting_ == OnExisting::RefuseWhenLocked && locked)) {
                row.state = State::Kept;
                refusals.push_back({row.line, TextOf(row.values[0]), columns_[differs].name,
                                    TextOf(held[differs])});
            } else {
                // Reached under Update, and under RefuseWhenLocked when the row is not locked.
                row.state = State::Changed;
            }
        }
        statement->Reset();
    }
    return refusals;
}

WriteCounts KeyedTable::Write(svc::db::Connection& db) {
    const bool pg = db.GetDialect() == Dialect::PostgreSQL;
    for (bool inserts : {true, false}) {
        if (pg)
            WritePostgreSQL(db, inserts);
        else
            WriteSQLite(db, inserts);
    }
    WriteCounts counts;
    for (const Row& row : rows_) {
        if (row.state == State::New) ++counts.inserted;
        if (row.state == State::Changed) ++counts.changed;
        // Kept rows, refused ones included, count as same because nothing was written for them.
        if (row.state == State::Same || row.state == State::Kept) ++counts.same;
    }
    return counts;
}

void KeyedTable::WriteSQLite(svc::db::Connection& db, bool inserts) {
    std::unique_ptr<svc::db::Statement> statement;
    // For columns K (key), A, B (InsertOnly) and C, the update reads SET A = $1, C = $2 WHERE K =
    // $3, and order holds 1, 3, 0.
    std::vector<std::size_t> order;  // the columns in the order of their parameters
    if (inserts) {
        std::string names, values;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            names += (c ? ", " : "") + columns_[c].name;
            values += (c ? ", $" : "$") + std::to_string(c + 1);
            order.push_back(c);
        }
        statement =
            db.Prepare("INSERT INTO " + table_ + " (" + names + ") VALUES (" + values + ")");
    } else {
        std::string set, where;
        for (std::size_t c = keyCount_; c < columns_.size(); ++c) {
            if (columns_[c].use == ColumnUse::InsertOnly) continue;
            order.push_back(c);
            set += (set.empty() ? "" : ", ") + columns_[c].name + " = $" +
                   std::to_string(order.size());
        }
        // With nothing but the key and InsertOnly columns there is nothing to set, and an UPDATE
        // with an empty SET would not parse.
        if (set.empty()) return;
        for (std::size_t k = 0; k < keyCount_; ++k) {
            order.push_back(k);
            where += (k ? " AND " : "") + columns_[k].name + " = $" + std::to_string(order.size());
        }
        statement = db.Prepare("UPDATE " + table_ + " SET " + set + " WHERE " + where);
    }
    const State wanted = inserts ? State::New : State::Changed;
    for (const Row& row : rows_) {
        if (row.state != wanted) continue;
        for (std::size_t p = 0; p < order.size(); ++p)
            statement->Bind(static_cast<int>(p) + 1, row.values[order[p]]);
        statement->Run();
    }
}

// Sends up to kBatch rows as one JSON array that the server unfolds into a row set. The JSON names
// are lower case because PostgreSQL folds unquoted names to lower case and then matches them to
// the JSON keys exactly.
void KeyedTable::WritePostgreSQL(svc::db::Connection& db, bool inserts) {
    std::string record = "json_to_recordset($1::json) AS j(";
    for (std::size_t c = 0; c < columns_.size(); ++c)
        record += (c ? ", " : "") + Lower(columns_[c].name) + " " + PgType(columns_[c].type);
    record += ")";
    std::string sql;
    if (inserts) {
        std::string names, values;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            names += (c ? ", " : "") + columns_[c].name;
            values += (c ? ", j." : "j.") + Lower(columns_[c].name);
        }
        sql = "INSERT INTO " + table_ + " (" + names + ") SELECT " + values + " FROM " + record;
    } else {
        std::string set, where;
        for (std::size_t c = keyCount_; c < columns_.size(); ++c) {
            if (columns_[c].use == ColumnUse::InsertOnly) continue;
            set += (set.empty() ? "" : ", ") + columns_[c].name + " = j." + Lower(columns_[c].name);
        }
        if (set.empty()) return;
        for (std::size_t k = 0; k < keyCount_; ++k)
            where += (k ? " AND t." : "t.") + columns_[k].name + " = j." + Lower(columns_[k].name);
        // Add keeps one row per key, so a table row does not meet two differing records of the
        // same batch.
        sql = "UPDATE " + table_ + " AS t SET " + set + " FROM " + record + " WHERE " + where;
    }
    std::unique_ptr<svc::db::Statement> statement;
    const State wanted = inserts ? State::New : State::Changed;
    std::string json;
    std::size_t inBatch = 0;
    // Closes the array, runs it and starts afresh. 9000 rows go as 4000, 4000 and, through the
    // last call after the loop, 1000; with no rows nothing is even prepared.
    auto flush = [&] {
        if (inBatch == 0) return;
        if (!statement) statement = db.Prepare(sql);
        statement->Bind(1, json + "]");
        statement->Run();
        json.clear();
        inBatch = 0;
    };
    for (const Row& row : rows_) {
        if (row.state != wanted) continue;
        json += inBatch ? ",{" : "[{";
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (c) json += ',';
            json += '"' + Lower(columns_[c].name) + "\":";
            methods::AppendJsonValue(json, row.values[c]);
        }
        json += '}';
        if (++inBatch == kBatch) flush();
    }
    flush();
}

// Keys the table lacks are simply absent from the result. If several rows share a key, emplace
// keeps the first one read.
std::unordered_map<std::string, std::vector<std::string>> RowsByKey(
    svc::db::Connection& db, const std::string& table, const std::string& keyColumn,
    const std::vector<std::string>& otherColumns, const std::unordered_set<std::string>& keys) {
    std::string sql = "SELECT " + keyColumn;
    for (const std::string& c : otherColumns) sql += ", " + c;
    sql +=
        " FROM " + table + " WHERE " + keyColumn + " IN " + methods::JsonTexts(db.GetDialect(), 1);
    auto statement = db.Prepare(sql);
    std::unordered_map<std::string, std::vector<std::string>> rows;
    std::unordered_set<std::string> batch;
    auto run = [&] {
        if (batch.empty()) return;
        statement->Bind(1, JsonOf(batch));
        while (statement->Step()) {
            std::vector<std::string> values;
            // Column 0 is the key, so the other columns start at 1.
            for (std::size_t c = 0; c < otherColumns.size(); ++c)
                values.push_back(statement->Text(static_cast<int>(c) + 1));
            rows.emplace(statement->Text(0), std::move(values));
        }
        statement->Reset();
        batch.clear();
    };
    for (const std::string& key : keys) {
        batch.insert(key);
        if (batch.size() == kBatch) run();
    }
    run();
    return rows;
}

}  // namespace retorno_server::admin

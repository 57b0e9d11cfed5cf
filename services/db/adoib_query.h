// TADOIBQuery: the forms' read-only lookup query. It holds one SQL text per database
// dialect, takes its parameters by name (":P_CDBANCO" in the SQL, ParamByName("P_CDBANCO")
// in the code) and always binds them, and delivers its rows in a TClientDataSet whose
// fields the form defines (name, type, size, label) before opening.
//
// By default it reads through the process's lookup source (lookup_database.h): the
// lookup database read-only, or the application server, which knows the query by the
// name of its lookup definition (lookup_queries.h) and runs its own SQL for it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/dataset.h"
#include "services/db/database.h"

namespace svc {

class TParam {
  public:
    explicit TParam(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    void SetString(std::string_view text) { value_ = std::string(text); }
    void SetInteger(std::int64_t value) { value_ = value; }
    void SetFloat(double value) { value_ = value; }
    void Clear() { value_ = nullptr; }
    bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
    std::string AsString() const;
    const db::Param& Value() const { return value_; }

  private:
    std::string name_;
    db::Param value_ = nullptr;
};

// The SQL with its ":NAME" parameters numbered $1..$n (first appearance order, a name
// used twice keeps its number; names compare case-insensitively), and the names.
// Quoted texts, quoted identifiers, comments and PostgreSQL's "::" casts are left alone.
struct NumberedSql {
    std::string sql;
    std::vector<std::string> names;
};
NumberedSql NumberParameters(std::string_view sql);

class TADOIBQuery {
  public:
    explicit TADOIBQuery(std::string name = {});

    const std::string& Name() const { return name_; }

    // The name of the lookup definition that gave this query its SQL and fields; the
    // application server answers a query only by this name.
    void SetLookup(std::string lookup) { lookup_ = std::move(lookup); }
    const std::string& Lookup() const { return lookup_; }

    // The text for one dialect, or the same text for both.
    void SetSQL(db::Dialect dialect, std::string sql);
    void SetSQL(std::string sql);

    // Fields of the result, by the names of the SQL's columns; only while closed.
    TField& AddField(std::string name, FieldType type, int size = 0, std::string label = {});

    // EDatabaseError when no SQL text has the parameter.
    TParam& ParamByName(std::string_view name);
    TParam* FindParam(std::string_view name);  // nullptr when no SQL text has it
    const std::vector<TParam>& Params() const { return params_; }

    // The connection to read through; nullptr (the default) is the lookup connection.
    void SetConnection(db::Connection* connection) { connection_ = connection; }

    // Runs the query and loads every row; the dataset ends on its first row. A column
    // that a field names but the result lacks is an EDatabaseError.
    void Open();
    // Open on this connection with the text of its dialect, whatever the query's own
    // connection (what the lookup database's source does).
    void OpenOn(db::Connection& db);
    // Open with rows that came from elsewhere (the server's answer): each field takes the
    // column of its name; a column no field names is left out, a field without its
    // column is an EDatabaseError.
    void OpenWith(TClientDataSet& rows);
    void Close();
    bool Active() const { return dataset_.Active(); }
    bool IsEmpty() const { return dataset_.IsEmpty(); }

    TClientDataSet& DataSet() { return dataset_; }
    const TClientDataSet& DataSet() const { return dataset_; }
    TField& FieldByName(std::string_view name) { return dataset_.FieldByName(name); }

  private:
    std::string name_;
    std::string lookup_;
    std::map<db::Dialect, std::string> sql_;
    std::vector<TParam> params_;
    db::Connection* connection_ = nullptr;
    TClientDataSet dataset_;

    void RefreshParams();
    // Creates the dataset and lets appendRows add the rows; a failure leaves it closed.
    void Fill(const std::function<void()>& appendRows);
};

}  // namespace svc

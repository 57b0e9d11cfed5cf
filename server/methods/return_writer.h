// The writes of an import, inside the caller's transaction: the return, its lines and
// occurrences, the boletos' new situation, settlements, adjustments and notary records.
// SQLite runs in-process, so each table's prepared statement runs once per row as the
// rows come; PostgreSQL gets each table's rows as one JSON parameter of one statement at
// Finish, which spares a round trip per row.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/db/database.h"

namespace retorno_server::methods {

// The next count numbers of a counter of NUMERADOR ("CNABREC", "BAIXAREC:<branch>"),
// taken under the counter's row lock: the first of them.
std::int64_t TakeNumbers(svc::db::Connection& db, const std::string& counter, std::int64_t count);
// A number as the tables keep it: 10 digits.
std::string NumberText(std::int64_t number);

struct ReturnRow {
    std::string number, company, branch;
    std::string stamp;  // "YYYY-MM-DD HH:MM:SS"
    std::string operatorCode, file, bank;
    std::string kind;     // IDTIPCNABREC
    std::string account;  // CDREDUCONT, empty: none
    std::string contentHash;
};

// The rows of one table, in the order of its columns (return_writer.cpp names them).
class TableWriter;

class ImportWriter {
  public:
    // Stores the return itself.
    ImportWriter(svc::db::Connection& db, const ReturnRow& header);
    ~ImportWriter();

    // Values in the order of the table's columns: texts already cut to their columns,
    // amounts in cents, dates "YYYY-MM-DD", a date-time "YYYY-MM-DD HH:MM:SS".
    void Line(std::initializer_list<svc::db::Param> values);        // CNABRECBOL
    void Occurrence(std::initializer_list<svc::db::Param> values);  // ERRCNABBOLR
    void Settlement(std::initializer_list<svc::db::Param> values);  // BAIXAREC
    void Adjustment(std::initializer_list<svc::db::Param> values);  // AJUSBOLREC
    void Notary(std::initializer_list<svc::db::Param> values);      // BOLCARTORIO
    // The boleto joins the return; its situation becomes the last one given (a null one
    // keeps what it had).
    void BoletoSituation(const std::string& branch, const std::string& number,
                         const svc::db::Param& situation);
    bool HasBoleto(const std::string& branch, const std::string& number) const;

    // Writes what is still held; the caller commits.
    void Finish();

  private:
    svc::db::Connection& db_;
    std::string number_;
    std::unique_ptr<TableWriter> lines_, occurrences_, settlements_, adjustments_, notary_;
    std::vector<std::vector<svc::db::Param>> boletos_;
    std::unordered_map<std::string, std::size_t> boletoIndex_;
};

}  // namespace retorno_server::methods

// The writes of an import, inside the caller's transaction: the return, its lines and
// occurrences, the boletos' new situation, settlements, adjustments and notary records.
// SQLite runs in-process, so each table's prepared statement runs once per row as the
// rows come; PostgreSQL gets each table's rows as one JSON parameter of one statement at
// Finish, which spares a round trip per row.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/methods/import_rows.h"
#include "services/db/database.h"

namespace retorno_server::methods {

// The next count numbers of a counter of NUMERADOR ("CNABREC", "BAIXAREC:<branch>"),
// taken under the counter's row lock: the first of them.
std::int64_t TakeNumbers(svc::db::Connection& db, const std::string& counter, std::int64_t count);
// A number as the tables keep it: 10 digits.
std::string NumberText(std::int64_t number);

// The rows of one table, through its columns (import_rows.h).
template <class Row>
class TableWriter;

class ImportWriter {
  public:
    // Stores the return itself.
    ImportWriter(svc::db::Connection& db, const ReturnRow& header);
    ~ImportWriter();

    void Line(const ReturnLineRow& row);
    void Occurrence(const OccurrenceRow& row);
    void Settlement(const SettlementRow& row);
    void Adjustment(const AdjustmentRow& row);
    void Notary(const NotaryRow& row);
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
    std::unique_ptr<TableWriter<ReturnLineRow>> lines_;
    std::unique_ptr<TableWriter<OccurrenceRow>> occurrences_;
    std::unique_ptr<TableWriter<SettlementRow>> settlements_;
    std::unique_ptr<TableWriter<AdjustmentRow>> adjustments_;
    std::unique_ptr<TableWriter<NotaryRow>> notary_;
    std::vector<std::vector<svc::db::Param>> boletos_;
    std::unordered_map<std::string, std::size_t> boletoIndex_;
};

}  // namespace retorno_server::methods

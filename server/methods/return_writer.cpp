/*
 * Turns the rows of an import into SQL, on a connection whose transaction belongs to the caller. A
 * generic writer walks a table's column list to build both the statement and its values, so the
 * return and its detail rows share one path. The return is stored during construction, detail rows
 * go through Add, and boleto situations gather in memory until Finish. On PostgreSQL the detail
 * rows wait for Finish too, so an import that ends without it leaves them unwritten.
 */
#include "server/methods/return_writer.h"

#include <cctype>

#include "server/methods/json_sets.h"
#include "services/util/consiste.h"
#include "services/util/json_text.h"

namespace retorno_server::methods {

using svc::db::Dialect;
using svc::db::Param;

// The update moves the counter past the whole run at once, and the first number is worked back
// from the new last one. With 7 stored and a count of 3, the row becomes 10 and the result is 10 -
// 3 + 1 = 8, so the caller has 8, 9 and 10.
std::int64_t TakeNumbers(svc::db::Connection& db, const std::string& counter, std::int64_t count) {
    auto update = db.Prepare(
        "UPDATE NUMERADOR SET NRULTIMO = NRULTIMO + $2 WHERE NMNUMERADOR = $1 RETURNING "
        "NRULTIMO");
    update->BindAll({counter, count});
    if (update->Step()) return update->Int(0) - count + 1;
    // A counter's first use. Two transactions may both find no row: the second insert
    // waits for the first and does nothing, and its update then takes the row's lock.
    db.Execute(
        "INSERT INTO NUMERADOR (NMNUMERADOR, NRULTIMO) VALUES ($1, 0) ON CONFLICT (NMNUMERADOR) "
        "DO NOTHING",
        {counter});
    // The row exists now. If this call made it, it holds 0 and a run of 3 starts at 3 - 3 + 1 = 1.
    update->BindAll({counter, count});
    if (!update->Step()) throw svc::db::DbError("the counter " + counter + " cannot be taken");
    return update->Int(0) - count + 1;
}

std::string NumberText(std::int64_t number) {
    return svc::Consiste::ZeroPadded(number, 10);
}

namespace {

// PostgreSQL folds unquoted names to lower case but matches JSON keys by exact case, so the keys
// must be lower case. The cast is needed because tolower is undefined for a negative char.
std::string Lower(const char* name) {
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// PostgreSQL's view of a JSON parameter as rows of the table's columns.
template <class Row>
std::string RecordSource(const Table<Row>& table) {
    std::string out = "json_to_recordset($1::json) AS j(";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) out += ", ";
        out += Lower(table.columns[i].name) + " " + table.columns[i].sqlType;
    }
    return out + ")";
}

}  // namespace

template <class Row>
class TableWriter {
  public:
    TableWriter(svc::db::Connection& db, const Table<Row>& table)
        : db_(db), table_(table), pg_(db.GetDialect() == Dialect::PostgreSQL) {
        for (const Column<Row>& c : table_.columns) keys_.push_back("\"" + Lower(c.name) + "\":");
    }

    void Add(const Row& row) {
        if (pg_) {
            // The bracket opened by the first row is closed only in Finish, so json_ is not valid
            // JSON before then; an empty json_ means no rows.
            json_ += json_.empty() ? "[{" : ",{";
            for (std::size_t i = 0; i < table_.columns.size(); ++i) {
                if (i) json_ += ',';
                json_ += keys_[i];
                AppendJsonValue(json_, table_.columns[i].Value(row));
            }
            json_ += '}';
            return;
        }
        // Prepared on the first row, so a table that gets none costs no statement.
        if (!statement_) statement_ = db_.Prepare(Insert() + "VALUES (" + Placeholders() + ")");
        // Cleared bindings are nulls: only the values need binding.
        statement_->ClearBindings();
        for (std::size_t i = 0; i < table_.columns.size(); ++i) {
            const Param value = table_.columns[i].Value(row);
            if (!std::holds_alternative<std::nullptr_t>(value))
                statement_->Bind(static_cast<int>(i) + 1, value);
        }
        statement_->Run();
    }

    void Finish() {
        if (!pg_ || json_.empty()) return;
        std::string selected;
        for (std::size_t i = 0; i < table_.columns.size(); ++i)
            selected += (i ? ", j." : "j.") + Lower(table_.columns[i].name);
        auto statement =
            db_.Prepare(Insert() + "SELECT " + selected + " FROM " + RecordSource(table_));
        statement->Bind(1, json_ + "]");
        statement->Run();
        // A second Finish then finds nothing to insert again.
        json_.clear();
    }

  private:
    // The placeholders and the selected j columns follow this same column order, since they walk
    // the same list; changing one alone would shift values into other columns.
    std::string Insert() const {
        std::string columns;
        for (std::size_t i = 0; i < table_.columns.size(); ++i)
            columns += (i ? ", " : "") + std::string(table_.columns[i].name);
        return std::string("INSERT INTO ") + table_.name + " (" + columns + ") ";
    }
    std::string Placeholders() const {
        std::string values;
        for (std::size_t i = 0; i < table_.columns.size(); ++i)
            values += (i ? ", $" : "$") + std::to_string(i + 1);
        return values;
    }

    svc::db::Connection& db_;
    const Table<Row>& table_;
    bool pg_;
    std::vector<std::string> keys_;
    std::string json_;
    std::unique_ptr<svc::db::Statement> statement_;
};

ImportWriter::ImportWriter(svc::db::Connection& db, const ReturnRow& h)
    : db_(db),
      number_(h.number),
      lines_(std::make_unique<TableWriter<ReturnLineRow>>(db, kReturnLineTable)),
      occurrences_(std::make_unique<TableWriter<OccurrenceRow>>(db, kOccurrenceTable)),
      settlements_(std::make_unique<TableWriter<SettlementRow>>(db, kSettlementTable)),
      adjustments_(std::make_unique<TableWriter<AdjustmentRow>>(db, kAdjustmentTable)),
      notary_(std::make_unique<TableWriter<NotaryRow>>(db, kNotaryTable)) {
    TableWriter<ReturnRow> header(db, kReturnTable);
    header.Add(h);
    header.Finish();
}

ImportWriter::~ImportWriter() = default;

void ImportWriter::Line(const ReturnLineRow& row) {
    lines_->Add(row);
}
void ImportWriter::Occurrence(const OccurrenceRow& row) {
    occurrences_->Add(row);
}
void ImportWriter::Settlement(const SettlementRow& row) {
    settlements_->Add(row);
}
void ImportWriter::Adjustment(const AdjustmentRow& row) {
    adjustments_->Add(row);
}
void ImportWriter::Notary(const NotaryRow& row) {
    notary_->Add(row);
}

void ImportWriter::BoletoSituation(const std::string& branch, const std::string& number,
                                   const Param& situation) {
    // The map holds a boleto's position in boletos_, and the separator keeps branch 01 with number
    // 23 apart from branch 012 with number 3. Given the situations A, null and B in turn, the
    // entry holds A, A and then B.
    auto [it, added] = boletoIndex_.try_emplace(branch + '|' + number, boletos_.size());
    if (added)
        boletos_.push_back({branch, number, situation});
    else if (!std::holds_alternative<std::nullptr_t>(situation))
        boletos_[it->second][2] = situation;
}

bool ImportWriter::HasBoleto(const std::string& branch, const std::string& number) const {
    return boletoIndex_.count(branch + '|' + number) > 0;
}

void ImportWriter::Finish() {
    // In the order the foreign keys need.
    lines_->Finish();
    occurrences_->Finish();
    // Each boleto of the return joins it, in the situation its last line gave it.
    if (!boletos_.empty()) {
        if (db_.GetDialect() == Dialect::PostgreSQL) {
            std::string json = "[";
            for (std::size_t i = 0; i < boletos_.size(); ++i) {
                json += i ? ",{\"cdfilial\":" : "{\"cdfilial\":";
                AppendJsonValue(json, boletos_[i][0]);
                json += ",\"nrlanbolrec\":";
                AppendJsonValue(json, boletos_[i][1]);
                json += ",\"idsitucnabr\":";
                AppendJsonValue(json, boletos_[i][2]);
                json += '}';
            }
            // One entry per boleto matters here: with two matching source rows PostgreSQL would
            // apply only one, unpredictably. A null situation leaves the stored one through
            // COALESCE, and a pair not found in BOLETOREC updates nothing and raises no error.
            auto update = db_.Prepare(
                "UPDATE BOLETOREC SET NRCNABREC = $2, IDSITUCNABR = COALESCE(j.idsitucnabr, "
                "BOLETOREC.IDSITUCNABR) FROM json_to_recordset($1::json) AS j(cdfilial text, "
                "nrlanbolrec text, idsitucnabr text) WHERE BOLETOREC.CDFILIAL = j.cdfilial AND "
                "BOLETOREC.NRLANBOLREC = j.nrlanbolrec");
            update->BindAll({json + "]", number_});
            update->Run();
        } else {
            auto update = db_.Prepare(
                "UPDATE BOLETOREC SET NRCNABREC = $4, IDSITUCNABR = COALESCE($3, IDSITUCNABR) "
                "WHERE CDFILIAL = $1 AND NRLANBOLREC = $2");
            // The return number is the same for the whole loop, so it is bound once; the other
            // three are bound again for each row, nulls included, so no situation carries over
            // from the boleto before.
            update->Bind(4, number_);
            for (const auto& row : boletos_) {
                for (int i = 0; i < 3; ++i) update->Bind(i + 1, row[i]);
                update->Run();
            }
        }
    }
    settlements_->Finish();
    adjustments_->Finish();
    notary_->Finish();
}

}  // namespace retorno_server::methods

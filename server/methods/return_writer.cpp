#include "server/methods/return_writer.h"

#include <cctype>

#include "server/methods/json_sets.h"

namespace retorno_server::methods {

using svc::db::Dialect;
using svc::db::Param;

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
    update->BindAll({counter, count});
    if (!update->Step()) throw svc::db::DbError("the counter " + counter + " cannot be taken");
    return update->Int(0) - count + 1;
}

std::string NumberText(std::int64_t number) {
    std::string text = std::to_string(number);
    if (text.size() < 10) text.insert(0, 10 - text.size(), '0');
    return text;
}

namespace {

struct Column {
    const char* name;
    const char* type;  // PostgreSQL's, for its JSON rows
};

struct Table {
    const char* name;
    std::vector<Column> columns;
};

const Table kLines{
    "CNABRECBOL",
    {{"CDEMPRESA", "text"},      {"NRCNABREC", "text"},    {"CDLINHA", "text"},
     {"CDFILIAL", "text"},       {"NRLANBOLREC", "text"},  {"NOSSONUMERO", "text"},
     {"CDBANCO", "text"},        {"CDAGENCIA", "text"},    {"CDCONTA", "text"},
     {"IDMOVIMENTO", "text"},    {"MTOCORRENCIA", "text"}, {"OCORRENCIA", "text"},
     {"PSOCORR", "text"},        {"IDSITUCNABR", "text"},  {"SITUACAO", "text"},
     {"DTOCORRENCIA", "date"},   {"DTVENCIMENTO", "date"}, {"DTPAGAMENTO", "date"},
     {"VRNOMINAL", "bigint"},    {"VRPAGO", "bigint"},     {"VRACRESCIMO", "bigint"},
     {"VRDESCONTO", "bigint"},   {"VRTXCART", "bigint"},   {"VRDBDUPLICATA", "bigint"},
     {"VRAJDESCDUPL", "bigint"}, {"CDCARTEIRA", "text"},   {"IDCREDBANC", "text"},
     {"IDNOVACART", "text"},     {"IDPROTESTREC", "text"}}};
const Table kOccurrences{"ERRCNABBOLR",
                         {{"CDEMPRESA", "text"},
                          {"NRCNABREC", "text"},
                          {"CDLINHA", "text"},
                          {"NRSEQERRO", "bigint"},
                          {"CDFILIAL", "text"},
                          {"NRLANBOLREC", "text"},
                          {"CDBANCO", "text"},
                          {"CDERCNABBOLR", "text"},
                          {"DSERRCNABR", "text"},
                          {"ORIGEM", "text"}}};
const Table kSettlements{"BAIXAREC",
                         {{"CDFILIBAIREC", "text"},
                          {"NRBAIXAREC", "text"},
                          {"CDFILIAL", "text"},
                          {"NRLANBOLREC", "text"},
                          {"CDEMPRESA", "text"},
                          {"CDTPBAIXAREC", "text"},
                          {"DTBAIXAREC", "date"},
                          {"DTLANCAMENTO", "timestamp"},
                          {"VRBAIXAREC", "bigint"},
                          {"VRACRESCIMO", "bigint"},
                          {"VRDESCONTO", "bigint"},
                          {"VRTXCART", "bigint"},
                          {"CDREDUCONT", "text"},
                          {"NRCNABREC", "text"},
                          {"CDOPERADOR", "text"},
                          {"DSOBSBAIXA", "text"}}};
const Table kAdjustments{"AJUSBOLREC",
                         {{"CDFILIAL", "text"},
                          {"NRLANBOLREC", "text"},
                          {"CDTPAJUSREC", "text"},
                          {"VRAJUSREC", "bigint"},
                          {"DTAJUSREC", "date"},
                          {"CDEMPRESA", "text"},
                          {"NRCNABREC", "text"},
                          {"DSOBSAJUS", "text"}}};
const Table kNotary{"BOLCARTORIO",
                    {{"CDEMPRESA", "text"},
                     {"NRCNABREC", "text"},
                     {"NRSEQCART", "bigint"},
                     {"CDFILIAL", "text"},
                     {"NRLANBOLREC", "text"},
                     {"MTOCORRENCIA", "text"},
                     {"IDMOVIMENTO", "text"},
                     {"IDSITUCNABR", "text"},
                     {"CDNOSSONUM", "text"},
                     {"VRACRESCIMO", "bigint"},
                     {"VRDESCONTOT", "bigint"},
                     {"VRDESCONTOU", "bigint"}}};

std::string Lower(const char* name) {
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void AppendJsonValue(std::string& out, const Param& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        AppendJsonText(out, *text);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        out += std::to_string(*number);
    else
        out += "null";
}

// PostgreSQL's view of a JSON parameter as rows of the table's columns.
std::string RecordSource(const Table& table) {
    std::string out = "json_to_recordset($1::json) AS j(";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i) out += ", ";
        out += Lower(table.columns[i].name) + " " + table.columns[i].type;
    }
    return out + ")";
}

}  // namespace

class TableWriter {
  public:
    TableWriter(svc::db::Connection& db, const Table& table)
        : db_(db), table_(table), pg_(db.GetDialect() == Dialect::PostgreSQL) {
        for (const Column& c : table_.columns) keys_.push_back("\"" + Lower(c.name) + "\":");
    }

    void Add(std::initializer_list<Param> values) {
        if (values.size() != table_.columns.size())
            throw std::logic_error(std::string("wrong row width for ") + table_.name);
        if (pg_) {
            json_ += json_.empty() ? "[{" : ",{";
            std::size_t i = 0;
            for (const Param& value : values) {
                if (i) json_ += ',';
                json_ += keys_[i++];
                AppendJsonValue(json_, value);
            }
            json_ += '}';
            return;
        }
        if (!statement_) statement_ = db_.Prepare(Insert() + "VALUES (" + Placeholders() + ")");
        // Cleared bindings are nulls: only the values need binding.
        statement_->ClearBindings();
        int index = 0;
        for (const Param& value : values) {
            ++index;
            if (!std::holds_alternative<std::nullptr_t>(value)) statement_->Bind(index, value);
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
        json_.clear();
    }

  private:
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
    const Table& table_;
    bool pg_;
    std::vector<std::string> keys_;
    std::string json_;
    std::unique_ptr<svc::db::Statement> statement_;
};

ImportWriter::ImportWriter(svc::db::Connection& db, const ReturnRow& h)
    : db_(db),
      number_(h.number),
      lines_(std::make_unique<TableWriter>(db, kLines)),
      occurrences_(std::make_unique<TableWriter>(db, kOccurrences)),
      settlements_(std::make_unique<TableWriter>(db, kSettlements)),
      adjustments_(std::make_unique<TableWriter>(db, kAdjustments)),
      notary_(std::make_unique<TableWriter>(db, kNotary)) {
    db.Execute(
        "INSERT INTO CNABREC (NRCNABREC, CDEMPRESA, CDFILIAL, DTCNABREC, CDOPERADOR, "
        "DSARQCNABREC, CDBANCO, IDTIPCNABREC, CDREDUCONT, HSARQCNABREC) VALUES ($1, $2, $3, "
        "$4, $5, $6, $7, $8, $9, $10)",
        {h.number, h.company, h.branch, h.stamp, h.operatorCode, h.file, h.bank, h.kind,
         h.account.empty() ? Param(nullptr) : Param(h.account), h.contentHash});
}

ImportWriter::~ImportWriter() = default;

void ImportWriter::Line(std::initializer_list<Param> values) {
    lines_->Add(values);
}
void ImportWriter::Occurrence(std::initializer_list<Param> values) {
    occurrences_->Add(values);
}
void ImportWriter::Settlement(std::initializer_list<Param> values) {
    settlements_->Add(values);
}
void ImportWriter::Adjustment(std::initializer_list<Param> values) {
    adjustments_->Add(values);
}
void ImportWriter::Notary(std::initializer_list<Param> values) {
    notary_->Add(values);
}

void ImportWriter::BoletoSituation(const std::string& branch, const std::string& number,
                                   const Param& situation) {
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

#include "server/methods/return_writer.h"

#include "server/methods/json_sets.h"

namespace retorno_server::methods {

using svc::db::Dialect;

std::int64_t TakeNumbers(svc::db::Connection& db, const std::string& counter, std::int64_t count) {
    auto update = db.Prepare(
        "UPDATE NUMERADOR SET NRULTIMO = NRULTIMO + $2 WHERE NMNUMERADOR = $1 RETURNING "
        "NRULTIMO");
    update->BindAll({counter, count});
    if (update->Step()) return update->Int(0) - count + 1;
    db.Execute("INSERT INTO NUMERADOR (NMNUMERADOR, NRULTIMO) VALUES ($1, $2)", {counter, count});
    return 1;
}

std::string NumberText(std::int64_t number) {
    std::string text = std::to_string(number);
    if (text.size() < 10) text.insert(0, 10 - text.size(), '0');
    return text;
}

namespace {

std::string Json(const nlohmann::json& rows) {
    return rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The rows at $1; values may also name the texts bound at $2, $3, ...
void InsertAll(svc::db::Connection& db, const nlohmann::json& rows, const std::string& table,
               const std::string& columns, std::initializer_list<JsonColumn> keys,
               const std::string& values, std::initializer_list<svc::db::Param> more = {}) {
    if (rows.empty()) return;
    auto statement = db.Prepare("INSERT INTO " + table + " (" + columns + ") SELECT " + values +
                                " FROM " + JsonRows(db.GetDialect(), 1, "j", keys));
    statement->Bind(1, Json(rows));
    int index = 2;
    for (const svc::db::Param& p : more) statement->Bind(index++, p);
    statement->Run();
}

// A date-time parameter where nothing else tells PostgreSQL its type.
std::string Stamp(Dialect dialect, int param) {
    const std::string p = "$" + std::to_string(param);
    return dialect == Dialect::PostgreSQL ? p + "::timestamp" : p;
}

}  // namespace

void WriteImport(svc::db::Connection& db, const ReturnRow& h, const ImportRows& rows) {
    db.Execute(
        "INSERT INTO CNABREC (NRCNABREC, CDEMPRESA, CDFILIAL, DTCNABREC, CDOPERADOR, "
        "DSARQCNABREC, CDBANCO, IDTIPCNABREC, CDREDUCONT, HSARQCNABREC) VALUES ($1, $2, $3, "
        "$4, $5, $6, $7, $8, $9, $10)",
        {h.number, h.company, h.branch, h.stamp, h.operatorCode, h.file, h.bank, h.kind,
         h.account.empty() ? svc::db::Param(nullptr) : svc::db::Param(h.account), h.contentHash});

    const Dialect dialect = db.GetDialect();
    InsertAll(
        db, rows.lines, "CNABRECBOL",
        "NRCNABREC, CDLINHA, CDFILIAL, NRLANBOLREC, NOSSONUMERO, CDBANCO, CDAGENCIA, "
        "CDCONTA, IDMOVIMENTO, MTOCORRENCIA, OCORRENCIA, PSOCORR, IDSITUCNABR, SITUACAO, "
        "DTOCORRENCIA, DTVENCIMENTO, DTPAGAMENTO, VRNOMINAL, VRPAGO, VRACRESCIMO, "
        "VRDESCONTO, VRTXCART, VRDBDUPLICATA, VRAJDESCDUPL, CDCARTEIRA, IDCREDBANC, "
        "IDNOVACART, IDPROTESTREC",
        {{"l", "text"},     {"f", "text"},     {"n", "text"},    {"o", "text"},    {"bk", "text"},
         {"ag", "text"},    {"ct", "text"},    {"mv", "text"},   {"mt", "text"},   {"oc", "text"},
         {"ps", "text"},    {"si", "text"},    {"dto", "date"},  {"dtv", "date"},  {"dtp", "date"},
         {"vn", "bigint"},  {"vp", "bigint"},  {"va", "bigint"}, {"vd", "bigint"}, {"vt", "bigint"},
         {"vdb", "bigint"}, {"vaj", "bigint"}, {"cart", "text"}, {"cred", "text"}, {"nova", "text"},
         {"prot", "text"}},
        "$2, j.l, j.f, j.n, j.o, j.bk, j.ag, j.ct, j.mv, j.mt, j.oc, j.ps, j.si, 'S', "
        "j.dto, j.dtv, j.dtp, j.vn, j.vp, j.va, j.vd, j.vt, j.vdb, j.vaj, j.cart, "
        "j.cred, j.nova, j.prot",
        {h.number});

    InsertAll(db, rows.occurrences, "ERRCNABBOLR",
              "NRCNABREC, CDLINHA, NRSEQERRO, CDFILIAL, NRLANBOLREC, CDBANCO, CDERCNABBOLR, "
              "DSERRCNABR, ORIGEM",
              {{"l", "text"},
               {"q", "bigint"},
               {"f", "text"},
               {"n", "text"},
               {"c", "text"},
               {"d", "text"},
               {"o", "text"}},
              "$2, j.l, j.q, j.f, j.n, $3, j.c, j.d, j.o", {h.number, h.bank});

    if (!rows.boletos.empty()) {
        auto update = db.Prepare(
            "UPDATE BOLETOREC SET NRCNABREC = $2, IDSITUCNABR = COALESCE(u.s, IDSITUCNABR) "
            "FROM " +
            JsonRows(db.GetDialect(), 1, "u", {{"f", "text"}, {"n", "text"}, {"s", "text"}}) +
            " WHERE BOLETOREC.CDFILIAL = u.f AND BOLETOREC.NRLANBOLREC = u.n");
        update->BindAll({Json(rows.boletos), h.number});
        update->Run();
    }

    InsertAll(db, rows.settlements, "BAIXAREC",
              "CDFILIBAIREC, NRBAIXAREC, CDFILIAL, NRLANBOLREC, CDEMPRESA, CDTPBAIXAREC, "
              "DTBAIXAREC, DTLANCAMENTO, VRBAIXAREC, VRACRESCIMO, VRDESCONTO, VRTXCART, "
              "CDREDUCONT, NRCNABREC, CDOPERADOR, DSOBSBAIXA",
              {{"bn", "text"},
               {"f", "text"},
               {"n", "text"},
               {"t", "text"},
               {"d", "date"},
               {"v", "bigint"},
               {"a", "bigint"},
               {"ds", "bigint"},
               {"tx", "bigint"},
               {"c", "text"},
               {"h", "text"}},
              "$2, j.bn, j.f, j.n, $3, j.t, j.d, " + Stamp(dialect, 4) +
                  ", j.v, j.a, j.ds, j.tx, j.c, $5, $6, j.h",
              {h.branch, h.company, h.stamp, h.number, h.operatorCode});

    InsertAll(db, rows.adjustments, "AJUSBOLREC",
              "CDFILIAL, NRLANBOLREC, CDTPAJUSREC, VRAJUSREC, DTAJUSREC, NRCNABREC, DSOBSAJUS",
              {{"f", "text"},
               {"n", "text"},
               {"t", "text"},
               {"v", "bigint"},
               {"d", "date"},
               {"h", "text"}},
              "j.f, j.n, j.t, j.v, j.d, $2, j.h", {h.number});

    InsertAll(db, rows.notary, "BOLCARTORIO",
              "NRCNABREC, NRSEQCART, CDFILIAL, NRLANBOLREC, MTOCORRENCIA, IDMOVIMENTO, "
              "IDSITUCNABR, CDNOSSONUM, VRACRESCIMO, VRDESCONTOT, VRDESCONTOU",
              {{"q", "bigint"},
               {"f", "text"},
               {"n", "text"},
               {"mt", "text"},
               {"mv", "text"},
               {"s", "text"},
               {"nn", "text"},
               {"a", "bigint"},
               {"dt", "bigint"},
               {"du", "bigint"}},
              "$2, j.q, j.f, j.n, j.mt, j.mv, j.s, j.nn, j.a, j.dt, j.du", {h.number});
}

}  // namespace retorno_server::methods

/*
 * Lists a company's returns that meet the operator's filter, as a dataset packet. The criteria
 * build two texts, one on the return itself and one on its boletos, and the second is wrapped in
 * an EXISTS so that a return appears once however many of its boletos match. One Query numbers the
 * parameters of both, so fragments and values must be added through it, and Bind must come after
 * the last of them.
 */
#include <nlohmann/json.hpp>

#include "server/methods/answer_values.h"
#include "server/methods/boleto_match.h"
#include "server/methods/json_sets.h"
#include "server/methods/list_text.h"
#include "server/methods/money.h"
#include "server/methods/packet_tables.h"
#include "server/methods/server_methods.h"

namespace retorno_server::methods {
namespace {

// The statement grows by fixed fragments for the criteria that are given; every value
// is a parameter.
class Query {
  public:
    explicit Query(svc::db::Dialect dialect) : dialect_(dialect) {}
    // fragment names the new parameter as "?".
    void Where(std::string& clause, const std::string& fragment, svc::db::Param value) {
        // The value is stored before the number is taken, so the number is its 1-based position:
        // the third value becomes "$3". Bind relies on the same positions.
        params_.push_back(std::move(value));
        const std::string p = "$" + std::to_string(params_.size());
        std::string text = fragment;
        text.replace(text.find('?'), 1, p);
        clause += " AND " + text;
    }
    void WhereIn(std::string& clause, const std::string& column,
                 const std::vector<std::string>& keys) {
        // An empty list means no restriction, not an empty result. Otherwise the whole list
        // travels as one JSON parameter, so its length does not change the number of placeholders.
        if (keys.empty()) return;
        params_.push_back(nlohmann::json(keys).dump());
        clause += " AND " + column + " IN " + JsonTexts(dialect_, static_cast<int>(params_.size()));
    }
    void Bind(svc::db::Statement& statement) const {
        for (std::size_t i = 0; i < params_.size(); ++i)
            statement.Bind(static_cast<int>(i + 1), params_[i]);
    }

  private:
    svc::db::Dialect dialect_;
    std::vector<svc::db::Param> params_;
};

bool AllZeros(const std::string& text) {
    // True for an empty text as well, so a return number left blank or filled with zeros does not
    // filter.
    return text.find_first_not_of("0 ") == std::string::npos;
}

}  // namespace

nlohmann::json GetCNABRec(svc::db::Connection& db, const Caller& caller,
                          const ReturnFilter& filter) {
    const std::string company = NormalizeCode(filter.company, 2);
    // The company is checked before any query is built or run, so an operator without access gets
    // no rows from it.
    caller.requireCompany(company);
    caller.WorksFor(company);
    Query query(db.GetDialect());
    std::string where;
    // This criterion is always present, so the text is never empty and starts with " AND ", the
    // five characters that substr(5) drops below.
    query.Where(where, "r.CDEMPRESA = ?", company);

    // The day of a return is the date part of its date-time.
    if (filter.returnFrom)
        query.Where(where, "r.DTCNABREC >= ?", DayText(*filter.returnFrom) + " 00:00:00");
    // The upper limit is the start of the next day, exclusive: a filter up to the 10th asks for
    // less than the 11th at 00:00:00 and so keeps a return made at 23:59:59 on the 10th.
    if (filter.returnTo)
        query.Where(where, "r.DTCNABREC < ?", DayText(*filter.returnTo + 1) + " 00:00:00");
    query.WhereIn(where, "r.CDOPERADOR", ListKeys(filter.operators));
    if (!AllZeros(filter.returnNumber))
        query.Where(where, "r.NRCNABREC = ?", NormalizeCode(filter.returnNumber, 10));

    // The boleto criteria select the returns holding at least one boleto that meets them.
    std::string boletos;
    query.WhereIn(boletos, "b.CDCLIENTE", ListKeys(filter.customers));
    // The limits are compared with the column as normalized codes, and an empty one leaves its
    // side of the range open.
    const std::string from = NormalizeCode(filter.documentFrom, 7);
    if (!from.empty()) query.Where(boletos, "b.NRDOCUREC >= ?", from);
    const std::string to = NormalizeCode(filter.documentTo, 7);
    if (!to.empty()) query.Where(boletos, "b.NRDOCUREC <= ?", to);
    if (filter.issueFrom) query.Where(boletos, "b.DTEMISBOLREC >= ?", DayText(*filter.issueFrom));
    if (filter.issueTo) query.Where(boletos, "b.DTEMISBOLREC <= ?", DayText(*filter.issueTo));
    if (filter.dueFrom) query.Where(boletos, "b.DTVENBOLREC >= ?", DayText(*filter.dueFrom));
    if (filter.dueTo) query.Where(boletos, "b.DTVENBOLREC <= ?", DayText(*filter.dueTo));
    query.WhereIn(boletos, "b.CDTPBAIXAREC", ListKeys(filter.settlementTypes));
    query.WhereIn(boletos, "b.CDREDUCONT", ListKeys(filter.accounts));
    // 0 to 0 is every amount.
    const Cents amountFrom = ToCents(filter.amountFrom);
    const Cents amountTo = ToCents(filter.amountTo);
    // With 10.00 to 0 only the lower limit of 1000 cents applies; with 0 to 50.00 both do, as 0
    // and 5000.
    if (amountFrom != 0 || amountTo != 0) {
        query.Where(boletos, "b.VRFINALBREC >= ?", amountFrom);
        if (amountTo != 0) query.Where(boletos, "b.VRFINALBREC <= ?", amountTo);
    }
    // The criteria sit in one subquery, so a single boleto must meet them all; two boletos that
    // each meet half do not select the return. The text starts with " AND " and continues the
    // subquery's own conditions.
    if (!boletos.empty())
        where +=
            " AND EXISTS (SELECT 1 FROM CNABRECBOL l JOIN BOLETOREC b ON b.CDFILIAL = "
            "l.CDFILIAL AND b.NRLANBOLREC = l.NRLANBOLREC WHERE l.CDEMPRESA = r.CDEMPRESA AND "
            "l.NRCNABREC = r.NRCNABREC" +
            boletos + ")";

    // The account is a left join, so a return without a matching one is still listed with a null
    // CDPICTCONT. The operator and the bank are inner joins and must exist.
    auto rows = db.Prepare(
        "SELECT r.DTCNABREC AS DTCNABREC, o.NMOPERADOR AS NMOPERADOR, "
        "r.DSARQCNABREC AS DSARQCNABREC, r.CDEMPRESA AS CDEMPRESA, r.NRCNABREC AS NRCNABREC, "
        "r.IDTIPCNABREC AS IDTIPCNABREC, r.CDOPERADOR AS CDOPERADOR, r.CDBANCO AS CDBANCO, "
        "k.NMBANCO AS NMBANCO, k.CDBANCCNAB AS CDBANCCNAB, a.CDPICTCONT AS CDPICTCONT "
        "FROM CNABREC r JOIN OPERADOR o ON o.CDOPERADOR = r.CDOPERADOR "
        "JOIN BANCO k ON k.CDBANCO = r.CDBANCO "
        "LEFT JOIN CONTCORR a ON a.CDREDUCONT = r.CDREDUCONT WHERE " +
        where.substr(5) + " ORDER BY r.NRCNABREC");
    query.Bind(*rows);

    svc::TClientDataSet table("cdsCnabRec");
    DefineCnabRec(table);
    AppendRows(*rows, table);
    return table.ToPacket();
}

}  // namespace retorno_server::methods

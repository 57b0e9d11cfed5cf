#include <nlohmann/json.hpp>

#include "server/methods/answer_values.h"
#include "server/methods/boleto_match.h"
#include "server/methods/method_failure.h"
#include "server/methods/packet_tables.h"
#include "server/methods/server_methods.h"

namespace retorno_server::methods {

using svc::db::Dialect;

nlohmann::json GetBoletos(svc::db::Connection& db, const Caller& caller,
                          const std::string& companyCode, const std::string& returnNumber) {
    const std::string company = NormalizeCode(companyCode, 2);
    const std::string number = NormalizeCode(returnNumber, 10);
    caller.requireCompany(company);
    caller.WorksFor(company);
    // Taking a boleto out of a return is for the one on screen: this one, from now on.
    caller.Shows(company, number);
    // One row per boleto: the situation its last line in the return gave it, the return it
    // is in now, and the settlement when this return made it.
    auto rows = db.Prepare(
        "SELECT b.DTVENBOLREC AS DTVENBOLREC, c.NMFANTCLIE AS NMFANTCLIE, "
        "b.VRFINALBREC AS VRFINALBREC, b.CDCLIENTE AS CDCLIENTE, b.CDFILIAL AS CDFILIAL, "
        "COALESCE(tx.NMTPBAIXAREC, tb.NMTPBAIXAREC) AS NMTPBAIXAREC, "
        "b.NRLANBOLREC AS NRLANBOLREC, b.NRCNABREC AS NRCNABRECRET, "
        "l.NOSSONUMERO AS NRRETCNABREC, x.CDFILIBAIREC AS CDFILIBAIREC, "
        "x.NRBAIXAREC AS NRBAIXAREC, l.IDSITUCNABR AS IDSITUCNABR, b.CDREDUCONT AS CDREDUCONT, "
        "b.CDNOSNUMREC AS CDNOSNUMREC, COALESCE(x.CDTPBAIXAREC, b.CDTPBAIXAREC) AS CDTPBAIXAREC "
        "FROM CNABRECBOL l "
        "JOIN CNABREC r ON r.CDEMPRESA = l.CDEMPRESA AND r.NRCNABREC = l.NRCNABREC "
        "JOIN BOLETOREC b ON b.CDFILIAL = l.CDFILIAL AND b.NRLANBOLREC = l.NRLANBOLREC "
        "JOIN CLIENTE c ON c.CDCLIENTE = b.CDCLIENTE "
        "LEFT JOIN TIPOBAIXAREC tb ON tb.CDTPBAIXAREC = b.CDTPBAIXAREC "
        "LEFT JOIN BAIXAREC x ON x.CDFILIAL = b.CDFILIAL AND x.NRLANBOLREC = b.NRLANBOLREC "
        "AND x.CDEMPRESA = l.CDEMPRESA AND x.NRCNABREC = l.NRCNABREC "
        "LEFT JOIN TIPOBAIXAREC tx ON tx.CDTPBAIXAREC = x.CDTPBAIXAREC "
        "WHERE l.CDEMPRESA = $1 AND l.NRCNABREC = $2 AND l.CDLINHA = (SELECT MAX(m.CDLINHA) "
        "FROM CNABRECBOL m WHERE m.CDEMPRESA = l.CDEMPRESA AND m.NRCNABREC = l.NRCNABREC AND "
        "m.CDFILIAL = l.CDFILIAL AND m.NRLANBOLREC = l.NRLANBOLREC) "
        "ORDER BY l.CDLINHA");
    rows->BindAll({company, number});

    svc::TClientDataSet table("cdsBoletReceber");
    DefineBoletReceber(table);
    AppendRows(*rows, table);
    return table.ToPacket();
}

namespace {

// The company of a boleto; none for a boleto of a company the operator may not use,
// which is answered as one that does not exist.
std::optional<std::string> BoletoCompany(svc::db::Connection& db, const Caller& caller,
                                         const std::string& branch, const std::string& number) {
    std::optional<std::string> company =
        db.QueryText("SELECT CDEMPRESA FROM BOLETOREC WHERE CDFILIAL = $1 AND NRLANBOLREC = $2",
                     {branch, number});
    if (company && !caller.MayUse(*company)) return std::nullopt;
    return company;
}

}  // namespace

nlohmann::json GetErrCNAB(svc::db::Connection& db, const Caller& caller,
                          const std::string& branchCode, const std::string& boleto) {
    const std::string branch = NormalizeCode(branchCode, 4);
    const std::string number = NormalizeCode(boleto, 10);
    svc::TClientDataSet table("cdsErrCNABBolR");
    DefineErrCNABBolR(table);
    const std::optional<std::string> company = BoletoCompany(db, caller, branch, number);
    if (!company) return table.ToPacket();
    // Every occurrence the boleto had, return after return of its company.
    auto rows = db.Prepare(
        "SELECT CDERCNABBOLR, DSERRCNABR, CDFILIAL, NRLANBOLREC, CDBANCO FROM ERRCNABBOLR "
        "WHERE CDFILIAL = $1 AND NRLANBOLREC = $2 AND CDEMPRESA = $3 "
        "ORDER BY NRCNABREC, CDLINHA, NRSEQERRO");
    rows->BindAll({branch, number, *company});
    AppendRows(*rows, table);
    return table.ToPacket();
}

nlohmann::json SetCancBolRetorno(svc::db::Connection& db, const Caller& caller,
                                 const std::string& boleto, const std::string& branchCode) {
    const std::string branch = NormalizeCode(branchCode, 4);
    const std::string number = NormalizeCode(boleto, 10);
    auto notFound = [&] {
        return MethodFailure("Boleto " + number + " da filial " + branch + " não encontrado.");
    };
    svc::db::Transaction tx(db);
    // Another company's boleto is not even locked: its import would hold the call back.
    if (!BoletoCompany(db, caller, branch, number)) throw notFound();
    auto row = db.Prepare(
        std::string("SELECT CDEMPRESA, NRCNABREC, IDSITUCNABR, NRREMCNABREC FROM BOLETOREC "
                    "WHERE CDFILIAL = $1 AND NRLANBOLREC = $2") +
        (db.GetDialect() == Dialect::PostgreSQL ? " FOR UPDATE" : ""));
    row->BindAll({branch, number});
    if (!row->Step()) throw notFound();
    const std::string company = row->Text(0);
    const std::string current = row->Text(1);
    const bool sentWithRemittance = !row->IsNull(3);
    if (current.empty()) throw MethodFailure("O boleto " + number + " não está em nenhum retorno.");
    // The screen offers the cancel for the return it shows; a boleto that an import or a
    // cancel moved since stays where it is now.
    if (const std::optional<std::string> shown = caller.ShownReturn(company);
        shown && *shown != current) {
        if (current > *shown)
            throw MethodFailure("O boleto " + number + " está agora no retorno nº " + current +
                                ", posterior ao retorno nº " + *shown +
                                " exibido; atualize a lista de boletos.");
        throw MethodFailure("O boleto " + number + " não está mais no retorno nº " + *shown +
                            "; atualize a lista de boletos.");
    }
    const bool settledHere =
        row->Text(2) == "90" ||
        db.QueryInt(
              "SELECT COUNT(*) FROM CNABRECBOL WHERE CDEMPRESA = $4 AND NRCNABREC = $1 AND "
              "CDFILIAL = $2 AND NRLANBOLREC = $3 AND IDSITUCNABR = '90'",
              {current, branch, number, company})
                .value_or(0) > 0;
    if (settledHere)
        throw MethodFailure("O boleto " + number +
                            " foi baixado via CNAB por este retorno e não pode ser cancelado "
                            "dele.");

    for (const char* table : {"ERRCNABBOLR", "BOLCARTORIO", "CNABRECBOL"})
        db.Execute(std::string("DELETE FROM ") + table +
                       " WHERE CDEMPRESA = $4 AND NRCNABREC = $1 AND CDFILIAL = $2 AND "
                       "NRLANBOLREC = $3",
                   {current, branch, number, company});

    // Back to what the boleto was before this return: the situation its latest line in an
    // earlier return gave it, or, in none, the one of a boleto sent to the bank or not.
    auto previous = db.Prepare(
        "SELECT NRCNABREC, IDSITUCNABR FROM CNABRECBOL WHERE CDEMPRESA = $3 AND CDFILIAL = $1 "
        "AND NRLANBOLREC = $2 ORDER BY NRCNABREC DESC, CDLINHA DESC");
    previous->BindAll({branch, number, company});
    svc::db::Param returnBefore = nullptr;
    std::string situationBefore = sentWithRemittance ? "10" : "00";
    if (previous->Step()) {
        returnBefore = previous->Text(0);
        if (!previous->IsNull(1)) situationBefore = previous->Text(1);
    }
    previous->Reset();
    auto update = db.Prepare(
        "UPDATE BOLETOREC SET NRCNABREC = $3, IDSITUCNABR = $4 WHERE CDFILIAL = $1 AND "
        "NRLANBOLREC = $2");
    update->BindAll({branch, number, returnBefore, situationBefore});
    update->Run();
    tx.Commit();
    return nullptr;
}

}  // namespace retorno_server::methods

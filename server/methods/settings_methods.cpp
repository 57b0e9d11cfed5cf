#include <nlohmann/json.hpp>

#include "server/methods/answer_values.h"
#include "server/methods/boleto_match.h"
#include "server/methods/packet_tables.h"
#include "server/methods/server_methods.h"

namespace retorno_server::methods {

// The call names no company: the parameters are those of the company the operator works
// on, the last one the session's calls named (the screen's company, and the import's);
// before any, of the company of the operator's own branch, else of the first company the
// operator may work for. Validation and import check the return's own company's.
nlohmann::json GetParametros(svc::db::Connection& db, const Caller& caller) {
    std::optional<std::string> company;
    if (std::string working = caller.WorkingCompany(); !working.empty()) company = working;
    if (!company)
        company = db.QueryText(
            "SELECT f.CDEMPRESA FROM OPERADOR o JOIN FILIAL f ON f.CDFILIAL = o.CDFILIAL "
            "JOIN OPEREMPR a ON a.CDOPERADOR = o.CDOPERADOR AND a.CDEMPRESA = f.CDEMPRESA "
            "WHERE o.CDOPERADOR = $1",
            {caller.operatorCode});
    if (!company)
        company = db.QueryText("SELECT MIN(CDEMPRESA) FROM OPEREMPR WHERE CDOPERADOR = $1",
                               {caller.operatorCode});

    svc::TClientDataSet table("cdsGeralRec");
    DefineGeralRec(table);
    if (!company) return table.ToPacket();
    auto row = db.Prepare(
        "SELECT CDAJACREREC, CDAJDESCREC, CDTPBXRBDES, CDAJDESCBDES, CDTPDEBIBDES, "
        "CDAJTXCARTCNAB FROM PARAMREC WHERE CDEMPRESA = $1");
    row->Bind(1, *company);
    AppendRows(*row, table);
    return table.ToPacket();
}

nlohmann::json GetEmprBanc(svc::db::Connection& db, const Caller& caller,
                           const std::string& companyCode, const std::string& bankCode) {
    const std::string company = NormalizeCode(companyCode, 2);
    caller.requireCompany(company);
    caller.WorksFor(company);
    svc::TClientDataSet table("cdsEmprBanc");
    DefineEmprBanc(table);
    auto row =
        db.Prepare("SELECT IDPADRCNABREC FROM EMPRBANC WHERE CDEMPRESA = $1 AND CDBANCO = $2");
    row->BindAll({company, NormalizeCode(bankCode, 3)});
    AppendRows(*row, table);
    return table.ToPacket();
}

}  // namespace retorno_server::methods

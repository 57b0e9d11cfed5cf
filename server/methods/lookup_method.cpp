// GetConsulta: the forms' lookups for a client that reaches only the server. Each lookup
// name has the server's own SQL here, which gives the columns of the client's definition
// but only what the session's operator may see; the caller chooses the name and the
// values of the definition's parameters, nothing else.
#include <nlohmann/json.hpp>

#include "server/methods/method_failure.h"
#include "server/methods/server_methods.h"
#include "server/rpc/caller_text.h"
#include "services/db/adoib_query.h"
#include "services/db/lookup_queries.h"

namespace retorno_server::methods {
namespace {

// The operator of the session, bound by the server; never a caller's parameter.
constexpr std::string_view kOperatorParam = "P_OPERADOR";
constexpr const char* kOperatorCompanies =
    "(SELECT CDEMPRESA FROM OPEREMPR WHERE CDOPERADOR = :P_OPERADOR)";

struct ServerLookup {
    std::string_view name;
    std::string sql;
};

const std::vector<ServerLookup>& ServerLookups() {
    static const std::string companies = kOperatorCompanies;
    static const std::vector<ServerLookup> lookups = {
        {"EMPRESA", "SELECT CDEMPRESA, NMEMPRESA, NRINSJUREMPR FROM EMPRESA WHERE CDEMPRESA IN " +
                        companies +
                        " AND (COALESCE(:P_CDEMPRESA, '') = '' OR CDEMPRESA = :P_CDEMPRESA) "
                        "ORDER BY CDEMPRESA"},
        // Banks and settlement types are catalogues every company shares.
        {"BANCO",
         "SELECT CDBANCO, NMBANCO, CDBANCCNAB, CDBANCOCONV FROM BANCO "
         "WHERE COALESCE(:P_CDBANCO, '') = '' OR CDBANCO = :P_CDBANCO ORDER BY CDBANCO"},
        {"TIPOBAIXAREC",
         "SELECT CDTPBAIXAREC, NMTPBAIXAREC FROM TIPOBAIXAREC ORDER BY CDTPBAIXAREC"},
        // Operators who share a company with the caller.
        {"OPERADOR",
         "SELECT CDOPERADOR, NMOPERADOR FROM OPERADOR WHERE CDOPERADOR IN "
         "(SELECT CDOPERADOR FROM OPEREMPR WHERE CDEMPRESA IN " +
             companies + ") ORDER BY CDOPERADOR"},
        // Customers with a boleto of one of the caller's companies.
        {"CLIENTE",
         "SELECT NRINSJURCLIE, NMRAZSOCCLIE, NMFANTCLIE, IDTPIJURCLIE, CDCLIENTE FROM CLIENTE "
         "WHERE CDCLIENTE IN (SELECT CDCLIENTE FROM BOLETOREC WHERE CDEMPRESA IN " +
             companies + ") ORDER BY NRINSJURCLIE"},
        {"CONTCORR",
         "SELECT C.CDREDUCONT, C.CDBANCO, C.CDAGENCIA, C.CDCONTCORR, C.DSCONTCORR, "
         "C.CDPICTCONT, C.CDPICTAGEN FROM CONTCORR C JOIN BANCO B ON B.CDBANCO = C.CDBANCO "
         "WHERE C.CDEMPRESA IN " +
             companies + " ORDER BY C.CDREDUCONT"},
    };
    return lookups;
}

}  // namespace

nlohmann::json GetConsulta(svc::db::Connection& db, const Caller& caller, const std::string& lookup,
                           const nlohmann::json& parameters) {
    const ServerLookup* known = nullptr;
    for (const ServerLookup& l : ServerLookups())
        if (l.name == lookup) known = &l;
    svc::TADOIBQuery query(lookup);
    if (!known || !svc::lookups::DefineByName(lookup, query))
        throw BadArgument("consulta desconhecida: \"" + rpc::Echo(lookup) + "\"");
    query.SetSQL(known->sql);

    // A lookup without parameters sends a packet without fields, which no table holds.
    const auto fields = parameters.find("fields");
    const bool none = fields != parameters.end() && fields->is_array() && fields->empty();
    svc::TClientDataSet given("Parametros");
    try {
        if (!none) given.LoadFromPacket(parameters);
    } catch (const svc::EDatabaseError& e) {
        throw BadArgument(std::string("parâmetros da consulta: ") + e.what());
    }
    if (given.RecordCount() > 1) throw BadArgument("os parâmetros da consulta vêm numa só linha");
    for (int i = 0; i < given.FieldCount(); ++i) {
        const svc::TField& field = given.Fields(i);
        svc::TParam* param = query.FindParam(field.FieldName());
        if (!param || param->Name() == kOperatorParam)
            throw BadArgument("a consulta " + lookup + " não tem o parâmetro \"" +
                              rpc::Echo(field.FieldName()) + "\"");
        if (!given.IsEmpty() && !field.IsNull()) param->SetString(field.AsString());
    }
    if (svc::TParam* who = query.FindParam(kOperatorParam)) who->SetString(caller.operatorCode);

    query.SetConnection(&db);
    query.Open();
    return query.DataSet().ToPacket();
}

}  // namespace retorno_server::methods

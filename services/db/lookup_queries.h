// The lookup queries of the forms, over the receivables database's lookup tables: each
// function gives a query its SQL texts, parameters and fields (names, types, sizes,
// labels, masks, visibility) as the forms show them, and its lookup name, by which the
// application server answers it (method GetConsulta) with SQL of its own.
#pragma once

#include <string_view>

#include "services/db/adoib_query.h"

namespace svc::lookups {

// The server method: (lookup name, a packet of one row holding the parameters by name as
// texts) answers the rows as a packet of the definition's fields.
inline constexpr std::string_view kLookupMethod = "GetConsulta";

// EMPRESA: the company :P_CDEMPRESA, or all when it is empty; ordered by code.
void DefineQryEmpresa(TADOIBQuery& query);
// BANCO: the bank :P_CDBANCO, or all when it is empty; ordered by code. The import form's
// query also gives CDBANCOCONV.
void DefineQryBanco(TADOIBQuery& query, bool withAgreementCode);
// OPERADOR: all operators, ordered by code.
void DefineQryOperador(TADOIBQuery& query);
// CLIENTE: all customers, ordered by their registration number.
void DefineQryCliente(TADOIBQuery& query);
// TIPOBAIXAREC: all settlement types, ordered by code.
void DefineQryFormRec(TADOIBQuery& query);
// CONTCORR joined with BANCO: all accounts, ordered by their short code.
void DefineQryContCorr(TADOIBQuery& query);

// A definition by its lookup name ("EMPRESA", "BANCO", "OPERADOR", "CLIENTE",
// "TIPOBAIXAREC", "CONTCORR"), as the server defines it: the bank lookup with
// CDBANCOCONV. False for any other name.
bool DefineByName(std::string_view lookup, TADOIBQuery& query);

}  // namespace svc::lookups

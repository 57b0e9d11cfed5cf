// The lookup queries of the forms, over the receivables database's lookup tables: each
// function gives a query its SQL texts, parameters and fields (names, types, sizes,
// labels, masks, visibility) as the forms show them.
#pragma once

#include "services/db/adoib_query.h"

namespace svc::lookups {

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

}  // namespace svc::lookups

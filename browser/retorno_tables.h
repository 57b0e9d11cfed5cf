// The three tables of the "Retorno" form: the returns of the company (cdsCnabRec, filled
// by the filter form from GetCNABRec), the boletos of the current return
// (cdsBoletReceber, from GetBoletos) and the bank occurrences of the current boleto
// (cdsErrCNABBolR, from GetErrCNAB). Each Define* gives an inactive table its fields
// with labels, masks, formats and visibility; a packet loaded later keeps them.
#pragma once

#include <string>

#include "services/data/dataset.h"
#include "services/forms/colors.h"
#include "services/util/messages.h"

namespace Cli_rec00200 {

// The display of a return's date and time: short weekday, short date, hours and minutes.
inline constexpr const char* kFormatoDataCnab = "ddd ddddd hh:nn";

void DefineCnabRec(svc::TClientDataSet& cds);
void DefineBoletReceber(svc::TClientDataSet& cds);
void DefineErrCNABBolR(svc::TClientDataSet& cds);

// DATANOME of the current return: the date and time as text, " - ", the operator's name.
void CalcDataNome(svc::TClientDataSet& cds);
// Display text of DTCNABREC; empty when the field is null.
std::string DataCnabText(const svc::TField& field);

// A date-time as the platform shows one: without the time when it is midnight.
std::string DataHoraText(const svc::TField& field);

// The boletos grid's colour of a situation code: "01" red, "20" teal, "90" green, any
// other the grid's own.
svc::TColor SituacaoCor(const std::string& code);

}  // namespace Cli_rec00200

// The stored criteria of the return filter: what the last successful confirmation sent
// to GetCNABRec (or what LimpaFiltro set). The return number is not part of them; it
// stays in its edit.
#pragma once

#include <string>

#include "services/util/datetime.h"

namespace Cli_rec00201 {

// A choice between every record ("Todos") and the keys picked in a lookup ("Lista",
// a list text of the list picker; empty when nothing was picked).
struct TOPERADOR {
    bool Todos = true;
    std::string Lista;
    bool operator==(const TOPERADOR&) const = default;
};
using TCLIENTE = TOPERADOR;
using TTPBAIXA = TOPERADOR;
using TCCORR = TOPERADOR;

struct TDOCUMENTO {
    std::string NrIni;
    std::string NrFin;
    bool operator==(const TDOCUMENTO&) const = default;
};

struct TFILTRO {
    svc::TDateTime DtRetIni = svc::kZeroDate;
    svc::TDateTime DtRetFin = svc::kZeroDate;
    TOPERADOR Oper;
    TCLIENTE Clie;
    TDOCUMENTO Documento;
    svc::TDateTime DtEmiIni = svc::kZeroDate;
    svc::TDateTime DtEmiFin = svc::kZeroDate;
    svc::TDateTime DtVencIni = svc::kZeroDate;
    svc::TDateTime DtVencFin = svc::kZeroDate;
    TTPBAIXA TpBaixa;
    TCCORR CCorr;
    double VrLiqIni = 0;
    double VrLiqFin = 0;
    bool operator==(const TFILTRO&) const = default;
};

// The criteria of a fresh filter: the returns of the processing date, every operator,
// customer, settlement type and account, no other limit.
TFILTRO FiltroLimpo(svc::TDateTime dataProc);

}  // namespace Cli_rec00201

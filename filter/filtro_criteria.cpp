/*
 * Narrows otherwise unlimited default criteria to the single day passed in.
 */
#include "filter/filtro_criteria.h"

namespace Cli_rec00201 {

TFILTRO FiltroLimpo(svc::TDateTime dataProc) {
    TFILTRO f;
    f.DtRetIni = dataProc;
    f.DtRetFin = dataProc;
    return f;
}

}  // namespace Cli_rec00201

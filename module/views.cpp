/*
 * Ties the module's three forms to their Qt views in one call, made before the first screen opens.
 */
#include "module/views.h"

#include "browser/qt/retorno_view.h"
#include "filter/qt/filtro_view.h"
#include "import/qt/importa_cnab_view.h"

namespace Module {

void RegisterViews() {
    Cli_rec00200::RegisterRetornoView();
    Cli_rec00201::RegisterFiltroView();
    Cli_rec00202::RegisterImportaCNABView();
}

}  // namespace Module

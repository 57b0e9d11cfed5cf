#include "module/views.h"

#include "browser/qt/retorno_view.h"
#include "filter/qt/filtro_view.h"

namespace Module {

void RegisterViews() {
    Cli_rec00200::RegisterRetornoView();
    Cli_rec00201::RegisterFiltroView();
}

}  // namespace Module

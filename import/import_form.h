// The import form "Importar Retorno CNAB" and the unit's reference to its single
// instance, through which the bank readers reach the staging tables. The selection,
// the workflow around the readers and the view build on this class.
#pragma once

#include "import/staging.h"

namespace Cli_rec00202 {

class TfrmImportaCNAB : public ImportStaging {
  public:
    TfrmImportaCNAB();
    ~TfrmImportaCNAB() override;
};

// The import form while it exists; empty otherwise.
extern TfrmImportaCNAB* frmImportaCNAB;

}  // namespace Cli_rec00202

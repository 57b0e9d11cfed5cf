#include "import/import_form.h"

namespace Cli_rec00202 {

TfrmImportaCNAB* frmImportaCNAB = nullptr;

TfrmImportaCNAB::TfrmImportaCNAB() = default;

TfrmImportaCNAB::~TfrmImportaCNAB() {
    if (frmImportaCNAB == this) frmImportaCNAB = nullptr;
}

}  // namespace Cli_rec00202

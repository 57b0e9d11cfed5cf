// What a reader entry works on: the import form's staging, through the import unit's
// reference to its single instance.
#pragma once

#include "import/staging.h"

namespace readers {

// The import form the readers fill; std::logic_error when there is none.
Cli_rec00202::ImportStaging& ImportForm();

}  // namespace readers

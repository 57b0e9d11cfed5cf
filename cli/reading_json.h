// The tables of a reading as `retorno ler --json` gives them, which `importar --json`
// completes with the server's findings.
#pragma once

#include "cli/json_out.h"
#include "import/staging.h"

namespace cli {

// "boConfirma", "cdsRetorno", "cdsErro", "cdsBolCartorio": keys of the object being
// written, every stored record of each table.
void WriteReadingJson(JsonOut& out, Cli_rec00202::ImportStaging& form);

}  // namespace cli

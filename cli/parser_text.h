// The exit codes of `retorno`, and the parser's Portuguese it shares with every program.
#pragma once

#include "services/util/parser_text.h"

namespace cli {

enum ExitCode : int {
    kOk = 0,
    kFailure = 1,
    kUsage = svc::kUsageExit,  // the command line or the settings are wrong
    kNothingImported = 3       // importar --confirmar imported no boleto
};

using svc::GroupInPortuguese;
using svc::ParseExit;
using svc::UsePortuguese;

}  // namespace cli

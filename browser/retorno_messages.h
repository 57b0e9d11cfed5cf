// The message catalogue of the "Retorno" form, one "key|text" line per message.
#pragma once

#include "services/util/messages.h"

namespace Cli_rec00200 {

void AddRetornoMessages(svc::TMessages& messages);

}  // namespace Cli_rec00200

// The message catalogue of the return filter form, one "key|text" line per message.
#pragma once

#include "services/util/messages.h"

namespace Cli_rec00201 {

void AddFiltroMessages(svc::TMessages& messages);

}  // namespace Cli_rec00201

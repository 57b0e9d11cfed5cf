// The settings of this process, for components that have no command line of their own
// (the server connection's CA file). Loaded from file and environment on first use,
// unless the program set them first (after binding its flags).
#pragma once

#include "services/settings/settings.h"

namespace svc {

// A copy of the process's settings. Throws ESettingsError when the first load fails.
TSettings ProcessSettings();
void SetProcessSettings(TSettings settings);

}  // namespace svc

// Start-up of the host once the toolkit exists: login (dialog or non-interactive), the
// main window, the screens asked for, and the screenshot of a non-interactive run.
#pragma once

#include <optional>
#include <string>

#include "host/host_options.h"

class QApplication;

namespace svc {
class TSettings;
}

namespace host {

class ModuleLoader;

// Runs the host to its end and gives the exit status. password is the one taken for a
// non-interactive login (environment or standard input); it is wiped here.
int RunHost(QApplication& app, const svc::TSettings& settings, const HostOptions& options,
            std::optional<std::string> password, ModuleLoader& loader);

}  // namespace host

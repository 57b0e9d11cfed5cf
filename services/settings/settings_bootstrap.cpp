/*
 * Reads the file and the environment in separate guarded steps, so a failure in one is stored
 * without stopping the other, and Error later chooses which stored text to report.
 */
#include "services/settings/settings_bootstrap.h"

namespace svc {

TSettingsBootstrap::TSettingsBootstrap(EnvLookup env) : settings_(env) {
    try {
        // The constructor copied env into settings_, so it can still be called here.
        settings_.LoadFile(settings_.DefaultFile(), env("RETORNO_CONFIG").has_value());
    } catch (const ESettingsError& e) {
        fileError_ = e.what();
    }
    try {
        settings_.ApplyEnvironment();
    } catch (const ESettingsError& e) {
        environmentError_ = e.what();
    }
}

std::optional<std::string> TSettingsBootstrap::Error(bool configNamed) const {
    if (fileError_ && !configNamed) return fileError_;
    return environmentError_;
}

}  // namespace svc

// The settings of a program whose --help and --version must work past a broken settings
// file: the default file and the environment are read at once, and their errors wait
// until a command needs the settings. A file named by --config stands in for a broken
// default file; a bad environment variable stays an error.
#pragma once

#include <optional>
#include <string>

#include "services/settings/settings.h"

namespace svc {

class TSettingsBootstrap {
  public:
    // Reads the default file (required when RETORNO_CONFIG names it), then the environment.
    explicit TSettingsBootstrap(EnvLookup env = ProcessEnvironment());

    TSettings& Settings() { return settings_; }
    const TSettings& Settings() const { return settings_; }

    // Why the settings cannot be used, or nullopt. configNamed: --config was given, so the
    // default file's error no longer counts.
    std::optional<std::string> Error(bool configNamed) const;

  private:
    TSettings settings_;
    std::optional<std::string> fileError_, environmentError_;
};

}  // namespace svc

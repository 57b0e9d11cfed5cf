#include "services/settings/process_settings.h"

#include <mutex>
#include <optional>

namespace svc {
namespace {

std::mutex mutex;
std::optional<TSettings> current;

}  // namespace

TSettings ProcessSettings() {
    std::lock_guard lock(mutex);
    if (!current) current = TSettings::Load();
    return *current;
}

void SetProcessSettings(TSettings settings) {
    std::lock_guard lock(mutex);
    current = std::move(settings);
}

}  // namespace svc

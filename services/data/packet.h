// Names of the field types in data packets.
#pragma once

#include <optional>
#include <string_view>

#include "services/data/dataset.h"

namespace svc {

std::string_view PacketTypeName(FieldType type);  // "string", "fixedstring", ...
std::optional<FieldType> PacketTypeFromName(std::string_view name);

}  // namespace svc

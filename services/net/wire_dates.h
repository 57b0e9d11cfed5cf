// Dates on the wire: "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" (".mmm" when the milliseconds
// are not 0), the same texts as in data packets.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/data/dataset.h"

namespace svc::wire {

std::string DateText(TDateTime date);  // the day only
std::string DateTimeText(TDateTime dateTime);
// Accepts "YYYY-MM-DD" and, unless dateOnly, also "YYYY-MM-DDTHH:MM:SS" with optional
// ".mmm"; nullopt for anything else, including calendar-invalid days.
std::optional<TDateTime> ParseDate(std::string_view text, bool dateOnly = false);

}  // namespace svc::wire

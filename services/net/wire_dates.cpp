/*
 * Maps wire dates to the SysUtils ISO functions, so formatting and parsing share one set of rules;
 * a failed parse becomes nullopt, and its output value is discarded.
 */
#include "services/net/wire_dates.h"

#include "services/util/datetime.h"

namespace svc::wire {

std::string DateText(TDateTime date) {
    return SysUtils::DateToIso(date);
}

std::string DateTimeText(TDateTime dateTime) {
    return SysUtils::DateTimeToIso(dateTime);
}

std::optional<TDateTime> ParseDate(std::string_view text, bool dateOnly) {
    TDateTime out;
    bool ok = dateOnly ? SysUtils::TryIsoToDate(text, out) : SysUtils::TryIsoToDateTime(text, out);
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace svc::wire

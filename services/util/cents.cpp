/*
 * Builds the text digit by digit from integer cents, so neither floating point nor the locale
 * affects the result.
 */
#include "services/util/cents.h"

namespace svc {

std::string FormatCents(std::int64_t cents, TCentsText style) {
    const bool negative = cents < 0;
    // Negating in unsigned arithmetic also covers the lowest int64 value, whose positive
    // counterpart does not fit in int64.
    const auto magnitude = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                    : static_cast<unsigned long long>(cents);
    const std::string integer = std::to_string(magnitude / 100);
    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < integer.size(); ++i) {
        // A dot goes where a multiple of three digits remains: "1234" gets it before the 2.
        if (style == TCentsText::Screen && i > 0 && (integer.size() - i) % 3 == 0) text += '.';
        text += integer[i];
    }
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    text += style == TCentsText::Screen ? ',' : '.';
    text += static_cast<char>('0' + fraction / 10);
    text += static_cast<char>('0' + fraction % 10);
    return text;
}

}  // namespace svc

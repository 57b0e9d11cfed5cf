#include "services/net/wire_dates.h"

#include <chrono>
#include <cmath>
#include <cstdio>

namespace svc::wire {
namespace {

using namespace std::chrono;

constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

// The platform's numbering: a negative value counts whole days back from the epoch and
// its fraction is still the time of day forward.
void Split(TDateTime value, long long& days, long long& seconds) {
    double whole = std::trunc(value);
    seconds = std::llround(std::fabs(value - whole) * 86400.0);
    days = static_cast<long long>(whole);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += value < 0 ? -1 : 1;
    }
}

std::string Ymd(long long days) {
    year_month_day ymd{kEpoch + std::chrono::days{days}};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
    return buf;
}

bool Digits(std::string_view text, size_t pos, size_t count, int& out) {
    if (pos + count > text.size()) return false;
    out = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::string DateText(TDateTime date) {
    long long days, seconds;
    Split(date, days, seconds);
    return Ymd(days);
}

std::string DateTimeText(TDateTime dateTime) {
    long long days, seconds;
    Split(dateTime, days, seconds);
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    return Ymd(days) + buf;
}

std::optional<TDateTime> ParseDate(std::string_view text, bool dateOnly) {
    int y, m, d;
    if (!Digits(text, 0, 4, y) || text.size() < 10 || text[4] != '-' || text[7] != '-' ||
        !Digits(text, 5, 2, m) || !Digits(text, 8, 2, d))
        return std::nullopt;
    year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    double days = static_cast<double>((sys_days{ymd} - kEpoch).count());
    if (text.size() == 10) return days;
    if (dateOnly) return std::nullopt;

    int hh, mm, ss, ms = 0;
    if (text[10] != 'T' || !Digits(text, 11, 2, hh) || text.size() < 19 || text[13] != ':' ||
        !Digits(text, 14, 2, mm) || text[16] != ':' || !Digits(text, 17, 2, ss))
        return std::nullopt;
    if (text.size() != 19) {
        if (text.size() != 23 || text[19] != '.' || !Digits(text, 20, 3, ms)) return std::nullopt;
    }
    if (hh > 23 || mm > 59 || ss > 59) return std::nullopt;
    double fraction = (hh * 3600.0 + mm * 60.0 + ss + ms / 1000.0) / 86400.0;
    return days < 0 ? days - fraction : days + fraction;
}

}  // namespace svc::wire

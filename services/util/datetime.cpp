/*
 * Converts between calendar fields, text and a TDateTime, a double that counts days from
 * 30/12/1899 and holds the time of day as its fraction. Encoding goes through DaysFromCivil and a
 * division by the milliseconds of a day. Decoding goes through Split, which DecodeDate,
 * DecodeTime, DayOfWeek and RoundToMillisecond share, so they agree on the day when a time rounds
 * up to midnight. The parsers check the layout first, then the ranges through the TryEncode
 * functions, and write their result only on success. FormatDateTime decodes the value once and
 * then walks the pattern token by token.
 */
#include "services/util/datetime.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace svc::SysUtils {
namespace {

// Days between 01/01/1970 and 30/12/1899.
constexpr long kUnixEpochOffset = 25569;
constexpr double kMsPerDay = 86400000.0;

// Days since 01/01/1970 of a proleptic Gregorian date (H. Hinnant's algorithm).
long DaysFromCivil(int y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // An era is 400 years, or 146097 days, after which the calendar repeats. Integer division
    // truncates toward zero, so negative years are shifted first to round down.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day number of 01/01/1970 counted from 1 March of year 0, so that date returns
    // 0.
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same eras and March-based years.
void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the last day of an era, 146096, this
    // gives 145999 / 365 = 399; a plain division would give 400.
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 and 11 are January and February, which the next line
    // moves into the following calendar year.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// Milliseconds since midnight, rounded; 86400000 carries into the next day.
long long TimeMs(TDateTime value) {
    // The fraction is taken without its sign, because the time runs forward on days before the
    // epoch too: -1.25 is 29/12/1899 at 06:00.
    double frac = std::fabs(value - std::trunc(value));
    return std::llround(frac * kMsPerDay);
}

// Splits a value into a day number and the milliseconds of that day, carrying a
// rounded 24:00:00.000 into the next day.
void Split(TDateTime value, long& day, long long& ms) {
    // trunc and not floor: -1.25 belongs to day -1, with the 0.25 as its time.
    day = static_cast<long>(std::trunc(value));
    ms = TimeMs(value);
    // A fraction less than half a millisecond short of 1 rounds to the full 86400000, which would
    // otherwise decode as hour 24.
    if (ms >= 86400000LL) {
        ms -= 86400000LL;
        day += 1;
    }
}

// The day tables start on Sunday and are indexed with DayOfWeek - 1, the month tables with the
// month - 1.
const char* const kShortDays[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongDays[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};
const char* const kShortMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char* const kLongMonths[] = {"janeiro",  "fevereiro", "março",    "abril",
                                   "maio",     "junho",     "julho",    "agosto",
                                   "setembro", "outubro",   "novembro", "dezembro"};

std::string Two(int v) {
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string Pad(int v, int width) {
    char b[16];
    std::snprintf(b, sizeof b, "%0*d", width, v);
    return b;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads exactly len digits; signs and blanks are refused. out is left alone on failure, and the
// bounds test comes before any character is read.
bool ReadInt(std::string_view text, std::size_t pos, std::size_t len, int& out) {
    if (pos + len > text.size()) return false;
    for (std::size_t i = pos; i < pos + len; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return true;
}

}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // With 0 days no day number can pass TryEncodeDate, and the table is never indexed out of
    // range.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    out = static_cast<TDateTime>(DaysFromCivil(year, month, day) + kUnixEpochOffset);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime out;
    if (!TryEncodeDate(year, month, day, out))
        throw EConvertError("invalid date " + Pad(day, 2) + "/" + Pad(month, 2) + "/" +
                            Pad(year, 4));
    return out;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // Computed in whole milliseconds and divided once at the end. The result stays below 1:
    // 23:59:59.999 is 86399999 / 86400000.
    out = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime out;
    if (!TryEncodeTime(hour, min, sec, msec, out))
        throw EConvertError("invalid time " + Two(hour) + ":" + Two(min) + ":" + Two(sec));
    return out;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    long d;
    long long ms;
    // The day comes from Split and not from trunc alone, so a time that rounds up to midnight
    // shows the next date, matching the 00:00 that DecodeTime gives.
    Split(value, d, ms);
    CivilFromDays(d - kUnixEpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    long d;
    long long ms;
    Split(value, d, ms);
    msec = static_cast<int>(ms % 1000);
    ms /= 1000;
    sec = static_cast<int>(ms % 60);
    ms /= 60;
    min = static_cast<int>(ms % 60);
    hour = static_cast<int>(ms / 60);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    // Only the day of the first argument and the time of the second are used; whatever else they
    // hold is dropped.
    date = std::trunc(date);
    time = std::fabs(time - std::trunc(time));
    // Before the epoch the time must move away from zero: day -1 at 06:00 is -1.25, while adding
    // would give -0.75, which decodes as day 0 at 18:00.
    return date < 0 ? date - time : date + time;
}

TDateTime DatePart(TDateTime value) {
    return std::trunc(value);
}

TDateTime TimePart(TDateTime value) {
    return std::fabs(value - std::trunc(value));
}

TDateTime RoundToMillisecond(TDateTime value) {
    long d;
    long long ms;
    Split(value, d, ms);
    // Rebuilding from Split's parts keeps both the carry into the next day and the sign rule for
    // negative days.
    return ComposeDateTime(static_cast<double>(d), static_cast<double>(ms) / kMsPerDay);
}

TDateTime Now() {
    using namespace std::chrono;
    // One clock reading supplies both the seconds and the milliseconds, so the two cannot come
    // from different moments.
    auto now = system_clock::now();
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    // std::tm counts years from 1900 and months from 0. The plain sum is enough here because a
    // current date is a positive day number.
    return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
           EncodeTime(tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
}

TDateTime Date() {
    return std::trunc(Now());
}

int DayOfWeek(TDateTime value) {
    long d;
    long long ms;
    Split(value, d, ms);
    // 30/12/1899 was a Saturday.
    long w = (d + 6) % 7;
    // The remainder takes the sign of the dividend: day -7 gives -1, which becomes 6 and so 7,
    // Saturday, like day 0.
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

namespace {

// d to dddddd: the day, the weekday, the short or the long date.
std::string DayText(std::size_t n, TDateTime value, int y, int mo, int d) {
    switch (n) {
        case 1:
            return std::to_string(d);
        case 2:
            return Two(d);
        case 3:
            return kShortDays[DayOfWeek(value) - 1];
        case 4:
            return kLongDays[DayOfWeek(value) - 1];
        case 5:
            return Two(d) + "/" + Two(mo) + "/" + Pad(y, 4);
    }
    // Six or more letters end here with the long date, as in "sábado, 30 de dezembro de 1899".
    return std::string(kLongDays[DayOfWeek(value) - 1]) + ", " + std::to_string(d) + " de " +
           kLongMonths[mo - 1] + " de " + Pad(y, 4);
}

// m to mmmm: the month as a number or by name.
std::string MonthText(std::size_t n, int mo) {
    switch (n) {
        case 1:
            return std::to_string(mo);
        case 2:
            return Two(mo);
        case 3:
            return kShortMonths[mo - 1];
    }
    return kLongMonths[mo - 1];
}

}  // namespace

// Each pass of the loop handles one token at i and advances by the n characters it consumed.
// Letters count in either case; characters that are not tokens are copied as they stand.
std::string FormatDateTime(std::string_view pattern, TDateTime value) {
    int y, mo, d, h, mi, s, ms;
    DecodeDate(value, y, mo, d);
    DecodeTime(value, h, mi, s, ms);
    std::string out;
    // Tells whether the last token was an hour, which decides between minutes and month for m and
    // mm. In "dd/mm hh:mm" the first mm is the month and the second the minutes.
    bool afterHour = false;
    std::size_t i = 0;
    auto run = [&](char c) {
        std::size_t n = 0;
        while (i + n < pattern.size() && Lower(pattern[i + n]) == c) ++n;
        return n;
    };
    while (i < pattern.size()) {
        char c = Lower(pattern[i]);
        if (c == '"' || c == '\'') {
            // Only the same quote character closes the literal, so the other kind can appear
            // inside it. An unclosed quote takes the rest of the pattern.
            auto end = pattern.find(pattern[i], i + 1);
            if (end == std::string_view::npos) end = pattern.size();
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            // Skips the update of afterHour, so quoted text between hour and minutes keeps the
            // minutes meaning.
            continue;
        }
        std::size_t n = 1;
        bool hourToken = false;
        switch (c) {
            case 'd':
                n = run('d');
                out += DayText(n, value, y, mo, d);
                break;
            case 'm':
                // Capped at four letters; further ones are read as a new token on the next pass.
                // Three or four letters mean the month name even after an hour.
                n = std::min<std::size_t>(run('m'), 4);
                // Right after an hour, m and mm are the minutes.
                out += afterHour && n <= 2 ? (n == 1 ? std::to_string(mi) : Two(mi))
                                           : MonthText(n, mo);
                break;
            case 'y':
                n = run('y');
                // One or two letters give the last two digits of the year, three or more give four
                // digits.
                out += n <= 2 ? Two(y % 100) : Pad(y, 4);
                break;
            case 'h':
                n = std::min<std::size_t>(run('h'), 2);
                out += n == 1 ? std::to_string(h) : Two(h);
                hourToken = true;
                break;
            case 'n':
                n = std::min<std::size_t>(run('n'), 2);
                out += n == 1 ? std::to_string(mi) : Two(mi);
                break;
            case 's':
                n = std::min<std::size_t>(run('s'), 2);
                out += n == 1 ? std::to_string(s) : Two(s);
                break;
            case 'z':
                n = run('z') >= 3 ? 3 : 1;
                out += n == 3 ? Pad(ms, 3) : std::to_string(ms);
                break;
            case 'c':
                out += Two(d) + "/" + Two(mo) + "/" + Pad(y, 4) + " " + Two(h) + ":" + Two(mi) +
                       ":" + Two(s);
                break;
            case 't':
                n = std::min<std::size_t>(run('t'), 2);
                out += Two(h) + ":" + Two(mi);
                if (n == 2) out += ":" + Two(s);
                break;
            default:
                out += pattern[i];
                // Separators between h and m keep the minutes meaning ("hh:mm").
                if (c == ':' || c == ' ') hourToken = afterHour;
                break;
        }
        // Tokens other than an hour end the minutes meaning, as do separators other than ':' and
        // blank: in "hh:nn mm" the mm is the month.
        afterHour = hourToken;
        i += n;
    }
    return out;
}

std::string DateToStr(TDateTime value) {
    return FormatDateTime("dd/mm/yyyy", value);
}

std::string DateTimeToStr(TDateTime value) {
    // As the platform shows it: a value without a time of day is just its date.
    if (value == std::floor(value)) return FormatDateTime("dd/mm/yyyy", value);
    // nn means minutes wherever it stands, so this does not depend on the rule for mm.
    return FormatDateTime("dd/mm/yyyy hh:nn:ss", value);
}

bool TryStrToDateTime(std::string_view text, TDateTime& out) {
    int d = 0, m = 0, y = 0, h = 0, mi = 0, s = 0;
    // The three lengths are the date alone, with hh:mm, and with hh:mm:ss. Fixing them here also
    // keeps the separator positions read below inside the text.
    if (text.size() != 10 && text.size() != 16 && text.size() != 19) return false;
    if (!ReadInt(text, 0, 2, d) || text[2] != '/' || !ReadInt(text, 3, 2, m) || text[5] != '/' ||
        !ReadInt(text, 6, 4, y))
        return false;
    if (text.size() > 10) {
        if (text[10] != ' ' || !ReadInt(text, 11, 2, h) || text[13] != ':' ||
            !ReadInt(text, 14, 2, mi))
            return false;
        if (text.size() == 19 && (text[16] != ':' || !ReadInt(text, 17, 2, s))) return false;
    }
    TDateTime date, time;
    // The digits may still name an impossible date or time, such as 31/02; parts that the text
    // leaves out are 0.
    if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, mi, s, 0, time)) return false;
    out = ComposeDateTime(date, time);
    return true;
}

std::string DateToIso(TDateTime value) {
    int y = 0, m = 0, d = 0;
    DecodeDate(value, y, m, d);
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", y, m, d);
    return b;
}

std::string DateTimeToIso(TDateTime value) {
    int y, m, d, h, mi, s, ms;
    DecodeDate(value, y, m, d);
    DecodeTime(value, h, mi, s, ms);
    char b[32];
    // Milliseconds appear only when they are not zero, so the text has 19 or 23 characters, both
    // lengths that TryIsoToDateTime accepts.
    if (ms != 0)
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", y, m, d, h, mi, s, ms);
    else
        std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, h, mi, s);
    return b;
}

bool TryIsoToDate(std::string_view text, TDateTime& out) {
    int y = 0, m = 0, d = 0;
    if (text.size() != 10 || !ReadInt(text, 0, 4, y) || text[4] != '-' || !ReadInt(text, 5, 2, m) ||
        text[7] != '-' || !ReadInt(text, 8, 2, d))
        return false;
    return TryEncodeDate(y, m, d, out);
}

bool TryIsoToDateTime(std::string_view text, TDateTime& out) {
    // time starts at 0, so a text with only a date means midnight.
    TDateTime date, time = 0;
    if (text.size() < 10 || !TryIsoToDate(text.substr(0, 10), date)) return false;
    if (text.size() > 10) {
        int h, mi, s, ms = 0;
        if (text.size() != 19 && text.size() != 23) return false;
        if (text[10] != 'T' || !ReadInt(text, 11, 2, h) || text[13] != ':' ||
            !ReadInt(text, 14, 2, mi) || text[16] != ':' || !ReadInt(text, 17, 2, s))
            return false;
        // A fraction must have exactly three digits, which are then the milliseconds as they
        // stand: ".050" is 50.
        if (text.size() == 23 && (text[19] != '.' || !ReadInt(text, 20, 3, ms))) return false;
        if (!TryEncodeTime(h, mi, s, ms, time)) return false;
    }
    out = ComposeDateTime(date, time);
    return true;
}

}  // namespace svc::SysUtils

// Dates and times in the platform's numbering (days since 30/12/1899, the fraction is
// the time of day) with the Brazilian regional settings: short date dd/mm/yyyy, long
// time hh:nn:ss, weekday and month names in Portuguese.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace svc {

// The platform's date numbering: days since 30/12/1899, the fraction is the time of day.
using TDateTime = double;
constexpr TDateTime kZeroDate = 0.0;  // 30/12/1899, "no date"

class EConvertError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

namespace SysUtils {

// The valid range: 01/01/0001 to 31/12/9999 23:59:59.999.
constexpr TDateTime kMinDateTime = -693593.0;
constexpr TDateTime kMaxDateTime = 2958465.99999999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Calendar-valid dates only (year 1..9999); Encode* throw EConvertError otherwise.
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// Joins a date and a time of day; works for dates before 30/12/1899 too, whose
// numbers are negative while the time still counts forward.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
// The whole day and the time of day of a value.
TDateTime DatePart(TDateTime value);
TDateTime TimePart(TDateTime value);
// Rounds to the nearest millisecond.
TDateTime RoundToMillisecond(TDateTime value);

TDateTime Now();                 // local date and time, to the millisecond
TDateTime Date();                // today
int DayOfWeek(TDateTime value);  // 1 = Sunday .. 7 = Saturday

// Patterns, case-insensitive: d dd ddd (short weekday) dddd (long weekday) ddddd (short
// date) dddddd (long date), m mm mmm mmmm (month; minutes right after h/hh), yy yyyy,
// h hh, n nn, s ss, z zzz, c (short date and long time), t (hh:nn), tt (hh:nn:ss),
// '/' and ':' as themselves, "..." and '...' literal text. E.g. "ddd ddddd hh:nn" gives
// "sex 15/03/2024 09:05"; "yymmddhhnnss" gives "240315090500".
std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string DateToStr(TDateTime value);      // dd/mm/yyyy
std::string DateTimeToStr(TDateTime value);  // dd/mm/yyyy hh:nn:ss
// Reads dd/mm/yyyy with an optional " hh:nn[:ss]"; false for anything else.
bool TryStrToDateTime(std::string_view text, TDateTime& out);

// Packet texts: "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" with ".mmm" only when the
// milliseconds are not 0.
std::string DateToIso(TDateTime value);
std::string DateTimeToIso(TDateTime value);
bool TryIsoToDate(std::string_view text, TDateTime& out);
// Accepts a bare "YYYY-MM-DD" as midnight.
bool TryIsoToDateTime(std::string_view text, TDateTime& out);

}  // namespace SysUtils
}  // namespace svc

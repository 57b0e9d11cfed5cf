/*
 * Checks the conversion between day numbers counted from 1899-12-30 and ISO texts, in both
 * directions and at the calendar's awkward places. One table drives formatting and parsing, so
 * each value must survive the round trip. A second list holds texts that must give no value at
 * all.
 */
#include "services/net/wire_dates.h"

#include <gtest/gtest.h>

#include <cmath>

namespace svc::wire {
namespace {

TEST(WireDatesTest, DatesAndDateTimesBothWays) {
    struct Case {
        TDateTime value;
        const char* date;
        const char* dateTime;
    };
    // For -1.25 the whole part -1 gives 1899-12-29 and the fraction 0.25 counts forward to 06:00.
    const Case cases[] = {
        {0.0, "1899-12-30", "1899-12-30T00:00:00"},
        {1.0, "1899-12-31", "1899-12-31T00:00:00"},
        {45000.0, "2023-03-15", "2023-03-15T00:00:00"},
        {45000.5, "2023-03-15", "2023-03-15T12:00:00"},
        {45000.0 + 86399.0 / 86400, "2023-03-15", "2023-03-15T23:59:59"},
        {-1.25, "1899-12-29", "1899-12-29T06:00:00"},  // negative days, time still forward
        {60.0, "1900-02-28", "1900-02-28T00:00:00"},
        {61.0, "1900-03-01", "1900-03-01T00:00:00"},  // 1900 was no leap year
        {2958465.0, "9999-12-31", "9999-12-31T00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateTime);
        EXPECT_EQ(DateText(c.value), c.date);
        EXPECT_EQ(DateTimeText(c.value), c.dateTime);
        EXPECT_DOUBLE_EQ(*ParseDate(c.dateTime), c.value);
        // The date text has lost the time, so 45000.5 comes back as 45000; truncation, unlike
        // floor, turns -1.25 into -1.
        EXPECT_DOUBLE_EQ(*ParseDate(c.date, true), std::trunc(c.value));
    }
    // Kept to the millisecond; a hair before midnight rounds to the next day, not "24:00".
    EXPECT_EQ(DateTimeText(45000.0 + 0.9999999), "2023-03-15T23:59:59.991");
    // The fraction is 86399.99991 seconds, which rounds to 86400.000 and so carries into the date.
    EXPECT_EQ(DateTimeText(45000.0 + 0.999999999), "2023-03-16T00:00:00");
    EXPECT_DOUBLE_EQ(*ParseDate("2023-03-15T12:00:00.500"), 45000.5 + 0.5 / 86400);
}

TEST(WireDatesTest, RejectsWhatIsNotADay) {
    for (const char* bad : {"", "2023-3-15", "2023-02-29", "2024-13-01", "2023-04-31",
                            "2023-03-15T24:00:00", "2023-03-15 10:00:00", "2023-03-15T10:00",
                            "2023-03-15T10:00:00Z", "15/03/2023", "2023-03-15x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseDate(bad));
    }
    EXPECT_TRUE(ParseDate("2024-02-29", true));
    EXPECT_FALSE(ParseDate("2024-02-29T10:00:00", true));  // a date-only kind takes no time
}

}  // namespace
}  // namespace svc::wire

/*
 * Checks CQlbTime, which keeps year, month, day, hour and minute as public fields, against tables
 * of rows. The rows cover moving by days and months, month lengths, weekdays, and matching chosen
 * fields against a __time64_t. Each row runs under SCOPED_TRACE, so a failure names its input.
 * Several rows only mean something in a zone with daylight-saving changes, which the first test
 * checks. The Matches tests compare against values built by LocalTime from the shared fixtures.
 */
#include "foundation/QlbTime.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// The five calendar fields that a row sets or expects; the rows write an invalid date as a zero
// year, month and day.
struct SDate {
    int year, month, day, hour, minute;
};

// Compares field by field rather than as one value, so a failing row reports which of the five
// fields differs.
void ExpectDate(const SDate& expected, const CQlbTime& t)
{
    EXPECT_EQ(expected.year, t.m_nYear);
    EXPECT_EQ(expected.month, t.m_nMonth);
    EXPECT_EQ(expected.day, t.m_nDay);
    EXPECT_EQ(expected.hour, t.m_nHour);
    EXPECT_EQ(expected.minute, t.m_nMinute);
}

// Passes the row's values to the five-argument constructor as written, so invalid dates reach the
// code under test unchanged.
CQlbTime Make(const SDate& d) { return CQlbTime(d.year, d.month, d.day, d.hour, d.minute); }

} // namespace

// The daylight-saving rows below only mean something when the process runs in
// a zone with such changes; this shows that the fixture really does.
TEST(QlbTimeTest, RunsInCentralEuropeanTime)
{
    // 2016-03-27 has one hour less and 2016-10-30 one hour more, so consecutive local midnights
    // are expected 23 and 25 hours apart; a zone without changes would give 24 for both.
    EXPECT_EQ(23 * 3600, LocalTime(2016, 3, 28, 0, 0) - LocalTime(2016, 3, 27, 0, 0));
    EXPECT_EQ(25 * 3600, LocalTime(2016, 10, 31, 0, 0) - LocalTime(2016, 10, 30, 0, 0));
}

TEST(QlbTimeTest, MoveDays)
{
    // Worked example: 2017-01-01 minus 366 days lands on 2016-01-01 because 2016 has 366 days, and
    // one day more reaches 2015-12-31. Year 0, dates before 1900, month 13 and a step back from
    // 1900-01-01 all come back as zeros.
    struct SRow {
        SDate from;
        int days; // negative: SubtractDays
        SDate expected;
    } rows[] = {
        { { 2015, 2, 28, 3, 30 }, 1, { 2015, 3, 1, 3, 30 } },
        { { 2016, 2, 28, 3, 30 }, 1, { 2016, 2, 29, 3, 30 } },
        { { 2016, 12, 31, 23, 59 }, 1, { 2017, 1, 1, 23, 59 } },
        { { 2016, 3, 7, 8, 0 }, 7, { 2016, 3, 14, 8, 0 } },
        { { 2016, 3, 1, 8, 0 }, -1, { 2016, 2, 29, 8, 0 } },
        { { 2017, 1, 1, 0, 0 }, -366, { 2016, 1, 1, 0, 0 } },
        { { 2017, 1, 1, 0, 0 }, -367, { 2015, 12, 31, 0, 0 } },
        // Across the daylight-saving changes of Central Europe the date moves
        // by exactly one day and the wall-clock time stays.
        { { 2016, 10, 30, 0, 30 }, 1, { 2016, 10, 31, 0, 30 } },
        { { 2016, 3, 26, 23, 30 }, 1, { 2016, 3, 27, 23, 30 } },
        { { 2016, 3, 27, 2, 30 }, 1, { 2016, 3, 28, 2, 30 } },
        { { 2016, 10, 31, 0, 30 }, -1, { 2016, 10, 30, 0, 30 } },
        { { 2016, 3, 28, 23, 30 }, -2, { 2016, 3, 26, 23, 30 } },
        // A day past the month's end rolls over as the runtime would.
        { { 2015, 2, 31, 12, 0 }, 0, { 2015, 3, 3, 12, 0 } },
        // Invalid dates give zeros; hour and minute stay.
        { { 0, 0, 0, 10, 20 }, 1, { 0, 0, 0, 10, 20 } },
        { { 1899, 12, 31, 10, 20 }, 1, { 0, 0, 0, 10, 20 } },
        { { 2016, 13, 1, 10, 20 }, 1, { 0, 0, 0, 10, 20 } },
        { { 1900, 1, 1, 10, 20 }, -1, { 0, 0, 0, 10, 20 } },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(
            ::testing::Message() << row.from.year << "-" << row.from.month << "-" << row.from.day << " " << row.days);
        CQlbTime t = Make(row.from);
        // Zero counts as adding, so the row with 31 February 2015 goes through AddDays(0) and
        // comes out as 3 March, 31 - 28 = 3 days past February's end.
        if (row.days >= 0)
            t.AddDays(row.days);
        else
            t.SubtractDays(-row.days);
        ExpectDate(row.expected, t);
    }
}

TEST(QlbTimeTest, AddMonthsAndPreviousMonth)
{
    // A day past the end of the target month is cut to that month's last day: 2016-01-31 plus one
    // month gives 2016-02-29 with length 29, while 2016-12-31 plus 25 months keeps day 31 in
    // 2019-01.
    struct SRow {
        SDate from;
        int months; // 0: PreviousMonth
        SDate expected;
        // The number of days in the month the time lands in, which both AddMonths and
        // PreviousMonth return.
        int length;
    } rows[] = {
        { { 2016, 1, 31, 9, 5 }, 1, { 2016, 2, 29, 9, 5 }, 29 },
        { { 2015, 1, 31, 9, 5 }, 1, { 2015, 2, 28, 9, 5 }, 28 },
        { { 2016, 11, 15, 9, 5 }, 3, { 2017, 2, 15, 9, 5 }, 28 },
        { { 2016, 3, 15, 9, 5 }, 12, { 2017, 3, 15, 9, 5 }, 31 },
        { { 2016, 3, 15, 9, 5 }, 13, { 2017, 4, 15, 9, 5 }, 30 },
        { { 2016, 3, 15, 9, 5 }, 24, { 2018, 3, 15, 9, 5 }, 31 },
        { { 2016, 12, 31, 9, 5 }, 25, { 2019, 1, 31, 9, 5 }, 31 },
        { { 2016, 3, 31, 9, 5 }, 0, { 2016, 2, 29, 9, 5 }, 29 },
        { { 2016, 1, 10, 9, 5 }, 0, { 2015, 12, 10, 9, 5 }, 31 },
        { { 2016, 5, 31, 9, 5 }, 0, { 2016, 4, 30, 9, 5 }, 30 },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(
            ::testing::Message() << row.from.year << "-" << row.from.month << "-" << row.from.day << " " << row.months);
        CQlbTime t = Make(row.from);
        // No row has a negative count, so 0 is the only value that selects PreviousMonth.
        const int length = row.months > 0 ? t.AddMonths(row.months) : t.PreviousMonth();
        EXPECT_EQ(row.length, length);
        ExpectDate(row.expected, t);
    }
}

TEST(QlbTimeTest, DaysInMonth)
{
    struct SRow {
        // The month comes first and the year second, the reverse of the constructor; 1900 is not a
        // leap year and 2000 is, by the Gregorian century rule.
        int month, year, days;
    } rows[] = {
        { 2, 1900, 28 },
        { 2, 2000, 29 },
        { 2, 2016, 29 },
        { 2, 2015, 28 },
        { 1, 2015, 31 },
        { 4, 2015, 30 },
        { 6, 2015, 30 },
        { 7, 2015, 31 },
        { 8, 2015, 31 },
        { 9, 2015, 30 },
        { 11, 2015, 30 },
        { 12, 2015, 31 },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.month << "/" << row.year);
        EXPECT_EQ(row.days, CQlbTime::DaysInMonth(row.month, row.year));
    }
}

TEST(QlbTimeTest, Weekday)
{
    struct SRow {
        // Weekdays run from 0 for Monday (2016-03-07) to 6 for Sunday (2016-03-13); a zero or
        // negative field gives -1. 2038-01-19, a Tuesday giving 1, is the last day a signed 32-bit
        // time_t reaches.
        int year, month, day, weekday;
    } rows[] = {
        { 2016, 3, 7, 0 },
        { 2016, 3, 13, 6 },
        { 2016, 3, 12, 5 },
        { 2016, 3, 27, 6 },
        { 2016, 10, 30, 6 },
        { 2038, 1, 19, 1 },
        { 0, 0, 0, -1 },
        { 2016, 0, 7, -1 },
        { 2016, 3, -1, -1 },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.year << "-" << row.month << "-" << row.day);
        EXPECT_EQ(row.weekday, CQlbTime(row.year, row.month, row.day, 0, 0).GetWeekday());
    }
    // A default-constructed time also counts as having no weekday.
    EXPECT_EQ(-1, CQlbTime().GetWeekday());
}

TEST(QlbTimeTest, Matches)
{
    // One local instant that every row is matched against; the assertion stops the test if
    // LocalTime could not build it.
    const __time64_t value = LocalTime(2016, 7, 14, 9, 45);
    ASSERT_NE(-1, value);
    struct SRow {
        SDate fields;
        // Selects which fields must equal those of value. The rows change one field at a time to
        // show that a field matters only when it is selected, and mask 0 gives FALSE even for
        // identical fields.
        int mask;
        BOOL expected;
    } rows[] = {
        { { 2016, 7, 14, 9, 45 }, 31, TRUE },
        { { 1999, 1, 2, 9, 45 }, 3, TRUE },
        { { 1999, 1, 2, 9, 46 }, 3, FALSE },
        { { 1999, 1, 2, 10, 45 }, 3, FALSE },
        { { 2016, 7, 14, 9, 45 }, 0, FALSE },
        { { 2016, 7, 15, 9, 45 }, 31, FALSE },
        { { 2016, 7, 15, 9, 45 }, 27, TRUE },
        { { 2016, 8, 14, 0, 0 }, 8, FALSE },
        { { 2016, 8, 14, 0, 0 }, 20, TRUE },
        { { 2017, 7, 14, 0, 0 }, 16, FALSE },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(::testing::Message() << "mask " << row.mask << " day " << row.fields.day);
        EXPECT_EQ(row.expected, Make(row.fields).Matches(value, row.mask));
    }
    // Summer time: 14.07.2016 07:45 UTC is 09:45 in Berlin.
    EXPECT_TRUE(CQlbTime(2016, 7, 14, 9, 45).Matches(1468482300, 31));
}

TEST(QlbTimeTest, MatchesAfterFailedConversionComparesAgainstMinusOneAndZero)
{
    // The first row expects every selected field to match when the date fields are zero and hour
    // and minute are -1. The second expects a 2016 year not to match, since the failed conversion
    // leaves zeros to compare against.
    EXPECT_TRUE(CQlbTime(0, 0, 0, -1, -1).Matches(-1, 31));
    EXPECT_FALSE(CQlbTime(2016, 1, 1, -1, -1).Matches(-1, 16));
}

TEST(QlbTimeTest, SetNowIsTheCurrentLocalTime)
{
    // SetNow runs before _time64 is read, so now may fall in the minute before after but never
    // later than it.
    CQlbTime now;
    now.SetNow();
    const __time64_t after = _time64(nullptr);
    // A minute boundary may pass between the two readings.
    EXPECT_TRUE(now.Matches(after, 31) || now.Matches(after - 60, 31));
    // A lower bound that catches fields left at zero.
    EXPECT_GE(now.m_nYear, 2016);
}

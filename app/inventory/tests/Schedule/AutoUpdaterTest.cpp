/*
 * Tests a scheduler that works out when an automatic update is due and tells a window with
 * WM_AUTOUPDATE_DUE. The rule tests call the static helpers directly with fixed local times: next
 * run time, n-th weekday, period length and catch-up. The fixture tests write settings to the
 * registry, start a live updater with an injected STestClock, move the clock, and count the
 * messages the test window receives. Only one scheduler may run per process, so TearDown stops any
 * that a failed test left running.
 */
#include "inventory/jobs/QlbAutoUpdater.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ctime>

#include "foundation/QlbDefs.h"
#include "inventory/store/QlbRegistryManager.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"

namespace {

// Argument order is period, monthly mode, weekday, week count, day, time, which differs from
// WriteSchedule's order. The result is always active; tests clear m_bActive themselves when they
// need an inactive schedule.
SAutoUpdateSchedule Schedule(int period, int monthlyMode, int weekday, int weekCount, int day, const wchar_t* time)
{
    SAutoUpdateSchedule schedule;
    schedule.m_bActive = TRUE;
    schedule.m_nPeriod = period;
    schedule.m_nMonthlyMode = monthlyMode;
    schedule.m_nWeekday = weekday;
    schedule.m_nWeekCount = weekCount;
    schedule.m_nDay = day;
    schedule.m_sTime = time;
    return schedule;
}

// An all-zero CQlbTime prints as "0000-00-00 00:00", which the tables use for "no next run".
std::string Text(const CQlbTime& t)
{
    char text[64];
    snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d", t.m_nYear, t.m_nMonth, t.m_nDay, t.m_nHour, t.m_nMinute);
    return text;
}

// A clock the test sets; it counts how often the scheduler read it, so a test
// can let several wake-ups pass without sleeping.
struct STestClock {
    std::atomic<int64_t> m_now { 0 };
    std::atomic<int> m_reads { 0 };

    // The lambda captures this, so the clock must outlive every updater given this function.
    // Fixture updaters are locals in the test body and are destroyed before m_clock. Each call
    // bumps m_reads before returning the set time.
    CQlbAutoUpdater::Clock Function()
    {
        return [this] {
            ++m_reads;
            return m_now.load();
        };
    }
    // Pumps messages until the scheduler has read the clock `count` more times.
    bool PassReads(int count)
    {
        // The target is relative to the reads so far, so reads made before the call don't count.
        // The result is false if WaitFor gives up first.
        const int target = m_reads.load() + count;
        return WaitFor([&] { return m_reads.load() >= target; });
    }
};

} // namespace

// Period 0 is daily, 1 weekly and 2 monthly. Monthly mode 1 picks the n-th weekday, with weekday 0
// as Monday, 4 as Friday and week count 4 as the last one.
TEST(AutoUpdaterRulesTest, NextRunTime)
{
    struct SRow {
        const char* name;
        SAutoUpdateSchedule schedule;
        int now[5];
        const char* expected;
    };
    // The current minute itself is still due: at 09:30 the result is today 09:30, while at 09:31
    // it is tomorrow. Day-of-month mode returns April 31 as a raw date while it lies ahead, but
    // once the day has passed it is limited to the next month's length: Jan 31 10:00 gives Feb 29.
    // N-th weekday mode keeps this month's date even after it has passed.
    const SRow rows[] = {
        { "daily, this very minute", Schedule(0, 0, 0, 0, 1, L"0930"), { 2016, 3, 9, 9, 30 }, "2016-03-09 09:30" },
        { "daily, a minute later: tomorrow", Schedule(0, 0, 0, 0, 1, L"0930"), { 2016, 3, 9, 9, 31 },
            "2016-03-10 09:30" },
        { "daily, later today", Schedule(0, 0, 0, 0, 1, L"0930"), { 2016, 3, 9, 8, 59 }, "2016-03-09 09:30" },
        { "daily, into a leap day", Schedule(0, 0, 0, 0, 1, L"0000"), { 2016, 2, 28, 23, 0 }, "2016-02-29 00:00" },
        { "weekly Monday on a Wednesday", Schedule(1, 0, 0, 0, 1, L"0930"), { 2016, 3, 9, 12, 0 }, "2016-03-14 09:30" },
        { "weekly Friday on a Wednesday", Schedule(1, 0, 4, 0, 1, L"0930"), { 2016, 3, 9, 12, 0 }, "2016-03-11 09:30" },
        { "weekly Monday, passed", Schedule(1, 0, 0, 0, 1, L"0930"), { 2016, 3, 7, 10, 0 }, "2016-03-14 09:30" },
        { "weekly Monday, still to come", Schedule(1, 0, 0, 0, 1, L"0930"), { 2016, 3, 7, 9, 0 }, "2016-03-07 09:30" },
        { "monthly day 31 in April is never limited", Schedule(2, 0, 0, 0, 31, L"0930"), { 2016, 4, 10, 9, 0 },
            "2016-04-31 09:30" },
        { "monthly day 15, past it", Schedule(2, 0, 0, 0, 15, L"0930"), { 2016, 4, 20, 9, 0 }, "2016-05-15 09:30" },
        { "monthly day 31 passed today: limited", Schedule(2, 0, 0, 0, 31, L"0930"), { 2016, 1, 31, 10, 0 },
            "2016-02-29 09:30" },
        { "monthly today, still to come", Schedule(2, 0, 0, 0, 10, L"0930"), { 2016, 4, 10, 9, 0 },
            "2016-04-10 09:30" },
        { "last Friday, next month begins on a Friday", Schedule(2, 1, 4, 4, 1, L"0800"), { 2016, 3, 2, 9, 0 },
            "2016-03-25 08:00" },
        { "second Tuesday, month begins on a Tuesday", Schedule(2, 1, 1, 1, 1, L"0800"), { 2016, 3, 2, 9, 0 },
            "2016-03-08 08:00" },
        { "second Tuesday, passed: stays", Schedule(2, 1, 1, 1, 1, L"0800"), { 2016, 3, 20, 9, 0 },
            "2016-03-08 08:00" },
        { "second Tuesday, month begins on a Wednesday", Schedule(2, 1, 1, 1, 1, L"0800"), { 2016, 6, 2, 9, 0 },
            "2016-06-14 08:00" },
        { "unknown period", Schedule(3, 0, 0, 0, 1, L"0930"), { 2016, 3, 9, 9, 30 }, "0000-00-00 00:00" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // LocalTime turns local calendar fields into epoch seconds, so these cases follow the
        // machine's time zone.
        const int64_t now = LocalTime(row.now[0], row.now[1], row.now[2], row.now[3], row.now[4]);
        EXPECT_EQ(row.expected, Text(CQlbAutoUpdater::GetNextRunTime(row.schedule, now)));
    }

    SAutoUpdateSchedule inactive = Schedule(0, 0, 0, 0, 1, L"0930");
    inactive.m_bActive = FALSE;
    // An inactive schedule gets the all-zero time, and that time matches no moment.
    CQlbTime none = CQlbAutoUpdater::GetNextRunTime(inactive, LocalTime(2016, 3, 9, 9, 30));
    EXPECT_EQ("0000-00-00 00:00", Text(none));
    EXPECT_FALSE(none.Matches(LocalTime(2016, 3, 9, 9, 30), 31));

    // April 31 matches no moment at the end of April or the start of May.
    CQlbTime april31 = CQlbAutoUpdater::GetNextRunTime(Schedule(2, 0, 0, 0, 31, L"0930"), LocalTime(2016, 4, 30, 9, 0));
    // Checks five moments, half a day apart, from April 30 09:30 to May 2 09:30.
    for (int64_t t = LocalTime(2016, 4, 30, 9, 30); t <= LocalTime(2016, 5, 2, 9, 30); t += 86400 / 2)
        EXPECT_FALSE(april31.Matches(t, 31));
}

TEST(AutoUpdaterRulesTest, NthWeekdayAndPeriod)
{
    struct SNth {
        int weekday, month, year, n, expected;
    };
    // The arguments are weekday, month, year and a zero-based n, where n = 4 means the last one.
    // For example, 3 = Thursday with n = 3 gives the fourth Thursday of March 2016, the 24th.
    const SNth days[] = {
        { 4, 3, 2016, 4, 25 }, // April 1 is a Friday: the last Friday is 7 days before
        { 6, 2, 2016, 4, 28 }, // last Sunday of a leap February
        { 1, 3, 2016, 1, 8 }, // second Tuesday, the 1st is a Tuesday
        { 1, 6, 2016, 1, 14 }, // second Tuesday, the 1st is a Wednesday
        { 0, 2, 2016, 0, 1 }, // first Monday on the 1st
        { 3, 3, 2016, 3, 24 }, // fourth Thursday
    };
    for (const SNth& row : days) {
        SCOPED_TRACE(testing::Message() << row.weekday << " " << row.month << "/" << row.year << " n=" << row.n);
        EXPECT_EQ(row.expected, CQlbAutoUpdater::GetNthWeekday(row.weekday, row.month, row.year, row.n));
    }

    struct SPeriod {
        const char* name;
        int period, monthlyMode;
        int64_t now;
        int64_t expectedDays;
    };
    // Day-of-month mode uses the previous month's length: April gives 31 days and March 2016 gives
    // 29. N-th weekday mode rounds that length up to whole weeks: 28 days gives 28, while 29 or 31
    // days give 35. An unknown period falls back to one day.
    const SPeriod periods[] = {
        { "daily", 0, 0, LocalTime(2016, 4, 10, 9, 0), 1 },
        { "weekly", 1, 0, LocalTime(2016, 4, 10, 9, 0), 7 },
        { "day of month in April: March's length", 2, 0, LocalTime(2016, 4, 10, 9, 0), 31 },
        { "day of month in March: leap February", 2, 0, LocalTime(2016, 3, 10, 9, 0), 29 },
        { "n-th weekday after a 28-day month", 2, 1, LocalTime(2015, 3, 10, 9, 0), 28 },
        { "n-th weekday after a 29-day month", 2, 1, LocalTime(2016, 3, 10, 9, 0), 35 },
        { "n-th weekday after a 31-day month", 2, 1, LocalTime(2016, 4, 10, 9, 0), 35 },
        { "unknown period", 7, 0, LocalTime(2016, 4, 10, 9, 0), 1 },
    };
    for (const SPeriod& row : periods) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expectedDays * 86400,
            CQlbAutoUpdater::GetPeriodSeconds(Schedule(row.period, row.monthlyMode, 0, 0, 1, L"0000"), row.now));
    }
}

TEST(AutoUpdaterRulesTest, CatchUp)
{
    const int64_t now = LocalTime(2016, 3, 9, 12, 0);
    const int64_t hour = 3600;
    const int64_t day = 86400;
    struct SRow {
        const char* name;
        int64_t lastScan, lastFailure, period;
        bool due;
    };
    // A scan is stale only when it is strictly older than the period: exactly one day old is not
    // due. A failure that comes after the scan is retried once it is strictly more than 28,800 s
    // old. A failure at or before the scan time is ignored. A last scan in the future is due at
    // once.
    const SRow rows[] = {
        { "failed 9 h after the scan, 8 h 1 min ago", now - 17 * hour - 60, now - 8 * hour - 60, day, true },
        { "failed exactly 28,800 s ago", now - 17 * hour, now - 8 * hour, day, false },
        { "failed 28,801 s ago", now - 17 * hour, now - 8 * hour - 1, day, true },
        { "failed recently", now - 17 * hour, now - hour, day, false },
        { "last scan in the future, no failure", now + hour, now + hour, day, true },
        { "scan older than a period", now - day - 1, now - day - 1, day, true },
        { "scan exactly one period old", now - day, now - day, day, false },
        { "fresh scan", now - hour, now - hour, day, false },
        { "failure before the scan, scan fresh", now - hour, now - 3 * day, day, false },
        { "failure before the scan, scan old", now - 8 * day, now - 9 * day, 7 * day, true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.due, CQlbAutoUpdater::IsCatchUpDue(now, row.lastScan, row.lastFailure, row.period));
    }
}

class AutoUpdaterTest : public testing::Test {
protected:
    // A fresh updater with no window ends the running one, so TearDown doesn't need the test's own
    // instance.
    void TearDown() override
    {
        if (CQlbAutoUpdater::IsRunning()) {
            CQlbAutoUpdater stopper(nullptr);
            stopper.Stop();
        }
    }

    // The choice argument fills the schedule's monthly mode. ASSERT_TRUE inside a void helper
    // returns only from the helper, so callers go on even after a failed write.
    void WriteSchedule(
        DWORD active, DWORD period, DWORD choice, DWORD day, DWORD weekCount, DWORD weekday, const std::wstring& time)
    {
        CQlbRegistryManager store;
        ASSERT_TRUE(store.WriteDword(SET_UPDATEACTIVE, active));
        ASSERT_TRUE(store.WriteDword(SET_PERIOD, period));
        ASSERT_TRUE(store.WriteDword(SET_CHOICE, choice));
        ASSERT_TRUE(store.WriteDword(SET_DAY, day));
        ASSERT_TRUE(store.WriteDword(SET_WEEKCOUNT, weekCount));
        ASSERT_TRUE(store.WriteDword(SET_WEEKDAY, weekday));
        // The size is in bytes and includes the terminating null.
        ASSERT_TRUE(store.WriteString(SET_TIME, time, static_cast<DWORD>((time.size() + 1) * sizeof(wchar_t))));
    }
    void WriteTime(const wchar_t* name, int64_t value)
    {
        // LastScan and similar times are stored as a raw 8-byte __time64_t.
        __time64_t stored = value;
        ASSERT_TRUE(CQlbRegistryManager().WriteBinary(name, &stored, sizeof(stored)));
    }

    // Members are constructed in declaration order and destroyed in reverse, after TearDown has
    // already stopped any scheduler.
    CScopedRegistryOverride m_hkcu;
    CTestMessageWindow m_frame;
    STestClock m_clock;
};

TEST_F(AutoUpdaterTest, LoadSettingsClampsAndNeedsEveryValue)
{
    m_clock.m_now = LocalTime(2016, 3, 9, 12, 0);
    // No LastScan is stored yet, so loading takes the clock's current time as the last scan.
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function());

    WriteSchedule(1, 2, 1, 31, 4, 6, L"2359");
    ASSERT_TRUE(updater.LoadSettings());
    SAutoUpdateSchedule s = updater.GetSchedule();
    EXPECT_TRUE(s.m_bActive);
    EXPECT_EQ(2, s.m_nPeriod);
    EXPECT_EQ(1, s.m_nMonthlyMode);
    EXPECT_EQ(31, s.m_nDay);
    EXPECT_EQ(4, s.m_nWeekCount);
    EXPECT_EQ(6, s.m_nWeekday);
    EXPECT_EQ(L"2359", s.m_sTime);
    EXPECT_EQ(m_clock.m_now.load(), updater.GetLastScan()); // no LastScan stored: now

    // Every value here is out of range, and each one is reset rather than rejected: active 2
    // becomes off, period 3 and choice 2 become 0, day 32 becomes 1, week count 5 becomes 0 and
    // weekday 7 becomes 0.
    WriteSchedule(2, 3, 2, 32, 5, 7, L"0101");
    WriteTime(SET_LASTSCAN, 12345);
    ASSERT_TRUE(updater.LoadSettings());
    s = updater.GetSchedule();
    EXPECT_FALSE(s.m_bActive); // only 1 means on
    EXPECT_EQ(0, s.m_nPeriod);
    EXPECT_EQ(0, s.m_nMonthlyMode);
    EXPECT_EQ(1, s.m_nDay);
    EXPECT_EQ(0, s.m_nWeekCount);
    EXPECT_EQ(0, s.m_nWeekday);
    EXPECT_EQ(12345, updater.GetLastScan());

    // Day 0 is also raised to 1.
    WriteSchedule(1, 0, 0, 0, 0, 0, L"0101");
    ASSERT_TRUE(updater.LoadSettings());
    EXPECT_EQ(1, updater.GetSchedule().m_nDay);

    // Deleting any single value makes LoadSettings fail and switch the schedule off. The other
    // loaded fields keep their values, even when the deleted value is the weekday itself.
    for (const wchar_t* name :
        { SET_UPDATEACTIVE, SET_PERIOD, SET_CHOICE, SET_DAY, SET_WEEKCOUNT, SET_WEEKDAY, SET_TIME }) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        WriteSchedule(1, 1, 0, 5, 0, 3, L"1200");
        ASSERT_TRUE(updater.LoadSettings());
        ASSERT_TRUE(CQlbRegistryManager().DeleteValue(name));
        EXPECT_FALSE(updater.LoadSettings());
        EXPECT_FALSE(updater.GetSchedule().m_bActive);
        EXPECT_EQ(3, updater.GetSchedule().m_nWeekday); // the other fields stay
    }
}

TEST_F(AutoUpdaterTest, DefaultsAreWrittenButNotLoaded)
{
    struct SRow {
        int64_t now;
        const wchar_t* time;
        DWORD weekday;
    };
    // DefaultTime is the minute before now, except at minute 0, where it stays on the hour:
    // 10:15:20 gives 1014 and 10:00:06 gives 1000. DefaultWeekday takes the seconds modulo 7, so
    // 20 seconds gives 6.
    const SRow rows[] = {
        { LocalTime(2016, 3, 9, 10, 15, 20), L"1014", 20 % 7 },
        { LocalTime(2016, 3, 9, 10, 0, 6), L"1000", 6 }, // minute 0: the current hour and 00
        { LocalTime(2016, 3, 9, 0, 0, 59), L"0000", 59 % 7 },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.time)));
        EXPECT_EQ(row.time, CQlbAutoUpdater::DefaultTime(row.now));
        EXPECT_EQ(row.weekday, CQlbAutoUpdater::DefaultWeekday(row.now));
    }

    m_clock.m_now = rows[0].now;
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function(), 1, 1);
    // Start writes the defaults with active set to 1, yet the schedule in memory stays inactive.
    ASSERT_TRUE(updater.Start()); // nothing stored: the defaults are written
    EXPECT_FALSE(updater.GetSchedule().m_bActive);
    CQlbRegistryManager store;
    DWORD value = 99;
    std::wstring time;
    for (auto pair :
        { std::make_pair(SET_UPDATEACTIVE, 1u), std::make_pair(SET_PERIOD, 0u), std::make_pair(SET_CHOICE, 0u),
            std::make_pair(SET_DAY, 1u), std::make_pair(SET_WEEKCOUNT, 0u), std::make_pair(SET_WEEKDAY, 20u % 7) }) {
        ASSERT_TRUE(store.ReadDword(pair.first, value));
        EXPECT_EQ(pair.second, value);
    }
    ASSERT_TRUE(store.ReadString(SET_TIME, time));
    EXPECT_EQ(L"1014", time);

    // The defaults make today 10:14 due, but the running scheduler stays
    // inactive until the schedule is loaded again.
    m_clock.m_now = LocalTime(2016, 3, 9, 10, 14, 0);
    EXPECT_TRUE(CQlbAutoUpdater::IsRunning());
    EXPECT_FALSE(updater.GetSchedule().m_bActive);
    // Only this reload makes the written defaults take effect. The clock now reads 10:14:00, so
    // that minute is due.
    ASSERT_TRUE(updater.LoadSettings());
    EXPECT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE));
    updater.Stop();
}

TEST_F(AutoUpdaterTest, FiresOncePerDueMinuteAndStopsPromptly)
{
    // LastScan is an hour old, well within a day, so nothing is due before the scheduled minute.
    m_clock.m_now = LocalTime(2016, 3, 9, 9, 29, 30);
    WriteSchedule(1, 0, 0, 1, 0, 0, L"0930");
    WriteTime(SET_LASTSCAN, m_clock.m_now.load() - 3600);
    // The search takes the rest of the minute.
    m_frame.OnMessage(WM_AUTOUPDATE_DUE, [&](WPARAM, LPARAM) {
        m_clock.m_now = LocalTime(2016, 3, 9, 9, 31, 0);
        return LRESULT(0);
    });
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function(), 1, 1);
    ASSERT_TRUE(updater.Start());
    EXPECT_TRUE(CQlbAutoUpdater::IsRunning());
    // A second Start fails while the first scheduler runs.
    EXPECT_FALSE(CQlbAutoUpdater(m_frame.Handle(), m_clock.Function()).Start()); // one scheduler per process

    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(0u, m_frame.Count(WM_AUTOUPDATE_DUE));
    m_clock.m_now = LocalTime(2016, 3, 9, 9, 30, 0);
    ASSERT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE));
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(1u, m_frame.Count(WM_AUTOUPDATE_DUE));
    // The due message carries zero in both parameters.
    EXPECT_EQ(0u, m_frame.Received()[0].wParam);
    EXPECT_EQ(0, m_frame.Received()[0].lParam);

    // Stop wakes the long waits at once.
    CQlbAutoUpdater slow(m_frame.Handle(), m_clock.Function(), INFINITE, INFINITE);
    // The running scheduler must stop before slow can start.
    updater.Stop();
    EXPECT_FALSE(CQlbAutoUpdater::IsRunning());
    ASSERT_TRUE(slow.Start());
    slow.Stop();
    EXPECT_FALSE(CQlbAutoUpdater::IsRunning());
}

TEST_F(AutoUpdaterTest, CatchUpFiresOnceThenWaitsForTheNextPeriod)
{
    m_clock.m_now = LocalTime(2016, 3, 9, 12, 0);
    WriteSchedule(1, 0, 0, 1, 0, 0, L"0300");
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function(), 1, 1);
    // The start time, 03-09 12:00, is taken as the last scan, so the 03:00 daily slot is not due
    // yet.
    ASSERT_TRUE(updater.Start()); // no LastScan: the start counts as the last scan
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(0u, m_frame.Count(WM_AUTOUPDATE_DUE));

    // The clock jumps over the 03:00 slot to 24 h 1 min after the last scan. Only the catch-up
    // rule can fire here, since that is more than one period.
    m_clock.m_now = LocalTime(2016, 3, 10, 12, 1);
    ASSERT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE));
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(1u, m_frame.Count(WM_AUTOUPDATE_DUE)); // the last scan in memory is now

    // A stored LastScan in the future (clock turned back) is due at once.
    WriteTime(SET_LASTSCAN, LocalTime(2016, 3, 11, 12, 0));
    ASSERT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE, 10000, 2));
    updater.Stop();
}

// The stored LastScan is older than the catch-up until the search it started
// writes a new one: meanwhile it does not make the catch-up fire again.
TEST_F(AutoUpdaterTest, ACatchUpFiresOnceWhileItsSearchRuns)
{
    m_clock.m_now = LocalTime(2016, 3, 9, 12, 0);
    WriteSchedule(1, 0, 0, 1, 0, 0, L"0300");
    // A two-day-old LastScan is more than one daily period, so starting fires a catch-up at once.
    WriteTime(SET_LASTSCAN, LocalTime(2016, 3, 7, 12, 0));
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function(), 1, 1);
    ASSERT_TRUE(updater.Start());
    ASSERT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE));
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(1u, m_frame.Count(WM_AUTOUPDATE_DUE));
    // Reloading settings while the stored LastScan is still old must not re-arm the catch-up.
    ASSERT_TRUE(updater.LoadSettings()); // the settings page saved meanwhile
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(1u, m_frame.Count(WM_AUTOUPDATE_DUE));

    // The search ends and writes its time, which counts from then on.
    WriteTime(SET_LASTSCAN, m_clock.m_now.load());
    ASSERT_TRUE(m_clock.PassReads(20));
    EXPECT_EQ(1u, m_frame.Count(WM_AUTOUPDATE_DUE));
    // From the newly stored 03-09 12:00, 03-10 12:01 is more than one period later, so a new
    // catch-up fires.
    m_clock.m_now = LocalTime(2016, 3, 10, 12, 1);
    ASSERT_TRUE(m_frame.WaitForMessage(WM_AUTOUPDATE_DUE, 10000, 2));
    updater.Stop();
}

TEST_F(AutoUpdaterTest, StopWhileTheSchedulerIsSendingDeliversNothing)
{
    // The clock sits on the scheduled minute and LastScan is now, so only the scheduled run fires,
    // not a catch-up.
    m_clock.m_now = LocalTime(2016, 3, 9, 9, 30, 0);
    WriteSchedule(1, 0, 0, 1, 0, 0, L"0930");
    WriteTime(SET_LASTSCAN, m_clock.m_now.load());
    CQlbAutoUpdater updater(m_frame.Handle(), m_clock.Function(), 1, 1);
    ASSERT_TRUE(updater.Start());
    // Without dispatching: wait until the scheduler blocks in sending to this thread.
    DWORD wait = MsgWaitForMultipleObjectsEx(0, nullptr, 10000, QS_SENDMESSAGE, 0);
    ASSERT_EQ(WAIT_OBJECT_0, wait);
    // Stop has to return even though the scheduler is blocked sending to this very thread. Pumping
    // afterwards must then hand no due message to the handler.
    updater.Stop();
    EXPECT_FALSE(CQlbAutoUpdater::IsRunning());
    m_frame.Pump();
    EXPECT_EQ(0u, m_frame.Count(WM_AUTOUPDATE_DUE));
}

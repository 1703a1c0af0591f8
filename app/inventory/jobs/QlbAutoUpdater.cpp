/*
 * The scheduler thread runs on one process-wide slot and wakes every m_wakeMs. It reads a locked
 * copy of the schedule and sends WM_AUTOUPDATE_DUE in two cases: when the computed next run time
 * matches the current minute, or when the catch-up rule fires. SShared holds the clock, the waits,
 * the schedule and the last scan for both the owner-thread object and the thread. The thread's
 * copy of the shared_ptr keeps that state alive after the object goes. Start seeds the last scan,
 * loads the settings or writes the defaults, and only then starts the thread. The static decision
 * functions work on any schedule and time, so they can be called without a thread.
 */
#include "inventory/jobs/QlbAutoUpdater.h"

#include <ctime>
#include <mutex>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "inventory/store/QlbRegistryManager.h"
#include "foundation/StrFormat.h"
#include "foundation/Worker.h"

namespace {

const wchar_t kComponent[] = L"AutoUpdate";
const int64_t kDaySeconds = 86400;
// The fields compared in Run's Matches test, minute through year, so a due time counts only during
// its one minute.
const int kMatchAll = CQlbTime::kMatchMinute | CQlbTime::kMatchHour | CQlbTime::kMatchDay | CQlbTime::kMatchMonth
    | CQlbTime::kMatchYear;

// The scheduler's running flag: one scheduler per process.
CWorkerSlot& SchedulerSlot()
{
    static CWorkerSlot slot;
    return slot;
}

int64_t SystemClock() { return _time64(nullptr); }

// Hour from the first two characters of the time text, minute from the last two.
void ParseTime(const std::wstring& text, int& hour, int& minute)
{
    // For "0930": hour _wtoi("09") = 9, minute _wtoi("30") = 30. For a one-character text such as
    // "7", both hour and minute read 7. For an empty text, both are 0.
    hour = _wtoi(text.substr(0, 2).c_str());
    minute = _wtoi(text.size() >= 2 ? text.substr(text.size() - 2).c_str() : text.c_str());
}

// The time of day has passed when it is earlier than now's hour and minute;
// the same minute has not passed.
bool HasPassed(int hour, int minute, const CQlbTime& now)
{
    // With a time of 09:30, now at 09:30 gives false, so today's run still counts; now at 09:31
    // gives true.
    return hour < now.m_nHour || (hour == now.m_nHour && minute < now.m_nMinute);
}

bool ReadStoredTime(CQlbRegistryManager& store, const wchar_t* name, int64_t& value)
{
    // Read as the raw bytes of a __time64_t. On failure value is left as the caller set it, and
    // Run relies on this to default LastFailure to the last scan.
    __time64_t stored = 0;
    DWORD size = sizeof(stored);
    if (!store.ReadBinary(name, &stored, size))
        return false;
    value = stored;
    return true;
}

} // namespace

// Only the scheduler thread and the owner-thread object share this state. The first four fields
// are set in the constructor before any thread starts and never change, so they are read without
// the lock.
struct CQlbAutoUpdater::SShared {
    HWND m_hOwner = nullptr;
    Clock m_clock;
    DWORD m_wakeMs = kDefaultWakeMs;
    DWORD m_dueWaitMs = kDefaultDueWaitMs;

    mutable std::mutex m_lock; // guards the fields below
    SAutoUpdateSchedule m_schedule;
    int64_t m_lastScan = 0;
    // After a catch-up the in-memory last scan is the time it fired; the
    // stored LastScan is older until the search it started writes a new one,
    // and must not replace it meanwhile, or the catch-up would fire again.
    bool m_bCatchUpPending = false;
    bool m_bStoredAtCatchUp = false; // LastScan existed when the catch-up fired
    int64_t m_storedAtCatchUp = 0;

    SAutoUpdateSchedule Schedule() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_schedule;
    }
    int64_t LastScan() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lastScan;
    }
    void SetLastScan(int64_t value)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastScan = value;
        m_bCatchUpPending = false;
    }
    // The stored LastScan as read now (haveStored false: missing; missing
    // keeps the in-memory value, or sets fallback when one is given).
    void TakeStoredLastScan(bool haveStored, int64_t stored, const int64_t* fallback = nullptr)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bCatchUpPending) {
            // Say a catch-up fired at 1000 while the stored value was 500. Reading 500 again keeps
            // 1000. Once the search writes 1200, the pending flag clears and 1200 is taken.
            if (haveStored == m_bStoredAtCatchUp && (!haveStored || stored == m_storedAtCatchUp))
                return; // the catch-up's search has not written it yet
            m_bCatchUpPending = false;
        }
        if (haveStored)
            m_lastScan = stored;
        else if (fallback != nullptr)
            m_lastScan = *fallback;
    }
    void CatchUpFired(int64_t now, bool haveStored, int64_t stored)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastScan = now;
        m_bCatchUpPending = true;
        m_bStoredAtCatchUp = haveStored;
        m_storedAtCatchUp = stored;
    }
};

CQlbAutoUpdater::CQlbAutoUpdater(HWND owner, Clock clock, DWORD wakeMs, DWORD dueWaitMs)
    : m_hOwner(owner)
    , m_shared(std::make_shared<SShared>())
{
    m_shared->m_hOwner = owner;
    m_shared->m_clock = clock ? std::move(clock) : Clock(SystemClock);
    m_shared->m_wakeMs = wakeMs;
    m_shared->m_dueWaitMs = dueWaitMs;
}

CQlbAutoUpdater::~CQlbAutoUpdater()
{
    // The slot is process-wide, so only the object whose Start succeeded stops it; another
    // object's running scheduler is left alone.
    if (m_bStarted)
        SchedulerSlot().Stop();
}

BOOL CQlbAutoUpdater::Start()
{
    if (SchedulerSlot().IsRunning())
        return FALSE;
    // This also clears a catch-up left pending by an earlier run, so LoadSettings takes the stored
    // LastScan, or now when none is stored.
    m_shared->SetLastScan(m_shared->m_clock());
    // When a value is missing the defaults are written, but the schedule stays inactive:
    // LoadSettings left m_bActive FALSE and WriteDefaults does not reload.
    if (!LoadSettings() && !WriteDefaults())
        return FALSE;
    std::shared_ptr<SShared> shared = m_shared;
    // The lambda holds its own shared_ptr, so the thread keeps SShared alive when this object is
    // destroyed first.
    if (!SchedulerSlot().Start(m_hOwner, [shared](const CWorkerRun& run) { Run(run, shared); }))
        return FALSE;
    m_bStarted = true;
    return TRUE;
}

void CQlbAutoUpdater::Stop()
{
    SchedulerSlot().Stop();
    SchedulerSlot().Join();
    m_bStarted = false;
}

bool CQlbAutoUpdater::IsRunning() { return SchedulerSlot().IsRunning(); }

void CQlbAutoUpdater::Cancel() { SchedulerSlot().Stop(); }

bool CQlbAutoUpdater::Join(DWORD timeoutMs) { return SchedulerSlot().Join(timeoutMs); }

BOOL CQlbAutoUpdater::LoadSettings()
{
    {
        std::lock_guard<std::mutex> guard(m_shared->m_lock);
        // Cleared first, so a load that finds a value missing leaves the scheduler inactive.
        m_shared->m_schedule.m_bActive = FALSE;
    }
    CQlbRegistryManager store;
    DWORD active = 0, choice = 0, day = 0, weekCount = 0, weekday = 0, period = 0;
    std::wstring time;
    // Every value is read, so each missing one is logged.
    bool complete = store.ReadDword(SET_UPDATEACTIVE, active) != FALSE;
    complete = store.ReadDword(SET_CHOICE, choice) && complete;
    complete = store.ReadDword(SET_DAY, day) && complete;
    complete = store.ReadDword(SET_WEEKCOUNT, weekCount) && complete;
    complete = store.ReadDword(SET_WEEKDAY, weekday) && complete;
    complete = store.ReadDword(SET_PERIOD, period) && complete;
    complete = store.ReadString(SET_TIME, time) && complete;
    int64_t stored = 0;
    const bool haveStored = ReadStoredTime(store, SET_LASTSCAN, stored);
    const int64_t now = m_shared->m_clock();
    // LastScan is taken even when the schedule is incomplete; without a stored value it becomes
    // now.
    m_shared->TakeStoredLastScan(haveStored, stored, &now);

    std::lock_guard<std::mutex> guard(m_shared->m_lock);
    if (!complete)
        return FALSE;
    SAutoUpdateSchedule& schedule = m_shared->m_schedule;
    schedule.m_bActive = active == 1;
    // Out-of-range values fall back: day 0 or 32 becomes 1, period 5 becomes 0 (daily), weekCount
    // 7 becomes 0 (first).
    schedule.m_nMonthlyMode = choice < 2 ? static_cast<int>(choice) : 0;
    schedule.m_nDay = day >= 1 && day <= 31 ? static_cast<int>(day) : 1;
    schedule.m_nWeekday = weekday < 7 ? static_cast<int>(weekday) : 0;
    schedule.m_nWeekCount = weekCount < 5 ? static_cast<int>(weekCount) : 0;
    schedule.m_nPeriod = period < 3 ? static_cast<int>(period) : 0;
    schedule.m_sTime = time;
    return TRUE;
}

BOOL CQlbAutoUpdater::WriteDefaults()
{
    const int64_t now = m_shared->m_clock();
    const std::wstring time = DefaultTime(now);
    CQlbRegistryManager store;
    // The && chain stops at the first failed write. The string size is in bytes and includes the
    // terminator: "0929" gives 5 * 2 = 10.
    return store.WriteDword(SET_UPDATEACTIVE, 1) && store.WriteDword(SET_PERIOD, 0) && store.WriteDword(SET_CHOICE, 0)
        && store.WriteDword(SET_DAY, 1) && store.WriteDword(SET_WEEKCOUNT, 0)
        && store.WriteDword(SET_WEEKDAY, DefaultWeekday(now))
        && store.WriteString(SET_TIME, time, static_cast<DWORD>((time.size() + 1) * sizeof(wchar_t)));
}

CQlbTime CQlbAutoUpdater::GetNextRunTime() const { return GetNextRunTime(m_shared->Schedule(), m_shared->m_clock()); }

int64_t CQlbAutoUpdater::GetPeriodSeconds() const
{
    return GetPeriodSeconds(m_shared->Schedule(), m_shared->m_clock());
}

SAutoUpdateSchedule CQlbAutoUpdater::GetSchedule() const { return m_shared->Schedule(); }

int64_t CQlbAutoUpdater::GetLastScan() const { return m_shared->LastScan(); }

CQlbTime CQlbAutoUpdater::GetNextRunTime(const SAutoUpdateSchedule& schedule, int64_t now)
{
    // An inactive schedule yields a default CQlbTime, which Run never reaches because it skips
    // inactive schedules.
    if (!schedule.m_bActive)
        return CQlbTime();
    const CQlbTime local = LocalTimeOf(now);
    switch (schedule.m_nPeriod) {
    case 0:
        return GetNextDaily(schedule, local);
    case 1:
        return GetNextWeekly(schedule, local);
    case 2:
        return GetNextMonthly(schedule, local);
    default:
        return CQlbTime();
    }
}

CQlbTime CQlbAutoUpdater::GetNextDaily(const SAutoUpdateSchedule& schedule, const CQlbTime& now)
{
    int hour = 0, minute = 0;
    ParseTime(schedule.m_sTime, hour, minute);
    CQlbTime next(now.m_nYear, now.m_nMonth, now.m_nDay, hour, minute);
    if (HasPassed(hour, minute, now))
        next.AddDays(1);
    return next;
}

CQlbTime CQlbAutoUpdater::GetNextWeekly(const SAutoUpdateSchedule& schedule, const CQlbTime& now)
{
    int hour = 0, minute = 0;
    ParseTime(schedule.m_sTime, hour, minute);
    CQlbTime next(now.m_nYear, now.m_nMonth, now.m_nDay, hour, minute);
    const int today = now.GetWeekday();
    // With today 2 (Wednesday) and target 0 (Monday), the else branch adds 0 - 2 + 7 = 5 days.
    if (today < schedule.m_nWeekday)
        next.AddDays(schedule.m_nWeekday - today);
    else if (today == schedule.m_nWeekday) {
        if (HasPassed(hour, minute, now))
            next.AddDays(7);
    } else {
        next.AddDays(schedule.m_nWeekday - today + 7);
    }
    return next;
}

CQlbTime CQlbAutoUpdater::GetNextMonthly(const SAutoUpdateSchedule& schedule, const CQlbTime& now)
{
    int hour = 0, minute = 0;
    ParseTime(schedule.m_sTime, hour, minute);
    if (schedule.m_nMonthlyMode == 1) {
        // This month's occurrence, also when it has passed: the catch-up
        // rule covers a missed one.
        const int day = GetNthWeekday(schedule.m_nWeekday, now.m_nMonth, now.m_nYear, schedule.m_nWeekCount);
        return CQlbTime(now.m_nYear, now.m_nMonth, day, hour, minute);
    }
    const int today = now.m_nDay;
    // With the day set to 10: on the 5th the result is the 10th of this month; on the 15th, the
    // 10th of next month; on the 10th, it depends on whether the time has passed.
    if (today < schedule.m_nDay) {
        // Not limited to the month's length: April 31 never comes, and the
        // catch-up rule then starts the search.
        return CQlbTime(now.m_nYear, now.m_nMonth, schedule.m_nDay, hour, minute);
    }
    if (today > schedule.m_nDay) {
        CQlbTime next(now.m_nYear, now.m_nMonth, schedule.m_nDay, hour, minute);
        next.AddMonths(1);
        return next;
    }
    CQlbTime next(now.m_nYear, now.m_nMonth, now.m_nDay, hour, minute);
    if (HasPassed(hour, minute, now))
        next.AddMonths(1);
    return next;
}

int CQlbAutoUpdater::GetNthWeekday(int weekday, int month, int year, int n)
{
    CQlbTime first(year, month, 1, 0, 0);
    // For the last weekday, step back from the next month's first day. If that first day is
    // Wednesday (2) and the target is Monday (0), subtracting 2 lands on this month's last Monday;
    // an equal weekday steps back 7.
    if (n == 4) {
        first.AddMonths(1);
        const int d = first.GetWeekday();
        first.SubtractDays(weekday < d ? d - weekday : d - weekday + 7);
        return first.m_nDay;
    }
    const int d = first.GetWeekday();
    // With the 1st on Wednesday (2), a Monday (0) and n = 1: 1 + (0 - 2 + 7) % 7 + 7 = 13.
    return 1 + ((weekday - d + 7) % 7) + 7 * n;
}

int64_t CQlbAutoUpdater::GetPeriodSeconds(const SAutoUpdateSchedule& schedule, int64_t now)
{
    if (schedule.m_nPeriod == 1)
        return 7 * kDaySeconds;
    if (schedule.m_nPeriod == 2) {
        CQlbTime previous = LocalTimeOf(now);
        previous.PreviousMonth();
        // The length of the previous month sets the period: in March of a common year, February
        // has 28 days. Mode 1 then uses 28, and any other length uses 35.
        const int length = CQlbTime::DaysInMonth(previous.m_nMonth, previous.m_nYear);
        if (schedule.m_nMonthlyMode == 0)
            return length * kDaySeconds;
        return (length == 28 ? 28 : 35) * kDaySeconds;
    }
    return kDaySeconds;
}

bool CQlbAutoUpdater::IsCatchUpDue(int64_t now, int64_t lastScan, int64_t lastFailure, int64_t periodSeconds)
{
    const int64_t sinceScan = now - lastScan;
    const int64_t sinceFailure = now - lastFailure;
    // A scan 30 hours ago and a failure 9 hours ago give 9 < 30 and 9 h > 8 h, so the result is
    // due. When lastFailure equals lastScan, the period rule decides.
    if (sinceFailure < sinceScan)
        return sinceFailure > kFailureRetrySeconds;
    return sinceScan > periodSeconds || sinceScan < 0;
}

CQlbTime CQlbAutoUpdater::LocalTimeOf(int64_t time)
{
    const __time64_t value = time;
    struct tm local = {};
    if (_localtime64_s(&local, &value) != 0)
        return CQlbTime(0, 0, 0, -1, -1);
    return CQlbTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

DWORD CQlbAutoUpdater::DefaultWeekday(int64_t now)
{
    const __time64_t value = now;
    struct tm local = {};
    if (_localtime64_s(&local, &value) != 0)
        return 0;
    // The second of local time modulo 7, so the value is within 0..6.
    return static_cast<DWORD>(local.tm_sec % 7);
}

std::wstring CQlbAutoUpdater::DefaultTime(int64_t now)
{
    const CQlbTime local = LocalTimeOf(now);
    // One minute back, but not into the previous hour.
    return FormatW(L"%02d%02d", local.m_nHour, local.m_nMinute > 0 ? local.m_nMinute - 1 : 0);
}

void CQlbAutoUpdater::Run(const CWorkerRun& run, const std::shared_ptr<SShared>& shared)
{
    GetAppLog().Write(LOG_INF, kComponent, L"start");
    while (!run.IsCancelled()) {
        // The wait comes first, so the first check happens m_wakeMs after the start.
        if (run.WaitCancelled(shared->m_wakeMs))
            break;
        const SAutoUpdateSchedule schedule = shared->Schedule();
        if (!schedule.m_bActive)
            continue;
        const int64_t now = shared->m_clock();
        // Waking every 40 s by default can land twice in one minute. The m_dueWaitMs pause after
        // sending keeps the same minute from firing again.
        if (GetNextRunTime(schedule, now).Matches(now, kMatchAll)) {
            if (run.IsCancelled())
                break;
            run.Send(WM_AUTOUPDATE_DUE, 0, 0);
            if (run.WaitCancelled(shared->m_dueWaitMs))
                break;
            continue;
        }
        // The catch-up check runs only when the time is not due. It reads the registry on each
        // wake, so a LastScan written by a finished search is seen.
        CQlbRegistryManager store;
        int64_t stored = 0;
        const bool haveStored = ReadStoredTime(store, SET_LASTSCAN, stored);
        shared->TakeStoredLastScan(haveStored, stored);
        const int64_t lastScan = shared->LastScan();
        // A missing LastFailure defaults to the last scan, so only the period rule can decide.
        int64_t lastFailure = lastScan;
        ReadStoredTime(store, SET_LASTFAILURE, lastFailure);
        if (IsCatchUpDue(now, lastScan, lastFailure, GetPeriodSeconds(schedule, now))) {
            run.Send(WM_AUTOUPDATE_DUE, 0, 0);
            // In memory only: the search writes LastScan when it ends, and
            // until then the older stored value does not count.
            shared->CatchUpFired(shared->m_clock(), haveStored, stored);
            if (run.WaitCancelled(shared->m_dueWaitMs))
                break;
        }
    }
    GetAppLog().Write(LOG_INF, kComponent, L"end");
}

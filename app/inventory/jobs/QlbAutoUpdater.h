#pragma once
// The scan scheduler: decides when a scheduled search for updates is due and
// tells the owner window with WM_AUTOUPDATE_DUE (0, 0), sent and waited for.
//
// A search is due when the configured daily, weekly or monthly time has come
// (to the minute), or as a catch-up when the last scan is older than one
// period or the last search failed more than 8 hours after the last scan.
// The schedule lives in the settings key (CQlbRegistryManager).
//
// Threads: Start, Stop and LoadSettings run on the owner window's thread. The
// scheduler thread works on a state it shares with this object; it reads the
// schedule as a copy taken under a lock, so a reload while it runs is safe.
// Its message goes through the worker relay, which drops it once Stop ran, and
// Stop waits for the thread while dispatching what is sent to this thread, so
// a scheduler blocked in sending never deadlocks the owner.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/QlbTime.h"

class CWorkerRun;

// The schedule as the settings hold it, after the range checks.
struct SAutoUpdateSchedule {
    BOOL m_bActive = FALSE;
    int m_nPeriod = 0; // 0 daily, 1 weekly, 2 monthly
    int m_nMonthlyMode = 0; // 0 on a day of the month, 1 on the n-th weekday
    int m_nWeekday = 0; // 0 Monday .. 6 Sunday
    int m_nWeekCount = 0; // 0 first .. 3 fourth, 4 last
    int m_nDay = 1; // 1 .. 31
    std::wstring m_sTime; // "HHMM"
};

class CQlbAutoUpdater {
public:
    // Seconds since 1970 (UTC), like _time64.
    using Clock = std::function<int64_t()>;

    static const DWORD kDefaultWakeMs = 40000;
    static const DWORD kDefaultDueWaitMs = 60000;
    // A failure counts for a catch-up only when it is older than this.
    static const int64_t kFailureRetrySeconds = 8 * 3600;

    // Tests inject the clock and shorter waits; a null clock is _time64.
    explicit CQlbAutoUpdater(
        HWND owner, Clock clock = Clock(), DWORD wakeMs = kDefaultWakeMs, DWORD dueWaitMs = kDefaultDueWaitMs);
    // Cancels a running scheduler without waiting; its thread ends on its own
    // and never sends again.
    virtual ~CQlbAutoUpdater();
    CQlbAutoUpdater(const CQlbAutoUpdater&) = delete;
    CQlbAutoUpdater& operator=(const CQlbAutoUpdater&) = delete;

    // Loads the schedule, or writes the defaults when it is missing (the
    // scheduler then runs inactive until the next load), and starts the
    // thread. FALSE when the defaults cannot be written, when the thread
    // cannot start, or while a scheduler of the process runs.
    BOOL Start();
    // Clears the running flag, wakes the thread and waits for it; nothing is
    // delivered after Stop returns.
    void Stop();
    static bool IsRunning();
    // Shutdown, whichever object started it: Cancel wakes the scheduler and
    // drops what it would still send; Join waits for its thread, false on
    // time-out.
    static void Cancel();
    static bool Join(DWORD timeoutMs);

    // FALSE, leaving the schedule inactive, when a schedule value is missing.
    BOOL LoadSettings();
    // Writes UpdateActive, Period, Choice, Day, WeekCount, Weekday and Time in
    // this order; stops at the first failing write. Does not load them.
    BOOL WriteDefaults();

    CQlbTime GetNextRunTime() const;
    int64_t GetPeriodSeconds() const;
    SAutoUpdateSchedule GetSchedule() const;
    int64_t GetLastScan() const;

    // The decisions, over a schedule and a point in time.
    static CQlbTime GetNextRunTime(const SAutoUpdateSchedule& schedule, int64_t now);
    static CQlbTime GetNextDaily(const SAutoUpdateSchedule& schedule, const CQlbTime& now);
    static CQlbTime GetNextWeekly(const SAutoUpdateSchedule& schedule, const CQlbTime& now);
    static CQlbTime GetNextMonthly(const SAutoUpdateSchedule& schedule, const CQlbTime& now);
    // The day of the month of the n-th (4: last) weekday.
    static int GetNthWeekday(int weekday, int month, int year, int n);
    static int64_t GetPeriodSeconds(const SAutoUpdateSchedule& schedule, int64_t now);
    // The catch-up rule; signed, so a last scan in the future is due.
    static bool IsCatchUpDue(int64_t now, int64_t lastScan, int64_t lastFailure, int64_t periodSeconds);
    // The local time of a time value at minute precision; on a failed
    // conversion year, month and day are 0, hour and minute -1.
    static CQlbTime LocalTimeOf(int64_t time);
    // The values WriteDefaults writes for Weekday and Time at a given time.
    static DWORD DefaultWeekday(int64_t now);
    static std::wstring DefaultTime(int64_t now);

private:
    struct SShared;
    static void Run(const CWorkerRun& run, const std::shared_ptr<SShared>& shared);

    HWND m_hOwner;
    bool m_bStarted = false; // this object's scheduler is the process's running one
    std::shared_ptr<SShared> m_shared;
};

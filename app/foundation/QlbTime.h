#pragma once
// A local date and time of minute precision with the day, month and weekday
// arithmetic of the scan scheduler.
//
// Days and months move as calendar arithmetic on the date alone; hour and
// minute stay as they are. Adding whole days of seconds to a local time would
// land on the wrong date across a daylight-saving change (30.10.2016 00:30
// plus 86,400 s is still 30.10.2016 in Central Europe).
#include <windows.h>

#include <cstdint>

class CQlbTime {
public:
    CQlbTime() = default;
    CQlbTime(int year, int month, int day, int hour, int minute);
    virtual ~CQlbTime() = default;

    void Set(int year, int month, int day, int hour, int minute);
    // On a failed conversion year, month and day become 0, hour and minute -1.
    void SetNow();

    // Move the date; on an invalid date (or a result outside four-digit
    // years) year, month and day become 0.
    void AddDays(int days);
    void SubtractDays(int days);
    // n is at least 1; returns the length of the new month.
    int AddMonths(int months);
    int PreviousMonth();

    static int DaysInMonth(int month, int year);
    // Monday 0 .. Sunday 6; -1 for a date with a field of 0 or less, -2 when
    // the runtime cannot convert it.
    int GetWeekday() const;

    enum {
        kMatchMinute = 1,
        kMatchHour = 2,
        kMatchDay = 4,
        kMatchMonth = 8,
        kMatchYear = 16,
    };
    // TRUE when the fields selected by the mask equal those of the local time of `time`.
    BOOL Matches(int64_t time, int mask) const;

    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
    int m_nHour = 0;
    int m_nMinute = 0;

private:
    void MoveDays(int64_t days);
};

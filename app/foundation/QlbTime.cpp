/*
 * A minute-resolution local calendar time held as separate fields, with date arithmetic on them.
 * Day moves convert to a count of days since 1970 and back, and zero the date outside years 1900
 * to 9999; month moves change the fields directly and clamp the day. Weekday and Matches leave the
 * calendar to the C runtime's local-time functions.
 */
#include "foundation/QlbTime.h"

#include <ctime>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12); a day
// past the month's end rolls over as the C runtime's mktime would (31 February
// 2015 is 3 March).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
{
    // Years start in March so that the leap day ends the year; January and February count to the
    // year before.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t mp = (month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 2000-03-01: era 5, yoe 0, doy 0, so 5 * 146097 - 719468 = 11017; 1970-01-01 gives 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int64_t& month, int64_t& day)
{
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = doy - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    // mp 10 and 11 are January and February, which belong to the following calendar year.
    year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

} // namespace

CQlbTime::CQlbTime(int year, int month, int day, int hour, int minute)
    : m_nYear(year)
    , m_nMonth(month)
    , m_nDay(day)
    , m_nHour(hour)
    , m_nMinute(minute)
{
}

void CQlbTime::Set(int year, int month, int day, int hour, int minute)
{
    m_nYear = year;
    m_nMonth = month;
    m_nDay = day;
    m_nHour = hour;
    m_nMinute = minute;
}

void CQlbTime::SetNow()
{
    const __time64_t now = _time64(nullptr);
    struct tm local = {};
    if (now == -1 || _localtime64_s(&local, &now) != 0) {
        Set(0, 0, 0, -1, -1);
        return;
    }
    Set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
}

void CQlbTime::MoveDays(int64_t days)
{
    // Day 31 passes in any month and rolls over, so 31 February 2015 plus 0 days becomes 3 March;
    // a rejected date becomes 0/0/0 with hour and minute kept.
    if (m_nYear < 1900 || m_nMonth < 1 || m_nMonth > 12 || m_nDay < 1 || m_nDay > 31) {
        m_nYear = m_nMonth = m_nDay = 0;
        return;
    }
    int64_t year = 0, month = 0, day = 0;
    CivilFromDays(DaysFromCivil(m_nYear, m_nMonth, m_nDay) + days, year, month, day);
    if (year < 1900 || year > 9999) {
        m_nYear = m_nMonth = m_nDay = 0;
        return;
    }
    m_nYear = static_cast<int>(year);
    m_nMonth = static_cast<int>(month);
    m_nDay = static_cast<int>(day);
}

void CQlbTime::AddDays(int days) { MoveDays(days); }

void CQlbTime::SubtractDays(int days) { MoveDays(-static_cast<int64_t>(days)); }

int CQlbTime::AddMonths(int months)
{
    // For 25 months from March 2020: the year gains (25 - 13) / 12 + 1 = 2 and months becomes 1,
    // then 1 + 3 gives April 2022.
    if (months > 12) {
        m_nYear += (months - 13) / 12 + 1;
        months = (months - 13) % 12 + 1;
    }
    months += m_nMonth;
    if (months > 12) {
        m_nYear += 1;
        months -= 12;
    }
    m_nMonth = months;
    // The day is clamped, so 31 January plus one month becomes the last day of February.
    const int length = DaysInMonth(m_nMonth, m_nYear);
    if (m_nDay > length)
        m_nDay = length;
    return length;
}

int CQlbTime::PreviousMonth()
{
    if (m_nMonth == 1) {
        m_nMonth = 12;
        m_nYear -= 1;
    } else {
        m_nMonth -= 1;
    }
    const int length = DaysInMonth(m_nMonth, m_nYear);
    if (m_nDay > length)
        m_nDay = length;
    return length;
}

int CQlbTime::DaysInMonth(int month, int year)
{
    if (month == 2) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    // month must be 1..12: up to July the odd months have 31 days, from August the even ones.
    if (month <= 7)
        return month % 2 == 1 ? 31 : 30;
    return month % 2 == 0 ? 31 : 30;
}

int CQlbTime::GetWeekday() const
{
    // -1 for an unset date, -2 when mktime rejects it, else 0 for Monday to 6 for Sunday.
    if (m_nDay <= 0 || m_nMonth <= 0 || m_nYear <= 0)
        return -1;
    struct tm local = {};
    local.tm_year = m_nYear - 1900;
    local.tm_mon = m_nMonth - 1;
    local.tm_mday = m_nDay;
    local.tm_isdst = -1;
    if (_mktime64(&local) == -1)
        return -2;
    return local.tm_wday == 0 ? 6 : local.tm_wday - 1;
}

BOOL CQlbTime::Matches(int64_t time, int mask) const
{
    if (mask == 0)
        return FALSE;
    const __time64_t value = time;
    struct tm local = {};
    int minute = -1, hour = -1, day = 0, month = 0, year = 0;
    // A time that cannot be converted leaves hour and minute -1 and the date 0, which match only
    // such fields, as SetNow leaves them on failure.
    if (_localtime64_s(&local, &value) == 0) {
        minute = local.tm_min;
        hour = local.tm_hour;
        day = local.tm_mday;
        month = local.tm_mon + 1;
        year = local.tm_year + 1900;
    }
    if ((mask & kMatchMinute) && minute != m_nMinute)
        return FALSE;
    if ((mask & kMatchHour) && hour != m_nHour)
        return FALSE;
    if ((mask & kMatchDay) && day != m_nDay)
        return FALSE;
    if ((mask & kMatchMonth) && month != m_nMonth)
        return FALSE;
    if ((mask & kMatchYear) && year != m_nYear)
        return FALSE;
    return TRUE;
}

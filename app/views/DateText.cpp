/*
 * Checks and formats calendar dates. FormatCalendarDate checks its date with IsCalendarDate before
 * handing it to wcsftime. LocalDateOf yields the local year, month and day of a seconds count, in
 * the form both of the others take.
 */
#include "views/DateText.h"

#include <windows.h>

#include <ctime>
#include <cwchar>

bool IsCalendarDate(int year, int month, int day)
{
    // The range is what SYSTEMTIME can hold. SystemTimeToFileTime then rejects days past the end
    // of the month, so 2009-02-31 passes the range test but returns false.
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    SYSTEMTIME date {};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    FILETIME file {};
    return SystemTimeToFileTime(&date, &file) != FALSE;
}

std::wstring FormatCalendarDate(int year, int month, int day, const std::wstring& format)
{
    if (!IsCalendarDate(year, month, day) || format.empty())
        return std::wstring();
    std::tm date {};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // Weekday and day of the year for formats that show them.
    std::tm normalised = date;
    // Only the weekday and the day of the year are copied back. When the conversion fails they
    // stay 0 and the date is still formatted.
    if (_mkgmtime64(&normalised) != -1) {
        date.tm_wday = normalised.tm_wday;
        date.tm_yday = normalised.tm_yday;
    }
    wchar_t buffer[256] = {};
    size_t length = std::wcsftime(buffer, sizeof(buffer) / sizeof(buffer[0]), format.c_str(), &date);
    return std::wstring(buffer, length);
}

bool LocalDateOf(int64_t time, int& year, int& month, int& day)
{
    std::tm local {};
    __time64_t value = static_cast<__time64_t>(time);
    if (_localtime64_s(&local, &value) != 0)
        return false;
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    return true;
}

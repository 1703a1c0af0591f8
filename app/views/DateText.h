#pragma once
// The one way the views show a date: the C runtime's wcsftime with a format
// such as "%x" (the short date of the locale chosen at start-up), as the page
// builders do.
#include <cstdint>
#include <string>

// True for a real calendar date (20090231 is none).
bool IsCalendarDate(int year, int month, int day);
// The date formatted; empty when it is not a real calendar date.
std::wstring FormatCalendarDate(int year, int month, int day, const std::wstring& format);
// The local date of a time (seconds since 1970); false when it has none.
bool LocalDateOf(int64_t time, int& year, int& month, int& day);

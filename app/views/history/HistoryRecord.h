#pragma once
// One row of the install history: a program name, one of its installed
// versions and the date it was installed.
#include "kit/controls/ReportRecord.h"

#include <string>

class CRecordHistoryGroup : public kit::ReportRecord {
public:
    // An empty name gives a row without cells. The name shows with its first
    // character upper-cased (bold); an empty version shows "Unknown" and
    // sorts by its version key; the date (yyyymmdd) shows in the short date
    // form when it is a real calendar date, else "Unknown", and sorts by its
    // decimal value.
    CRecordHistoryGroup(const std::wstring& name, const std::wstring& version, const std::wstring& date);

    // The ordering value of a version text: 0 for "Unknown"; otherwise the
    // numbers after any leading non-digits (the last character is never
    // skipped), split at the first three full stops. A major number from 256
    // on (with a full stop) is date-like and decides alone.
    static double GetVersionKey(const std::wstring& version);
    // The shown text and the sort value of an install date.
    static std::wstring DateText(const std::wstring& date);
    static double DateValue(const std::wstring& date);
};

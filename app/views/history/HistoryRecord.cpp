/*
 * Builds one row of the history grid: the shown name, version and date texts, each with a number
 * the grid can sort by. The constructor gives the name plain text. GetVersionKey packs the
 * version's dotted parts into one ordering number. DateText and DateValue read the same yyyymmdd
 * text, one for display and one for sorting.
 */
#include "views/history/HistoryRecord.h"

#include "res/resource.h"
#include "views/DateText.h"
#include "views/ResText.h"

#include <windows.h>

#include <climits>
#include <cwchar>

namespace {

bool IsDigit(wchar_t ch) { return ch >= L'0' && ch <= L'9'; }

// _wtol's reading: blanks, a sign, digits; 0 for none; clamped to 32 bits.
long ReadLong(const std::wstring& text)
{
    // wcstoll gives 0 when no digits lead. The clamp keeps an out-of-range value at the 32-bit
    // bound instead of letting the cast wrap it.
    long long value = std::wcstoll(text.c_str(), nullptr, 10);
    if (value > LONG_MAX)
        return LONG_MAX;
    if (value < LONG_MIN)
        return LONG_MIN;
    return static_cast<long>(value);
}

// A part of the text, empty where the text is too short.
std::wstring Part(const std::wstring& text, size_t pos, size_t count)
{
    return pos < text.size() ? text.substr(pos, count) : std::wstring();
}

} // namespace

CRecordHistoryGroup::CRecordHistoryGroup(
    const std::wstring& name, const std::wstring& version, const std::wstring& date)
{
    if (name.empty())
        return;
    std::wstring shownName = name;
    // Only the first character is upper-cased; the empty check above guarantees that index 0
    // exists.
    CharUpperBuffW(&shownName[0], 1);
    kit::ReportCell nameCell = kit::ReportCell::Text(shownName);
    nameCell.bold = true;
    const std::wstring shownVersion = version.empty() ? ResText(IDS_UNKNOWN) : version;
    Cells() = { nameCell, kit::ReportCell::Number(shownVersion, GetVersionKey(shownVersion)),
        kit::ReportCell::Number(DateText(date), DateValue(date)) };
}

std::wstring CRecordHistoryGroup::DateText(const std::wstring& date)
{
    if (date.empty() || date == L"..")
        return ResText(IDS_UNKNOWN);
    const int year = static_cast<int>(ReadLong(Part(date, 0, 4)));
    const int month = static_cast<int>(ReadLong(Part(date, 4, 2)));
    // The day is always the last two characters, whatever the text's length; a text shorter than
    // two characters reads from position 0.
    const int day = static_cast<int>(ReadLong(Part(date, date.size() >= 2 ? date.size() - 2 : 0, 2)));
    std::wstring text;
    // A year below 1900, including a year that did not read as a number (0), gives no text. An
    // empty result from FormatCalendarDate falls back to Unknown in the same way.
    if (year >= 1900)
        text = FormatCalendarDate(year, month, day, ResText(IDS_HISTORY_DATE_FORMAT));
    return text.empty() ? ResText(IDS_UNKNOWN) : text;
}

double CRecordHistoryGroup::DateValue(const std::wstring& date)
{
    // As _wtoi reads it: ".." (shown as "Unknown") and other texts read as 0.
    return static_cast<double>(ReadLong(date));
}

double CRecordHistoryGroup::GetVersionKey(const std::wstring& version)
{
    if (version == ResText(IDS_UNKNOWN))
        return 0;
    size_t start = 0;
    // The scan stops one short of the end, so a text made only of non-digits keeps its last
    // character, which then reads as 0.
    while (start + 1 < version.size() && !IsDigit(version[start]))
        ++start;
    const std::wstring rest = version.substr(start);
    long parts[4] = { 0, 0, 0, 0 };
    size_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t dot = i < 3 ? rest.find(L'.', pos) : std::wstring::npos;
        parts[i] = ReadLong(rest.substr(pos, dot == std::wstring::npos ? std::wstring::npos : dot - pos));
        if (dot == std::wstring::npos)
            break;
        pos = dot + 1;
    }
    const unsigned major = static_cast<unsigned>(parts[0]);
    const unsigned minor = static_cast<unsigned>(parts[1]);
    const unsigned build = static_cast<unsigned>(parts[2]);
    const long revision = parts[3];
    if (rest.find(L'.') != std::wstring::npos && major >= 256 && major <= 0xEFFFFFFFu)
        return static_cast<double>(major - 0x10000000u) * 100000.0;
    const unsigned packed
        = ((major < 255 ? major : 255) * 256 + (minor < 255 ? minor : 255)) * 65536u + (build & 0xFFFF);
    double key = static_cast<double>(packed) * 100000.0;
    // The revision fits below the 100000 step, so it only orders versions whose packed parts are
    // equal; a revision outside 1 to 99999 adds nothing.
    if (revision >= 1 && revision <= 99999)
        key += revision;
    return key;
}

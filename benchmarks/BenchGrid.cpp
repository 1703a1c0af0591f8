// bench_grid N [rounds]: how the report grid compares with a bare owner-data
// ListView that keeps the same rows in a plain vector.
//
// Both show N rows of six columns (name, publisher, version, date, included,
// key) in a window of their own, and each round times on both sides:
//   fill    build the rows from the source data, hand them to the list, paint
//   sort    by name (text, ignoring case), then by version (number): sort and
//           paint, per sort
//   filter  a text that about a tenth of the rows contain, paint, then no
//           filter again, paint, per step
// The bare list answers LVN_GETDISPINFO from its vector and does the same
// comparisons (CompareStringW, upper-cased search) as the grid's model; the
// grid also runs its custom draw (bold and coloured cells, check boxes).
// After one discarded warm-up round it prints min, median and max of each
// figure in microseconds per row and the grid / bare ratio of the medians.
// It needs a display (under Xvfb: xvfb-run -a scripts/wine ...).
#include "BenchSupport.h"
#include "foundation/StrFormat.h"
#include "kit/controls/ReportGrid.h"
#include "kit/window/Wnd.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

const int kColumns = 6;
const wchar_t kFilter[] = L"TOOL"; // in about a tenth of the names

// texts[4] is never filled: the included column is always shown from the flag.
struct Source {
    std::wstring texts[kColumns];
    double version;
    double date;
    bool included;
};

// Builds count rows from a fixed seed, so every run and both lists get the same data. Each field
// takes its value from next() in a set order, so adding or moving a call changes every later row.
std::vector<Source> MakeSource(size_t count)
{
    static const wchar_t* words[] = { L"Alpha", L"beta", L"Gamma", L"delta", L"Editor", L"viewer", L"Player", L"studio",
        L"Office", L"runtime", L"Driver", L"suite", L"Browser", L"manager", L"Tool", L"cleaner" };
    static const wchar_t* publishers[] = { L"Northwind", L"contoso", L"Fabrikam", L"Adatum", L"tailspin" };
    std::vector<Source> rows(count);
    unsigned seed = 12345;
    // The comma expression advances seed first, then returns bits 8..23 of the new value, a number
    // from 0 to 65535.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (size_t i = 0; i < count; ++i) {
        Source& row = rows[i];
        const wchar_t* first = words[next() % 16];
        const wchar_t* second = words[next() % 14]; // "Tool" and "cleaner" only first: a tenth of the rows
        row.texts[0] = FormatW(L"%s %s %u", first, second, next() % 1000);
        row.texts[1] = publishers[next() % 5];
        unsigned major = next() % 30;
        unsigned minor = next() % 100;
        row.texts[2] = FormatW(L"%u.%u.%u", major, minor, next() % 1000);
        // The sort key drops the third part: 3.45.678 gives 3*100000 + 45*1000 = 345000, so
        // versions that differ only there compare equal.
        row.version = major * 100000.0 + minor * 1000.0;
        unsigned day = next() % 28 + 1;
        unsigned month = next() % 12 + 1;
        row.texts[3] = FormatW(L"%02u.%02u.2024", day, month);
        // Packs the date so that numeric order is calendar order. Day is at most 28 and month at
        // most 12, so month*256 + day stays below 4096 and never reaches the year term.
        row.date = 2024 * 4096.0 + month * 256.0 + day;
        // Three remainders out of four are nonzero, so about three quarters of the rows are
        // included.
        row.included = next() % 4 != 0;
        // Two 16-bit values make the eight hex digits. The row index after the dash keeps keys
        // distinct; it takes more than four digits once i passes 0xFFFF.
        row.texts[5] = FormatW(L"{%08X-%04X}", next() * 65536u + next(), static_cast<unsigned>(i));
    }
    return rows;
}

// Compares without case in the user's locale. CompareStringW returns 1, 2 or 3 for less, equal and
// greater; subtracting CSTR_EQUAL turns these into -1, 0 and 1.
int CompareText(const std::wstring& a, const std::wstring& b)
{
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
               static_cast<int>(b.size()))
        - CSTR_EQUAL;
}

// Upper-cases in the user's locale into a buffer of the input's length. An empty text is returned
// as it is, without the call.
std::wstring Upper(const std::wstring& text)
{
    std::wstring upper(text.size(), L'\0');
    if (!text.empty())
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()), &upper[0],
            static_cast<int>(upper.size()));
    return upper;
}

// Invalidates the whole client area with erase. UpdateWindow then sends WM_PAINT at once, so a
// timed step includes the paint instead of leaving it queued.
void Paint(HWND list)
{
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
}

// A top-level kit window: the grid's parent, which reflects its notifications.
class Host : public kit::Wnd {
public:
    // Registers the class and creates a visible 900 by 600 top-level window. wmain takes false
    // from either step to mean there is no display.
    bool Open(const wchar_t* title)
    {
        return RegisterWindowClass(L"QbBenchHost", 0, GetSysColorBrush(COLOR_WINDOW))
            && Create(L"QbBenchHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT { 0, 0, 900, 600 }, nullptr, 0);
    }
    // The bare list's rows: the parent answers its requests for text.
    std::vector<Source>* bareRows = nullptr;
    // Maps a shown row to its index in bareRows; sorting and filtering rearrange only this vector.
    std::vector<size_t>* bareOrder = nullptr;
    HWND bareList = nullptr;

protected:
    // Answers LVN_GETDISPINFOW for the owner-data list: the list asks for the text of each cell it
    // paints, and the handler copies it from the row reached through bareOrder. While bareRows is
    // null, every message goes to Default.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && bareRows) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == bareList && header->code == LVN_GETDISPINFOW) {
                LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
                const Source& row = (*bareRows)[(*bareOrder)[static_cast<size_t>(item.iItem)]];
                if ((item.mask & LVIF_TEXT) && item.cchTextMax > 0) {
                    // One branch is a temporary, so the conditional yields a new string, a copy
                    // even for stored texts; the reference keeps it alive until lstrcpynW.
                    const std::wstring& text
                        = item.iSubItem == 4 ? std::wstring(row.included ? L"yes" : L"no") : row.texts[item.iSubItem];
                    // Copies at most cchTextMax characters including the terminator, truncating
                    // longer texts.
                    lstrcpynW(item.pszText, text.c_str(), item.cchTextMax);
                }
                return 0;
            }
        }
        return Default(message, wParam, lParam);
    }
};

const wchar_t* kCaptions[kColumns] = { L"Name", L"Publisher", L"Version", L"Found on", L"Included", L"Key" };
const int kWidths[kColumns] = { 220, 120, 80, 80, 30, 160 };

void PrintFigure(const SFigure& figure, size_t rows)
{
    double low = figure.Min();
    double high = figure.Max();
    // Turns seconds per run into microseconds per row. For example, 0.02 s over 2000 rows gives
    // 0.02 * 1e6 / 2000 = 10. A row count of zero is treated as one.
    double scale = 1e6 / static_cast<double>(rows ? rows : 1);
    Print(FormatW(L"  %-14s min %8.2f  median %8.2f  max %8.2f  us per row\n", figure.label, low * scale,
        figure.Median() * scale, high * scale));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // _wtoi gives 0 for text that is not a number, so a bad N is caught by the check below.
    size_t count = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) : 2000;
    int rounds = argc > 2 ? _wtoi(argv[2]) : 7;
    if (count == 0 || rounds < 1) {
        Print(L"usage: bench_grid N [rounds]   (N rows, default 2000; rounds default 7)\n");
        return 2;
    }
    // The ListView class must be registered before the bare list is created with WC_LISTVIEWW.
    INITCOMMONCONTROLSEX controls { sizeof(controls), ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&controls);
    std::vector<Source> source = MakeSource(count);

    Host gridHost;
    Host bareHost;
    if (!gridHost.Open(L"report grid") || !bareHost.Open(L"bare list")) {
        Print(L"bench_grid: cannot open a window; it needs a display (e.g. xvfb-run -a scripts/wine ...)\n");
        return 1;
    }
    RECT area { 0, 0, 880, 560 };

    kit::ReportGrid grid;
    grid.Create(gridHost.Hwnd(), 100, area, true);
    kit::ReportColumns& columns = grid.Model().Columns();
    for (int c = 0; c < kColumns; ++c) {
        kit::ReportColumn column { c, kCaptions[c], kWidths[c] };
        columns.Add(column);
    }
    grid.RebuildColumns();

    // LVS_OWNERDATA makes the list store no items: it knows only a count and asks its parent for
    // each text, which Host::WindowProc answers. left and top are 0, so right and bottom serve as
    // width and height.
    HWND bare
        = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
            area.left, area.top, area.right, area.bottom, bareHost.Hwnd(), nullptr, nullptr, nullptr);
    ListView_SetExtendedListViewStyle(bare, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
    for (int c = 0; c < kColumns; ++c) {
        LVCOLUMNW column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(kCaptions[c]);
        column.cx = kWidths[c];
        column.iSubItem = c;
        ListView_InsertColumn(bare, c, &column);
    }
    std::vector<Source> bareRows;
    std::vector<size_t> bareOrder;
    // Pointing the host at these vectors turns on its dispinfo handler for the bare list.
    bareHost.bareRows = &bareRows;
    bareHost.bareOrder = &bareOrder;
    bareHost.bareList = bare;

    SFigure gridFill { L"grid fill", {} };
    SFigure bareFill { L"bare fill", {} };
    SFigure gridSort { L"grid sort", {} };
    SFigure bareSort { L"bare sort", {} };
    SFigure gridFilter { L"grid filter", {} };
    SFigure bareFilter { L"bare filter", {} };
    // The number of rows the grid shows while filtered, printed in the summary.
    size_t filtered = 0;

    // Runs rounds + 1 passes; the first pass only warms up, and its times are dropped.
    for (int round = 0; round <= rounds; ++round) {
        bool keep = round > 0; // round 0 warms up
        // Grid fill clears the model, adds one record of six cells per source row, then calls
        // Populate and paints. The name is bold when the version key exceeds 2000000, for example
        // 20.1.x (2001000) but not 20.0.x. The publisher is grey when the row is not included.
        double t = Seconds([&] {
            grid.Model().Clear();
            for (const Source& row : source) {
                kit::ReportCell name = kit::ReportCell::Text(row.texts[0]);
                name.bold = row.version > 2000000.0;
                kit::ReportCell publisher = kit::ReportCell::Text(row.texts[1]);
                publisher.color = row.included ? CLR_DEFAULT : RGB(127, 127, 127);
                grid.Model().Add({ name, publisher, kit::ReportCell::Number(row.texts[2], row.version),
                    kit::ReportCell::Number(row.texts[3], row.date), kit::ReportCell::Check(row.included, true),
                    kit::ReportCell::Text(row.texts[5]) });
            }
            grid.Populate();
            Paint(grid.Hwnd());
        });
        if (keep)
            gridFill.seconds.push_back(t);
        t = Seconds([&] {
            // Bare fill copies the rows, resets bareOrder to 0..N-1 and sets the item count.
            // LVSICF_NOSCROLL keeps the scroll position, and the paint then fetches the visible
            // texts.
            bareRows = source;
            bareOrder.resize(bareRows.size());
            std::iota(bareOrder.begin(), bareOrder.end(), 0);
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
        });
        if (keep)
            bareFill.seconds.push_back(t);

        t = Seconds([&] {
            grid.SetSort(0, true);
            Paint(grid.Hwnd());
            grid.SetSort(2, false);
            Paint(grid.Hwnd());
        });
        // Two sorts were timed, so half the time is the figure for one sort.
        if (keep)
            gridSort.seconds.push_back(t / 2);
        t = Seconds([&] {
            std::stable_sort(bareOrder.begin(), bareOrder.end(),
                [&](size_t a, size_t b) { return CompareText(bareRows[a].texts[0], bareRows[b].texts[0]) < 0; });
            Paint(bare);
            // stable_sort keeps the name order among rows of equal version.
            std::stable_sort(bareOrder.begin(), bareOrder.end(),
                [&](size_t a, size_t b) { return bareRows[a].version > bareRows[b].version; });
            Paint(bare);
        });
        if (keep)
            bareSort.seconds.push_back(t / 2);

        // Grid filter applies the text, paints and records the shown count, then clears the filter
        // and paints the full list again. That makes two steps, so the time is halved.
        t = Seconds([&] {
            grid.SetFilter(kFilter);
            Paint(grid.Hwnd());
            filtered = grid.Model().RowCount();
            grid.SetFilter(L"");
            Paint(grid.Hwnd());
        });
        if (keep)
            gridFilter.seconds.push_back(t / 2);
        t = Seconds([&] {
            // The needle is upper-cased once. Each row's texts, except the included column, are
            // upper-cased and searched, and the inner loop stops at the first matching column.
            std::wstring needle = Upper(kFilter);
            std::vector<size_t> all(bareRows.size());
            std::iota(all.begin(), all.end(), 0);
            bareOrder.clear();
            for (size_t index : all) {
                const Source& row = bareRows[index];
                bool match = false;
                for (int c = 0; c < kColumns && !match; ++c) {
                    if (c != 4)
                        match = Upper(row.texts[c]).find(needle) != std::wstring::npos;
                }
                if (match)
                    bareOrder.push_back(index);
            }
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
            // Restoring the identity order also drops the sort from the step before; the next
            // round's fill resets it anyway.
            bareOrder = all;
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
        });
        if (keep)
            bareFilter.seconds.push_back(t / 2);
    }

    Print(FormatW(L"bench_grid: %u rows, %d rounds (after one warm-up), filter \"%s\" shows %u rows\n",
        static_cast<unsigned>(count), rounds, kFilter, static_cast<unsigned>(filtered)));
    for (const SFigure* figure : { &gridFill, &bareFill, &gridSort, &bareSort, &gridFilter, &bareFilter })
        PrintFigure(*figure, count);
    // Each ratio divides medians, so one slow round does not move it.
    Print(L"  ratio grid / bare ListView (medians; goal: at most 2 at 2000 rows):\n");
    Print(FormatW(L"    fill   %.2f\n", gridFill.Median() / bareFill.Median()));
    Print(FormatW(L"    sort   %.2f\n", gridSort.Median() / bareSort.Median()));
    Print(FormatW(L"    filter %.2f\n", gridFilter.Median() / bareFilter.Median()));
    return 0;
}

// bench_list N [rounds]: the report grid benchmark with the program list's
// real rows: a program list view (CQlbSoftwareView) over N programs against a
// bare owner-data ListView that keeps the same texts in a plain vector.
//
// Each round times on both sides:
//   fill    make every row from the programs (the view: an empty grid, then
//           FillList, which numbers the programs and builds 18 cells per row
//           with their drawn controls), paint
//   sort    by name (number cell: name order), then by installed version
//           (version key): sort and paint, per sort
//   filter  a text that about a tenth of the rows contain, paint, then no
//           filter again, paint, per step
// After one discarded warm-up round it prints min, median and max in
// microseconds per row and the view / bare ratio of the medians (the goal of
// the grid: at most 2 at 2000 rows). It needs a display (xvfb-run -a ...).
#include "BenchSupport.h"
#include "foundation/StrFormat.h"
#include "inventory/model/SoftwareList.h"
#include "kit/frame/KitIds.h"
#include "kit/window/Wnd.h"
#include "views/programlist/QlbSoftwareView.h"
#include "views/programlist/SoftwareViewRecord.h"

#include "RecordingFrame.h"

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

const wchar_t kFilter[] = L"TOOL"; // in about a tenth of the names

// Adds count programs made from a fixed seed, so every run gets the same list. The fields draw
// from next() in a set order, so adding or moving a call changes all later programs. Each item is
// allocated here and handed to list.Add.
void FillPrograms(CSoftwareList& list, size_t count)
{
    static const wchar_t* words[] = { L"Alpha", L"beta", L"Gamma", L"delta", L"Editor", L"viewer", L"Player", L"studio",
        L"Office", L"runtime", L"Driver", L"suite", L"Browser", L"manager", L"Tool", L"cleaner" };
    unsigned seed = 12345;
    // Advances the seed, then yields bits 8..23 of it, a value from 0 to 65535.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (size_t i = 0; i < count; ++i) {
        auto* item = new CSoftwareItem;
        item->SetRegKey(FormatW(L"{%08X-%04X}", next() * 65536u + next(), static_cast<unsigned>(i)));
        item->SetDisplayName(FormatW(L"%s %s %u", words[next() % 16], words[next() % 14], next() % 1000));
        item->SetPublisher(FormatW(L"Publisher %u", next() % 40));
        item->SetInstalledVersion(FormatW(L"%u.%u.%u", next() % 30, next() % 100, next() % 1000));
        item->m_nInstalledHere = 1;
        // One program in five gets product id 0; the others get 100 plus their index.
        item->m_nProductId = next() % 5 == 0 ? 0 : 100 + static_cast<unsigned>(i);
        // About one program in four has an update, with a current version and a found-on time set.
        if (next() % 4 == 0) {
            item->m_nUpdateAvail = 1;
            item->SetCurrentVersion(L"99.0");
            item->m_tFoundOn = 1700000000 + next() * 60;
        }
        // Security and rating each range from 0 to 5.
        item->m_nSecurity = static_cast<int>(next() % 6);
        item->m_nAvRating = static_cast<int>(next() % 6);
        // About one program in three gets an info entry.
        if (next() % 3 == 0) {
            SInfoInfos info;
            info.m_sUrl = L"http://info.example/";
            item->AddInfoInfo(info);
        }
        list.Add(item);
    }
}

// Upper-cases in the user's locale into a buffer of the same length. Empty text is returned
// without the call.
std::wstring Upper(const std::wstring& text)
{
    std::wstring upper(text.size(), L'\0');
    if (!text.empty())
        LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text.c_str(), static_cast<int>(text.size()), &upper[0],
            static_cast<int>(upper.size()));
    return upper;
}

// Invalidates with erase and paints at once through UpdateWindow, so the paint falls inside the
// timed step.
void Paint(HWND list)
{
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
}

// The bare list's rows: the texts the view shows, one per shown column.
struct SBareRow {
    // Holds one text per visible column in the view's display order, so index c matches sub-item c
    // of the bare list.
    std::vector<std::wstring> texts;
    // Taken from the name cell's numeric value. The view sorts names by this number, so the bare
    // list sorts by it too instead of comparing text.
    int nameOrder;
    // The numeric key of the installed-version cell, used for the second sort.
    double version;
};

class Host : public kit::Wnd {
public:
    // Registers the class and opens a visible 1200 by 600 top-level window. wmain takes false from
    // either step to mean there is no display.
    bool Open(const wchar_t* title)
    {
        return RegisterWindowClass(L"QbBenchListHost", 0, GetSysColorBrush(COLOR_WINDOW))
            && Create(
                L"QbBenchListHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, RECT { 0, 0, 1200, 600 }, nullptr, 0);
    }
    // These point at wmain's vectors and list. While bareRows is null, the dispinfo handler is
    // off.
    std::vector<SBareRow>* bareRows = nullptr;
    std::vector<size_t>* bareOrder = nullptr;
    HWND bareList = nullptr;

protected:
    // item.iItem is a shown row, mapped through bareOrder to a row of bareRows. item.iSubItem
    // indexes that row's texts directly, because each column was inserted with a sub-item equal to
    // its position.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY && bareRows) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->hwndFrom == bareList && header->code == LVN_GETDISPINFOW) {
                LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(lParam)->item;
                const SBareRow& row = (*bareRows)[(*bareOrder)[static_cast<size_t>(item.iItem)]];
                if ((item.mask & LVIF_TEXT) && item.cchTextMax > 0)
                    lstrcpynW(item.pszText, row.texts[static_cast<size_t>(item.iSubItem)].c_str(), item.cchTextMax);
                return 0;
            }
        }
        return Default(message, wParam, lParam);
    }
};

void PrintFigure(const SFigure& figure, size_t rows)
{
    double low = figure.Min();
    double high = figure.Max();
    // Turns seconds per run into microseconds per row. For example, 0.05 s for 2000 rows gives
    // 0.05 * 1e6 / 2000 = 25.
    double scale = 1e6 / static_cast<double>(rows ? rows : 1);
    Print(FormatW(L"  %-14s min %8.2f  median %8.2f  max %8.2f  us per row\n", figure.label, low * scale,
        figure.Median() * scale, high * scale));
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // _wtoi returns 0 for text that is not a number, which the check below rejects.
    size_t count = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) : 2000;
    int rounds = argc > 2 ? _wtoi(argv[2]) : 7;
    if (count == 0 || rounds < 1) {
        Print(L"usage: bench_list N [rounds]   (N programs, default 2000; rounds default 7)\n");
        return 2;
    }
    INITCOMMONCONTROLSEX controls { sizeof(controls), ICC_LISTVIEW_CLASSES };
    InitCommonControlsEx(&controls);

    // The recording frame holds the document whose installed list the view reads; the context
    // hands that frame to the view.
    CRecordingFrame frame;
    FillPrograms(frame.m_document.m_installed, count);
    SViewContext context;
    context.m_pFrame = &frame;

    Host viewHost;
    Host bareHost;
    if (!viewHost.Open(L"program list") || !bareHost.Open(L"bare list")) {
        Print(L"bench_list: cannot open a window; it needs a display (e.g. xvfb-run -a scripts/wine ...)\n");
        return 1;
    }
    RECT area { 0, 0, 1180, 560 };
    CQlbSoftwareView view(context);
    // Returns 1 without a message if the view cannot be created.
    if (!view.Create(viewHost.Hwnd(), area, 0xE901, nullptr))
        return 1;
    CQlbReportControl& grid = view.Grid();
    const kit::ReportColumns& columns = grid.Model().Columns();
    // Indices of the visible columns in display order; the bare list gets one column for each
    // entry.
    const std::vector<int> shown = columns.VisibleOrder();
    // Model column indices of the name and installed-version cells, the form SetSort takes.
    const int nameColumn = columns.FindByItemIndex(CELL_NAME);
    const int versionColumn = columns.FindByItemIndex(CELL_INSTALLED_VERSION);

    HWND bare
        = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS,
            area.left, area.top, area.right, area.bottom, bareHost.Hwnd(), nullptr, nullptr, nullptr);
    ListView_SetExtendedListViewStyle(bare, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
    for (size_t c = 0; c < shown.size(); ++c) {
        LVCOLUMNW column {};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        // Caption and width come from the view's own columns, so both lists show the same headers
        // and widths.
        column.pszText = const_cast<wchar_t*>(columns.At(shown[c]).caption.c_str());
        column.cx = columns.At(shown[c]).width;
        column.iSubItem = static_cast<int>(c);
        ListView_InsertColumn(bare, static_cast<int>(c), &column);
    }
    // The bare list shows the texts the view's rows show.
    view.FillList();
    // Built once from the view's records after one FillList, so the bare list holds exactly the
    // texts the view displays and does no formatting of its own.
    std::vector<SBareRow> source;
    for (size_t i = 0; i < grid.Model().RecordCount(); ++i) {
        const kit::ReportRecord& record = grid.Model().RecordAt(i);
        SBareRow row;
        for (int column : shown)
            row.texts.push_back(record.Cell(columns.At(column).itemIndex)->text);
        // value is the cell's numeric sort key; for the name cell it is stored as an int order.
        row.nameOrder = static_cast<int>(record.Cell(CELL_NAME)->value);
        row.version = record.Cell(CELL_INSTALLED_VERSION)->value;
        source.push_back(row);
    }
    std::vector<SBareRow> bareRows;
    std::vector<size_t> bareOrder;
    bareHost.bareRows = &bareRows;
    bareHost.bareOrder = &bareOrder;
    bareHost.bareList = bare;

    SFigure viewFill { L"list fill", {} };
    SFigure bareFill { L"bare fill", {} };
    SFigure viewSort { L"list sort", {} };
    SFigure bareSort { L"bare sort", {} };
    SFigure viewFilter { L"list filter", {} };
    SFigure bareFilter { L"bare filter", {} };
    size_t filtered = 0;

    for (int round = 0; round <= rounds; ++round) {
        bool keep = round > 0; // round 0 warms up
        // Emptying the grid before the timer starts keeps the clear out of the fill figure, so
        // each timed FillList starts from an empty grid.
        grid.Model().Clear();
        grid.Populate();
        double t = Seconds([&] {
            view.FillList();
            Paint(grid.Hwnd());
        });
        if (keep)
            viewFill.seconds.push_back(t);
        t = Seconds([&] {
            // Bare fill copies the prepared rows, sets the identity order and the count without
            // scrolling, then paints.
            bareRows = source;
            bareOrder.resize(bareRows.size());
            std::iota(bareOrder.begin(), bareOrder.end(), 0);
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
        });
        if (keep)
            bareFill.seconds.push_back(t);

        // Sorts by name ascending, then by installed version descending. That makes two sorts, so
        // the time is halved.
        t = Seconds([&] {
            grid.SetSort(nameColumn, true);
            Paint(grid.Hwnd());
            grid.SetSort(versionColumn, false);
            Paint(grid.Hwnd());
        });
        if (keep)
            viewSort.seconds.push_back(t / 2);
        t = Seconds([&] {
            std::stable_sort(bareOrder.begin(), bareOrder.end(),
                [&](size_t a, size_t b) { return bareRows[a].nameOrder < bareRows[b].nameOrder; });
            Paint(bare);
            // stable_sort keeps the name order among equal versions.
            std::stable_sort(bareOrder.begin(), bareOrder.end(),
                [&](size_t a, size_t b) { return bareRows[a].version > bareRows[b].version; });
            Paint(bare);
        });
        if (keep)
            bareSort.seconds.push_back(t / 2);

        // Applies the filter, paints and records the shown count, then clears the filter and
        // paints again; the time is halved as two steps.
        t = Seconds([&] {
            grid.SetFilter(kFilter);
            Paint(grid.Hwnd());
            filtered = grid.Model().RowCount();
            grid.SetFilter(L"");
            Paint(grid.Hwnd());
        });
        if (keep)
            viewFilter.seconds.push_back(t / 2);
        t = Seconds([&] {
            // Searches every shown text of a row; once match is true, the || skips upper-casing
            // the remaining texts.
            std::wstring needle = Upper(kFilter);
            std::vector<size_t> all(bareRows.size());
            std::iota(all.begin(), all.end(), 0);
            bareOrder.clear();
            for (size_t index : all) {
                bool match = false;
                for (const std::wstring& text : bareRows[index].texts) {
                    match = match || Upper(text).find(needle) != std::wstring::npos;
                }
                if (match)
                    bareOrder.push_back(index);
            }
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
            // Restoring the identity order drops the sort from the step before; the next round
            // refills anyway.
            bareOrder = all;
            ListView_SetItemCountEx(bare, static_cast<int>(bareOrder.size()), LVSICF_NOSCROLL);
            Paint(bare);
        });
        if (keep)
            bareFilter.seconds.push_back(t / 2);
    }

    // filtered holds the count from the last round's grid filter.
    Print(FormatW(L"bench_list: %u programs, %u shown columns, %d rounds (after one warm-up), filter \"%s\" shows %u "
                  L"rows\n",
        static_cast<unsigned>(count), static_cast<unsigned>(shown.size()), rounds, kFilter,
        static_cast<unsigned>(filtered)));
    for (const SFigure* figure : { &viewFill, &bareFill, &viewSort, &bareSort, &viewFilter, &bareFilter })
        PrintFigure(*figure, count);
    // Each ratio divides medians, so one slow round does not move it.
    Print(L"  ratio program list / bare ListView (medians; goal: at most 2 at 2000 rows):\n");
    Print(FormatW(L"    fill   %.2f\n", viewFill.Median() / bareFill.Median()));
    Print(FormatW(L"    sort   %.2f\n", viewSort.Median() / bareSort.Median()));
    Print(FormatW(L"    filter %.2f\n", viewFilter.Median() / bareFilter.Median()));
    return 0;
}

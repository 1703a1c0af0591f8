// bench_start N [starts]: how long the real program takes to show its main
// window and its list of N installed programs, against the bare start of a
// minimal window program (the end-to-end test window) as the floor.
//
// It writes N synthetic uninstall entries into the current user's hive of the
// prefix it runs in (run it in a prefix of its own, see the README), turns the
// welcome dialog off for the time of the run, then starts each program
// `starts` times (5 by default) and times, from just before CreateProcess:
//   window  until the program's top-level window is visible
//   list    until the program list (a list view with id 100 in the main
//           window, on the Programs page it is asked for once the window
//           shows) has at least N rows (Quellbrook.exe only)
// Every started program is ended by force once measured. It prints the
// median, min and max of each figure, the window / floor ratio (goal: at most
// 1.5) and whether the list showed within 2 s, then removes what it wrote.
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "BenchSupport.h"
#include "foundation/StrFormat.h"
#include "res/resource.h"
#include "TestFixtures.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const DWORD kGiveUpMs = 60000;
const wchar_t kEntryPrefix[] = L"QlbBenchStart";

double Now()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring EntryPath(size_t index)
{
    return FormatW(L"%s\\%s%05u", REG_KEY_UNINSTALL, kEntryPrefix, static_cast<unsigned>(index));
}

bool WriteEntries(size_t count)
{
    static const wchar_t* words[] = { L"Alpha", L"Beta", L"Gamma", L"Delta", L"Editor", L"Viewer", L"Player", L"Studio",
        L"Office", L"Runtime", L"Driver", L"Suite", L"Browser", L"Manager", L"Tool", L"Cleaner" };
    for (size_t i = 0; i < count; ++i) {
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, EntryPath(i)) != ERROR_SUCCESS)
            return false;
        key.SetString(
            L"DisplayName", FormatW(L"%s %s %u", words[i % 16], words[(i / 16) % 16], static_cast<unsigned>(i)));
        key.SetString(L"DisplayVersion",
            FormatW(L"%u.%u.%u", static_cast<unsigned>(i % 30), static_cast<unsigned>(i % 100),
                static_cast<unsigned>(i % 1000)));
        key.SetString(L"Publisher", FormatW(L"Publisher %u", static_cast<unsigned>(i % 40)));
        key.SetString(L"UninstallString", L"C:\\windows\\system32\\notepad.exe");
    }
    return true;
}

void RemoveEntries(size_t count)
{
    for (size_t i = 0; i < count; ++i)
        RegDeleteKeyW(HKEY_CURRENT_USER, EntryPath(i).c_str());
}

struct SFind {
    DWORD processId;
    HWND window;
};

BOOL CALLBACK FindVisibleTop(HWND window, LPARAM param)
{
    auto& find = *reinterpret_cast<SFind*>(param);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    if (processId == find.processId && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == nullptr) {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        // The splash window and tool windows are not the main window.
        if ((GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0
            && (GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION) {
            find.window = window;
            return FALSE;
        }
    }
    return TRUE;
}

HWND FindList(HWND parent)
{
    HWND child = nullptr;
    while ((child = FindWindowExW(parent, child, nullptr, nullptr)) != nullptr) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (GetDlgCtrlID(child) == 100 && lstrcmpiW(name, WC_LISTVIEWW) == 0 && IsWindowVisible(child))
            return child;
        if (HWND found = FindList(child))
            return found;
    }
    return nullptr;
}

struct SStart {
    bool ok = false;
    double window = -1; // seconds
    double list = -1; // seconds; -1: not shown
};

SStart TimeStart(const std::wstring& program, size_t rows)
{
    SStart result;
    std::wstring commandLine = L"\"" + program + L"\"";
    const std::wstring folder = program.substr(0, program.rfind(L'\\'));
    STARTUPINFOW startup {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info {};
    const double start = Now();
    if (!CreateProcessW(
            program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup, &info))
        return result;
    CScopedHandle process(info.hProcess);
    CloseHandle(info.hThread);
    SFind find { info.dwProcessId, nullptr };
    while (Now() - start < kGiveUpMs / 1000.0 && WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
        if (!find.window) {
            EnumWindows(FindVisibleTop, reinterpret_cast<LPARAM>(&find));
            if (find.window) {
                result.window = Now() - start;
                if (rows == 0)
                    break;
                // The program opens on its start page: ask for the list as
                // a click on its tab would.
                PostMessageW(find.window, WM_COMMAND, MAKEWPARAM(ID_VIEW_PROGRAMS, 0), 0);
            }
        } else {
            HWND list = FindList(find.window);
            DWORD_PTR count = 0;
            if (list && SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &count)
                && count >= rows) {
                result.list = Now() - start;
                break;
            }
        }
        Sleep(1);
    }
    result.ok = result.window >= 0;
    TerminateProcess(process.Get(), 0);
    WaitForSingleObject(process.Get(), 10000);
    return result;
}

struct SStartFigure {
    std::vector<double> values;
    bool Complete(size_t expected) const { return values.size() == expected; }
    double Median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? -1 : sorted[sorted.size() / 2];
    }
    std::wstring Describe() const
    {
        if (values.empty())
            return L"not reached";
        return FormatW(L"median %7.0f ms  min %7.0f  max %7.0f", Median() * 1000,
            *std::min_element(values.begin(), values.end()) * 1000,
            *std::max_element(values.begin(), values.end()) * 1000);
    }
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const size_t count = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) : 2000;
    const int starts = argc > 2 ? _wtoi(argv[2]) : 5;
    if (count == 0 || starts < 1) {
        Print(L"usage: bench_start N [starts]   (N uninstall entries, default 2000; starts default 5)\n");
        return 2;
    }
    const std::wstring folder = TestProgramFolder();
    const std::wstring program = folder + L"\\Quellbrook.exe";
    const std::wstring floor = folder + L"\\E2eTestWindow.exe";
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES
        || GetFileAttributesW(floor.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Print(L"bench_start: Quellbrook.exe and E2eTestWindow.exe must lie beside it (build/bin/x64)\n");
        return 1;
    }
    if (!WriteEntries(count)) {
        RemoveEntries(count);
        Print(L"bench_start: cannot write the uninstall entries\n");
        return 1;
    }
    // No welcome dialog over the list while measuring; the old value comes back.
    CRegKey settings;
    settings.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
    DWORD oldWelcome = 0;
    const bool hadWelcome = settings.QueryDword(SET_NOWELCOME, oldWelcome) == ERROR_SUCCESS;
    settings.SetDword(SET_NOWELCOME, 1);

    SStartFigure window;
    SStartFigure list;
    SStartFigure floorWindow;
    TimeStart(program, count); // a first start writes the program's settings: not counted
    for (int i = 0; i < starts; ++i) {
        SStart run = TimeStart(program, count);
        if (run.window >= 0)
            window.values.push_back(run.window);
        if (run.list >= 0)
            list.values.push_back(run.list);
        SStart bare = TimeStart(floor, 0);
        if (bare.window >= 0)
            floorWindow.values.push_back(bare.window);
    }

    if (hadWelcome)
        settings.SetDword(SET_NOWELCOME, oldWelcome);
    else
        settings.DeleteValue(SET_NOWELCOME);
    RemoveEntries(count);

    Print(FormatW(L"bench_start: %u uninstall entries, %d starts each\n", static_cast<unsigned>(count), starts));
    Print(L"  Quellbrook.exe   window visible   " + window.Describe() + L"\n");
    Print(L"  Quellbrook.exe   list shows all   " + list.Describe() + L"\n");
    Print(L"  floor            window visible   " + floorWindow.Describe() + L"  (E2eTestWindow.exe)\n");
    if (window.Complete(static_cast<size_t>(starts)) && floorWindow.Complete(static_cast<size_t>(starts)))
        Print(FormatW(L"  window / floor   %.2f (goal: at most 1.5)\n", window.Median() / floorWindow.Median()));
    if (list.Complete(static_cast<size_t>(starts)))
        Print(FormatW(L"  list shown after %.2f s (goal: at most 2 s at 2000 entries)\n", list.Median()));
    else
        Print(L"  the list did not show all programs in every start\n");
    return 0;
}

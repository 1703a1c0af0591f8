// bench_start N [starts [log folder]]: how long the real program takes to show its main
// window and its list of N installed programs, against the start of a minimal
// window program (bench_floor_window.exe) as the floor, measured side by side.
//
// It writes N synthetic uninstall entries into the current user's hive of the
// prefix it runs in (run it in a prefix of its own, see the README), each with
// an install folder holding two executables with version resources, turns the
// welcome dialog off for the time of the run, and measures two series:
//   fresh  the product cache, the file versions and the history are removed
//          before every start
//   warm   the product cache holds all N programs (every second one known to
//          the service, with a link; one in twenty with an update), and the
//          file versions and the history are those a first start left
// Each series begins with one start with the log at DB1 to a file of its own:
// it gives the durations of the product cache read and of the executable
// version search (one job after the list shows) and how many version
// resources it read, and, once that search has ended, a rescan
// (WM_SOFTWARE_CHANGED) shows how many a rescan reads. Then `starts` timed
// starts (5 by default) alternate with the floor's; each times, from just
// before CreateProcess:
//   window  until the program's top-level window is visible
//   list    until the program list (a list view with id 100 on the Programs
//           page, asked for once the status bar counts N programs, that is
//           once the start-up scan has ended) has N rows
//   stall   the longest round trip of a message sent to the main window, sent
//           again and again from another thread of this benchmark from the
//           moment the window shows until the version search must have ended
// Every started program is then asked to quit and its end is timed; each
// series ends with a start that is asked to quit as soon as its window shows.
// Beside each start it measures its floors again (the floor program's window,
// a raw enumeration of the entries, the registry scan as the program runs it):
// the registry's speed under Wine drifts a lot while it runs, so each start is
// compared with the floors measured next to it. It prints the medians, the
// ratios to the goals and the version-resource reads, then removes what it
// wrote. With N and 4N the list figures show whether the start grows linearly.
#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/QlbRegistryManager.h"
#include "res/resource.h"
#include "BenchProgram.h"
#include "BenchSupport.h"
#include "TestFixtures.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

const double kGiveUpSeconds = 120;
const CBenchEntries kEntries(L"QlbBenchStart");

std::wstring EntryName(size_t index)
{
    static const wchar_t* words[] = { L"Alpha", L"Beta", L"Gamma", L"Delta", L"Editor", L"Viewer", L"Player", L"Studio",
        L"Office", L"Runtime", L"Driver", L"Suite", L"Browser", L"Manager", L"Tool", L"Cleaner" };
    return FormatW(L"%s %s %u", words[index % 16], words[(index / 16) % 16], static_cast<unsigned>(index));
}

// Seven of ten entries carry a display version; the others are judged by
// their executables' versions alone.
bool HasDisplayVersion(size_t index) { return index % 10 < 7; }

std::wstring DisplayVersion(size_t index)
{
    return FormatW(L"%u.%u.%u", static_cast<unsigned>(index % 30), static_cast<unsigned>(index % 100),
        static_cast<unsigned>(index % 1000));
}

bool WriteEntries(size_t count, const std::wstring& folders, const std::wstring& fixtures)
{
    return kEntries.Write(count, folders, fixtures, [](size_t i, CRegKey& key) {
        key.SetString(L"DisplayName", EntryName(i));
        if (HasDisplayVersion(i))
            key.SetString(L"DisplayVersion", DisplayVersion(i));
        key.SetString(L"Publisher", FormatW(L"Publisher %u", static_cast<unsigned>(i % 40)));
    });
}

// The product cache as a search leaves it for the entries: every second
// program known to the service, one in twenty with an update.
void WriteProductCache(size_t count)
{
    CQlbRegistryManager store;
    for (size_t i = 0; i < count; ++i) {
        CSoftwareItem item;
        item.SetRegKey(kEntries.Key(i));
        item.SetDisplayName(EntryName(i));
        if (HasDisplayVersion(i)) {
            item.SetRegVersionText(DisplayVersion(i), true);
            item.SyncRegVersionText();
        }
        item.SetFileVersion(L"7.1.0.0");
        item.SetPublisher(FormatW(L"Publisher %u", static_cast<unsigned>(i % 40)));
        item.m_nServerUpdate = 1;
        if (i % 2 == 0) {
            item.m_nProductId = static_cast<unsigned>(1000 + i);
            item.SetInstalledVersion(L"7.1");
            // One program in twenty has an update.
            item.SetCurrentVersion(i % 20 == 0 ? L"8.0" : L"7.1");
            item.m_nUpdateAvail = i % 20 == 0 ? 1 : 0;
            item.SetDescription(L"A program that does what programs of its kind do.");
            item.SetCategory(L"Utilities");
            SInfoInfos info;
            info.m_sUrl = FormatW(L"https://maker.example/%u", static_cast<unsigned>(i));
            info.m_sDisplayName = L"Home page";
            item.AddInfoInfo(info);
        }
        store.WriteProductValues(item);
    }
}

struct SVersionLine {
    unsigned cacheMilliseconds = 0; // the product cache read that comes first in the same job
    unsigned milliseconds = 0;
    unsigned reads = 0;
};

// Per job, its lines "CacheRead: %u programs in %u ms" and "VersionScan: %u
// programs in %u ms, %u version resources read" of the log (the first comes
// first).
std::vector<SVersionLine> VersionLines(const std::wstring& file)
{
    std::vector<SVersionLine> lines;
    std::string text;
    if (!ReadFileBytes(file, text))
        return lines;
    unsigned cacheMilliseconds = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        unsigned programs = 0;
        SVersionLine found;
        size_t at = line.find("CacheRead: ");
        if (at != std::string::npos) {
            sscanf(line.c_str() + at, "CacheRead: %u programs in %u ms", &programs, &cacheMilliseconds);
            continue;
        }
        at = line.find("VersionScan: ");
        if (at != std::string::npos
            && sscanf(line.c_str() + at, "VersionScan: %u programs in %u ms, %u version resources read", &programs,
                   &found.milliseconds, &found.reads)
                == 3) {
            found.cacheMilliseconds = cacheMilliseconds;
            cacheMilliseconds = 0;
            lines.push_back(found);
        }
    }
    return lines;
}

struct SStart {
    double window = -1; // seconds; -1: not reached
    double list = -1;
    double stall = -1;
    double quit = -1; // from the quit message to the end of the process
};

// Ends the program as its Exit command would (the floor: as closing its
// window would) and waits for it. A program killed instead makes the next
// start under Wine wait about two seconds for its windows: that would be
// counted against the next program measured.
double EndGracefully(HANDLE process, HWND window, bool floor)
{
    const double asked = Now();
    if (window != nullptr)
        PostMessageW(window, floor ? WM_CLOSE : WM_QUIT_APP, floor ? 0 : 1, 0);
    if (window != nullptr && WaitForSingleObject(process, 60000) == WAIT_OBJECT_0)
        return Now() - asked;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    return -1;
}

// Starts the program and times it. rows 0: only the window (the floor).
// sampleAfterList: how long the stall sampler runs on once the list shows.
// whileRunning, when given, runs once the list shows, before the program ends.
// quitAtWindow: the program is asked to quit as soon as its window shows.
SStart TimeStart(const std::wstring& program, size_t rows, double sampleAfterList,
    const std::function<void(HWND)>& whileRunning = nullptr, bool quitAtWindow = false)
{
    SStart result;
    const double start = Now();
    CScopedHandle process;
    DWORD processId = 0;
    if (!StartProgram(program, process, processId))
        return result;
    HWND window = nullptr;
    CStallSampler sampler;
    bool askedForList = false;
    while (Now() - start < kGiveUpSeconds && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
        if (!window) {
            window = FindMainWindow(processId);
            if (!window) {
                Sleep(1);
                continue;
            }
            result.window = Now() - start;
            if (rows == 0 || quitAtWindow)
                break;
            sampler.Start(window);
        }
        if (!askedForList) {
            // The Programs page, as a click on its tab would ask for it, once the start-up scan has ended.
            if (StatusCount(window) >= rows) {
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(ID_VIEW_PROGRAMS, 0), 0);
                askedForList = true;
            }
        } else {
            HWND list = FindChild(window, WC_LISTVIEWW, 100);
            DWORD_PTR count = 0;
            if (list && SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count)
                && count >= rows) {
                result.list = Now() - start;
                break;
            }
        }
        Sleep(2);
    }
    if (result.list >= 0) {
        const double until = Now() + sampleAfterList;
        while (Now() < until && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT)
            Sleep(10);
        if (whileRunning)
            whileRunning(window);
    }
    const double stall = sampler.Stop();
    if (result.list >= 0)
        result.stall = stall;
    result.quit = EndGracefully(process.Get(), window, rows == 0);
    return result;
}

struct SStartFigure {
    std::vector<double> values;
    void Add(double value)
    {
        if (value >= 0)
            values.push_back(value);
    }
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

// The floor of the list: a raw enumeration of the N uninstall entries with
// the scan's calls (open each entry, read all its values).
double RawEnumeration(size_t count)
{
    return Seconds([&] {
        std::vector<BYTE> data(4096);
        wchar_t name[260];
        for (size_t i = 0; i < count; ++i) {
            HKEY entry = nullptr;
            if (RegOpenKeyExW(HKEY_CURRENT_USER, kEntries.Path(i).c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
                continue;
            for (DWORD v = 0;; ++v) {
                DWORD nameLength = ARRAYSIZE(name);
                DWORD size = static_cast<DWORD>(data.size());
                if (RegEnumValueW(entry, v, name, &nameLength, nullptr, nullptr, data.data(), &size) != ERROR_SUCCESS)
                    break;
            }
            RegCloseKey(entry);
        }
    });
}

struct SSeries {
    const wchar_t* name = L"";
    SStartFigure windowRatio; // each start against the floors measured beside it
    SStartFigure listRatio;
    SStartFigure stallRatio;
    SStartFigure window;
    SStartFigure list;
    SStartFigure stall;
    SStartFigure floor;
    SStartFigure quit; // after the start, the version search ended
    double quitDuringStart = -1; // asked as soon as the window shows
    SVersionLine startSearch; // the version search of the logged start
    SVersionLine rescanSearch; // and of its rescan
    bool logged = false;
};

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const size_t count = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) : 2000;
    const int starts = argc > 2 ? _wtoi(argv[2]) : 5;
    // A folder that keeps the logged starts' logs (bench_start_fresh.log, bench_start_warm.log).
    const std::wstring keepLogs = argc > 3 ? argv[3] : L"";
    if (count == 0 || starts < 1) {
        Print(L"usage: bench_start N [starts [log folder]]   (N uninstall entries, default 2000; starts default 5)\n");
        return 2;
    }
    const std::wstring binFolder = TestProgramFolder();
    const std::wstring program = binFolder + L"\\Quellbrook.exe";
    const std::wstring floor = binFolder + L"\\bench_floor_window.exe";
    const std::wstring fixtures = binFolder + L"\\fixtures\\bench";
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES
        || GetFileAttributesW(floor.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Print(L"bench_start: Quellbrook.exe and bench_floor_window.exe must lie beside it (build/bin/x64)\n");
        return 1;
    }
    CTempFolder folders;
    const std::wstring logFile = folders.File(L"start.log");
    Print(FormatW(L"bench_start: writing %u uninstall entries and their folders ...\n", static_cast<unsigned>(count)));
    kEntries.Remove();
    if (!WriteEntries(count, folders.Path(), fixtures)) {
        kEntries.Remove();
        Print(L"bench_start: cannot write the uninstall entries or their folders (are the fixtures built?)\n");
        return 1;
    }
    // The registry scan itself, as the program runs it on its main thread.
    auto scanSeconds = [] {
        return Seconds([] {
            CSoftwareList list(true);
            CSoftwareScanner().ScanInstalled(&list);
        });
    };
    SFigure raw { L"raw", {} };
    SFigure scan { L"scan", {} };
    // No welcome dialog over the list while measuring; the old value comes back.
    const CSettingAside welcome(SET_NOWELCOME);
    CRegKey settings;
    settings.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
    settings.SetDword(SET_NOWELCOME, 1);

    // A first start writes the program's settings: not counted.
    ConfigureProgramLog(std::wstring());
    TimeStart(program, count, 0);
    TimeStart(floor, 0, 0);

    SSeries series[2];
    series[0].name = L"fresh";
    series[1].name = L"warm";
    double searchSeconds = 10.0;
    for (SSeries& run : series) {
        const bool fresh = run.name == series[0].name;
        ClearProgramState();
        if (!fresh) {
            // A start that leaves the file versions and the history behind.
            WriteProductCache(count);
            TimeStart(program, count, searchSeconds * 1.5 + 1);
        }
        // The logged start: the version search's own figures, then a rescan's.
        ConfigureProgramLog(logFile);
        TimeStart(program, count, 0, [&](HWND frame) {
            if (!WaitFor([&] { return !VersionLines(logFile).empty(); }, 300000, 50))
                return;
            DWORD_PTR answer = 0;
            SendMessageTimeoutW(frame, WM_SOFTWARE_CHANGED, 0, 0, SMTO_NORMAL, 300000, &answer);
            WaitFor([&] { return VersionLines(logFile).size() >= 2; }, 300000, 50);
        });
        ConfigureProgramLog(std::wstring());
        if (!keepLogs.empty())
            CopyFileW(logFile.c_str(), (keepLogs + L"\\bench_start_" + run.name + L".log").c_str(), FALSE);
        const std::vector<SVersionLine> lines = VersionLines(logFile);
        run.logged = lines.size() >= 2;
        if (run.logged) {
            run.startSearch = lines[0];
            run.rescanSearch = lines[1];
        }
        if (run.logged) {
            // The warm cache's read takes longer: the sampler waits for the longer job.
            const double job = (run.startSearch.cacheMilliseconds + run.startSearch.milliseconds) / 1000.0;
            searchSeconds = fresh ? job : std::max(searchSeconds, job);
        }
        for (int i = 0; i < starts; ++i) {
            if (fresh)
                ClearProgramState();
            // The floors beside each start: the registry's speed under Wine drifts a lot.
            const double rawNow = RawEnumeration(count);
            const double scanNow = scanSeconds();
            raw.seconds.push_back(rawNow);
            scan.seconds.push_back(scanNow);
            // The sampler runs on until the version search has surely ended.
            SStart timed = TimeStart(program, count, searchSeconds * 1.5 + 0.5);
            const double floorNow = TimeStart(floor, 0, 0).window;
            run.window.Add(timed.window);
            run.list.Add(timed.list);
            run.stall.Add(timed.stall);
            run.quit.Add(timed.quit);
            run.floor.Add(floorNow);
            if (timed.window >= 0 && floorNow > 0)
                run.windowRatio.Add(timed.window / floorNow);
            if (timed.list >= 0 && floorNow > 0)
                run.listRatio.Add(timed.list / (floorNow + rawNow));
            if (timed.stall >= 0)
                run.stallRatio.Add(timed.stall / scanNow);
        }
        // A quit that arrives while the program starts, its version search included.
        if (fresh)
            ClearProgramState();
        run.quitDuringStart = TimeStart(program, count, 0, nullptr, true).quit;
    }

    ClearProgramState();
    kEntries.Remove();

    Print(FormatW(L"\nbench_start: %u uninstall entries, %d starts each\n", static_cast<unsigned>(count), starts));
    Print(FormatW(L"  beside the starts: raw enumeration of the entries median %.0f ms; the registry scan median "
                  L"%.0f ms (min %.0f, max %.0f)\n",
        raw.Median() * 1000, scan.Median() * 1000, scan.Min() * 1000, scan.Max() * 1000));
    Print(L"  ratios: each start against the floors measured beside it\n");
    for (const SSeries& run : series) {
        Print(FormatW(L"\n %s cache\n", run.name));
        Print(L"  Quellbrook.exe  window visible   " + run.window.Describe() + L"\n");
        Print(L"  floor           window visible   " + run.floor.Describe() + L"  (bench_floor_window.exe)\n");
        Print(L"  Quellbrook.exe  list shows all   " + run.list.Describe() + L"\n");
        Print(L"  main thread     longest stall    " + run.stall.Describe() + L"\n");
        Print(L"  Quellbrook.exe  quit, started    " + run.quit.Describe() + L"  (Wine's own end of a process: 2 s)\n");
        if (run.quitDuringStart >= 0)
            Print(FormatW(L"  Quellbrook.exe  quit during the start %.0f ms\n", run.quitDuringStart * 1000));
        if (run.logged) {
            // It runs on its own thread once the list shows: its share of the list's time is none.
            Print(FormatW(
                L"  cache read      %u ms on its own thread after the list\n", run.startSearch.cacheMilliseconds));
            Print(FormatW(L"  version search  %u ms on its own thread after the list, %u version resources read\n",
                run.startSearch.milliseconds, run.startSearch.reads));
            Print(FormatW(L"  rescan          version search %u ms, %u version resources read (goal: none)\n",
                run.rescanSearch.milliseconds, run.rescanSearch.reads));
        } else {
            Print(L"  the logged start did not show its version searches\n");
        }
        auto ratio = [&](const wchar_t* what, const SStartFigure& figure, const wchar_t* goal) {
            if (figure.values.size() != static_cast<size_t>(starts)) {
                Print(FormatW(L"  %-34s not reached in every start\n", what));
                return;
            }
            Print(FormatW(L"  %-34s median %.2f  min %.2f  max %.2f (goal: %s)\n", what, figure.Median(),
                *std::min_element(figure.values.begin(), figure.values.end()),
                *std::max_element(figure.values.begin(), figure.values.end()), goal));
        };
        ratio(L"window / floor", run.windowRatio, L"at most 1.5");
        ratio(L"list / (floor + raw enumeration)", run.listRatio, L"at most 1.5");
        ratio(L"longest stall / registry scan", run.stallRatio, L"at most 1");
    }
    return 0;
}

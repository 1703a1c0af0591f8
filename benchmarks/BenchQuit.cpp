// bench_quit [rounds]: how long the real program takes to end after a quit
// (WM_QUIT_APP, as Exit sends it once its question is answered), idle, while
// a job is stuck in a read that never answers, and while the product cache's
// writer writes a first search's keys.
//
// It starts the program once a round for each case below (first all rounds
// of the first two, then those of the third), the welcome dialog and the
// splash off for the time of the run, and times from the quit message to the
// end of the process:
//   idle    the window has shown a while before and nothing runs
//   stuck   an uninstall entry of the current user without a version has as
//           its icon a "file" that opens at once and never gives a byte (the
//           server ends of a named pipe, as a file on a share that no longer
//           answers looks to a reader): the start-up scan's version search
//           waits in that read when the quit comes
//   writer  2,000 synthetic uninstall entries (each with a folder of two
//           executables) and an empty product cache; once the start-up job
//           has ended a note is changed, then a search against the local
//           test service, which knows every program, writes every program's
//           new key on the store's writer thread, and the quit comes as soon
//           as that writer runs. Notes are changed in the program's HTML
//           pages, which Wine cannot show, so this start is of bench_quit
//           itself as the program: the program's own application object,
//           with a probe window that changes the note as a page's
//           SaveNotes does and tells when the start-up job has ended and
//           whether the writer runs.
// It prints the medians and the slowest round, goal for "stuck" and
// "writer" at most 2 s (they used to be 10 s and more, and the writer's whole
// run), then removes what it wrote.

// The test service brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/store/ProductCacheWriter.h"
#include "res/resource.h"
#include "shell/app/QlbBrowserApp.h"
#include "shell/frame/MainFrame.h"
#include "BenchProgram.h"
#include "BenchSupport.h"
#include "SilentFile.h"
#include "TestFixtures.h"

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

const double kGiveUpSeconds = 60;
const wchar_t kEntryPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QlbBenchStuckTool";

// --- The quit while the product cache's writer runs ---
const size_t kWriterPrograms = 2000;
const wchar_t kWriterPrefix[] = L"QlbBenchQuitWriter";
const CBenchEntries kWriterEntries(kWriterPrefix);
// Set in the environment of the start that is the program.
const wchar_t kProgramSwitch[] = L"QLB_BENCH_QUIT_PROGRAM";
// The probe window of that start, message-only, and what it answers.
const wchar_t kProbeClass[] = L"QlbBenchQuitProbe";
const UINT kProbeChangeNote = WM_APP + 1; // wParam: the entry whose note changes; 1 when changed
const UINT kProbeStartJobEnded = WM_APP + 2; // 1 once the start-up job (cache read, versions) has ended
const UINT kProbeWriterRuns = WM_APP + 3; // 1 while the product cache's writer runs

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kProbeChangeNote: {
        // As a page's SaveNotes reaches the frame.
        CMainFrame* frame = GetMainFrame();
        if (frame == nullptr)
            return 0;
        frame->SaveNotes(kWriterEntries.Key(wParam), L"Licence key in the drawer");
        return 1;
    }
    case kProbeStartJobEnded:
        return GetMainFrame() != nullptr && !CExeVersionSearch::IsRunning() ? 1 : 0;
    case kProbeWriterRuns:
        return CProductCacheWriter::IsRunning() ? 1 : 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The start that is the program: its probe window on the main thread, whose
// messages the program's own loop dispatches, then the program.
int RunAsProgram()
{
    WNDCLASSEXW probeClass = {};
    probeClass.cbSize = sizeof(probeClass);
    probeClass.lpfnWndProc = ProbeProc;
    probeClass.hInstance = GetModuleHandleW(nullptr);
    probeClass.lpszClassName = kProbeClass;
    if (!RegisterClassExW(&probeClass)
        || !CreateWindowExW(0, kProbeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, probeClass.hInstance, nullptr))
        return 3;
    CQlbBrowserApp program;
    return program.Run(GetModuleHandleW(nullptr), SW_SHOWNORMAL);
}

HWND FindProbe(DWORD processId)
{
    HWND probe = nullptr;
    while ((probe = FindWindowExW(HWND_MESSAGE, probe, kProbeClass, nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(probe, &owner);
        if (owner == processId)
            return probe;
    }
    return nullptr;
}

// The probe's answer; 0 when it gives none within the time-out.
LRESULT AskProbe(HWND probe, UINT message, WPARAM wParam = 0)
{
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(probe, message, wParam, 0, SMTO_ABORTIFHUNG, 120000, &answer))
        return 0;
    return static_cast<LRESULT>(answer);
}

std::wstring WriterEntryName(size_t index) { return FormatW(L"Bench Quit Program %05u", static_cast<unsigned>(index)); }

// Every program known to the service.
std::string WriterCatalogue()
{
    std::string members = "\"messages\": [], \"products\": {";
    for (size_t i = 0; i < kWriterPrograms; ++i) {
        members += (i > 0 ? ", " : "") + JsonQuote(ToUtf8(WriterEntryName(i))) + ": {\"ProductId\": "
            + std::to_string(1000 + i) + ", \"LastVersion\": \"" + (i % 20 == 0 ? "99.0" : "1.0") + "\"}";
    }
    return members + "}";
}

// How many program keys of the writer's entries the product cache holds.
size_t CachedWriterKeys()
{
    CRegKey products;
    std::vector<std::wstring> names;
    if (products.Open(HKEY_CURRENT_USER, REG_KEY_PRODUCTS, KEY_READ) == ERROR_SUCCESS)
        products.EnumSubKeys(names);
    size_t count = 0;
    for (const std::wstring& name : names)
        count += name.compare(0, wcslen(kWriterPrefix), kWriterPrefix) == 0 ? 1 : 0;
    return count;
}

// Seconds from the quit message to the end of the process while the writer
// writes a first search's keys, after a note was changed; -1 when a step
// failed (step says which). cached: the writer's keys in the cache after the end.
double TimeQuitWhileWriting(const std::wstring& self, std::wstring& step, size_t& cached)
{
    ClearProgramState();
    RegDeleteKeyValueW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SERVERUPDATE);
    CScopedHandle process;
    DWORD processId = 0;
    SetEnvironmentVariableW(kProgramSwitch, L"1");
    const bool started = StartProgram(self, process, processId);
    SetEnvironmentVariableW(kProgramSwitch, nullptr);
    if (!started) {
        step = L"the program did not start";
        return -1;
    }
    const double start = Now();
    auto running
        = [&] { return Now() - start < kGiveUpSeconds * 5 && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT; };
    HWND window = nullptr;
    HWND probe = nullptr;
    while (running() && (window == nullptr || probe == nullptr || StatusCount(window) < kWriterPrograms)) {
        window = FindMainWindow(processId);
        probe = FindProbe(processId);
        Sleep(20);
    }
    double seconds = -1;
    step = L"the list did not show every program";
    if (window != nullptr && probe != nullptr && StatusCount(window) >= kWriterPrograms) {
        step = L"the start-up job did not end";
        while (running() && AskProbe(probe, kProbeStartJobEnded) == 0)
            Sleep(50);
        if (AskProbe(probe, kProbeStartJobEnded) != 0 && AskProbe(probe, kProbeChangeNote, 0) != 0) {
            step = L"the search did not start the cache's writer";
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(ID_SEARCH_UPDATES, 0), 0);
            while (running() && AskProbe(probe, kProbeWriterRuns) == 0)
                Sleep(5);
            if (AskProbe(probe, kProbeWriterRuns) != 0) {
                step.clear();
                const double quit = Now();
                PostMessageW(window, WM_QUIT_APP, 1, 0);
                if (WaitForSingleObject(process.Get(), static_cast<DWORD>(kGiveUpSeconds * 1000)) == WAIT_OBJECT_0)
                    seconds = Now() - quit;
                else
                    step = L"the program did not end";
            }
        }
    }
    if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT)
        TerminateProcess(process.Get(), 1);
    cached = CachedWriterKeys();
    return seconds;
}

// Seconds from the quit message to the end of the process; -1 when a step failed.
double TimeQuit(const std::wstring& program, const CSilentFile* stuck)
{
    CScopedHandle process;
    DWORD processId = 0;
    if (!StartProgram(program, process, processId))
        return -1;
    const double start = Now();
    HWND window = nullptr;
    while (!window && Now() - start < kGiveUpSeconds && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
        window = FindMainWindow(processId);
        Sleep(10);
    }
    bool ready = window != nullptr;
    if (ready && stuck != nullptr)
        ready = stuck->WaitOpened(static_cast<DWORD>(kGiveUpSeconds * 1000));
    // A moment for the reader to be in its read, or for the start-up scan to end.
    Sleep(stuck != nullptr ? 300 : 1500);
    double seconds = -1;
    if (ready && PostMessageW(window, WM_QUIT_APP, 1, 0)) {
        const double quit = Now();
        if (WaitForSingleObject(process.Get(), static_cast<DWORD>(kGiveUpSeconds * 1000)) == WAIT_OBJECT_0)
            seconds = Now() - quit;
    }
    if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT)
        TerminateProcess(process.Get(), 1);
    return seconds;
}

std::wstring Describe(const SFigure& figure)
{
    return FormatW(L"median %.0f ms, slowest %.0f ms", figure.Median() * 1000, figure.Max() * 1000);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (_wgetenv(kProgramSwitch) != nullptr)
        return RunAsProgram();
    const int rounds = argc > 1 ? _wtoi(argv[1]) : 3;
    if (rounds < 1) {
        Print(L"usage: bench_quit [rounds]   (default 3)\n");
        return 2;
    }
    const std::wstring program = TestProgramFolder() + L"\\Quellbrook.exe";
    if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) {
        Print(L"bench_quit: Quellbrook.exe must lie beside it (build/bin/x64)\n");
        return 1;
    }
    const CSettingAside welcome(SET_NOWELCOME);
    const CSettingAside splash(SET_SPLASH);
    CRegKey settings;
    settings.Create(HKEY_CURRENT_USER, REG_KEY_SETTINGS);
    settings.SetDword(SET_NOWELCOME, 1);
    settings.SetDword(SET_SPLASH, 0);
    ConfigureProgramLog(std::wstring());

    SFigure idle { L"idle", {} };
    SFigure stuck { L"stuck", {} };
    for (int round = 0; round < rounds; ++round) {
        const double idleSeconds = TimeQuit(program, nullptr);
        CSilentFile file(L"QlbBenchShare");
        double stuckSeconds = -1;
        {
            CRegKey entry;
            if (entry.Create(HKEY_CURRENT_USER, kEntryPath) == ERROR_SUCCESS) {
                entry.SetString(L"DisplayName", L"Bench Stuck Tool");
                entry.SetString(L"DisplayIcon", file.Path());
                entry.SetString(L"UninstallString", L"C:\\windows\\system32\\notepad.exe");
                entry.Close();
                stuckSeconds = TimeQuit(program, &file);
            }
            RegDeleteKeyW(HKEY_CURRENT_USER, kEntryPath);
        }
        if (idleSeconds < 0 || stuckSeconds < 0) {
            Print(L"bench_quit: a start did not show its window or did not end\n");
            return 1;
        }
        idle.seconds.push_back(idleSeconds);
        stuck.seconds.push_back(stuckSeconds);
        Print(FormatW(L"  round %d: idle %.0f ms, stuck in a read %.0f ms\n", round + 1, idleSeconds * 1000,
            stuckSeconds * 1000));
    }
    Print(L"  quit, idle:                 " + Describe(idle) + L"\n");
    Print(L"  quit, a job stuck in a read: " + Describe(stuck) + L"  (goal at most 2000 ms)\n");

    // The quit while the product cache's writer writes the first search's keys.
    Print(FormatW(
        L"\nbench_quit: writing %u uninstall entries and their folders ...\n", static_cast<unsigned>(kWriterPrograms)));
    SetTestServiceEnvironment();
    const CSettingAside server(SET_SERVER);
    const CSettingAside serverSecure(SET_SERVERSEC);
    const CSettingAside ssl(SET_SSL);
    const CSettingAside lastUpdate(SET_SERVERUPDATE);
    CTempFolder folders;
    kWriterEntries.Remove();
    CTestServer service;
    STestServerOptions options;
    options.m_keepAlive = true;
    if (!kWriterEntries.Write(kWriterPrograms, folders.Path(), TestProgramFolder() + L"\\fixtures\\bench",
            [](size_t i, CRegKey& key) {
                key.SetString(L"DisplayName", WriterEntryName(i));
                key.SetString(L"DisplayVersion", L"1.0");
            })
        || !service.Start(options) || !service.SetCatalogue(WriterCatalogue())) {
        kWriterEntries.Remove();
        Print(L"bench_quit: cannot write the entries (are the fixtures built?) or start the test service\n");
        return 1;
    }
    const std::wstring url = FromUtf8(service.Url());
    settings.SetString(SET_SERVER, url);
    settings.SetString(SET_SERVERSEC, url);
    settings.SetDword(SET_SSL, 0);
    SFigure writer { L"writer", {} };
    const std::wstring self = TestProgramFolder() + L"\\bench_quit.exe";
    for (int round = 0; round < rounds; ++round) {
        std::wstring failed;
        size_t cached = 0;
        const double seconds = TimeQuitWhileWriting(self, failed, cached);
        if (seconds < 0) {
            Print(L"bench_quit: " + failed + L"\n");
            break;
        }
        writer.seconds.push_back(seconds);
        Print(FormatW(L"  round %d: %.0f ms; the cache held %u of the %u new keys after it\n", round + 1,
            seconds * 1000, static_cast<unsigned>(cached), static_cast<unsigned>(kWriterPrograms)));
    }
    ClearProgramState();
    kWriterEntries.Remove();
    if (writer.seconds.size() != static_cast<size_t>(rounds))
        return 1;
    Print(FormatW(L"  quit with the cache writer running and a note changed: %.0f ms  (slowest %.0f ms; goal at most "
                  L"2000)\n",
        writer.Median() * 1000, writer.Max() * 1000));
    return 0;
}

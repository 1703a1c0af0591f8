// bench_quit [rounds]: how long the real program takes to end after a quit
// (WM_QUIT_APP, as Exit sends it once its question is answered), idle and
// while a job is stuck in a read that never answers.
//
// Each round starts Quellbrook.exe twice, the welcome dialog and the splash
// off for the time of the run, and times from the quit message to the end
// of the process:
//   idle   the window has shown a while before and nothing runs
//   stuck  an uninstall entry of the current user without a version has as
//          its icon a "file" that opens at once and never gives a byte (the
//          server ends of a named pipe, as a file on a share that no longer
//          answers looks to a reader): the start-up scan's version search
//          waits in that read when the quit comes
// It prints the medians and the slowest round, goal for "stuck" at most 2 s
// (it used to be 10 s and more), then removes what it wrote.
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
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
    return 0;
}

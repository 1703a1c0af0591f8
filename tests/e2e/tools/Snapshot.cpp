// Starts a program, waits until its main window is up and has settled, saves a
// screenshot of the desktop and ends the program again. scripts/run uses it
// where there is no display to show the program on.
//
//   E2eSnapshot <program.exe> <screenshot.png> <main window class>
//
// Exit code 0 when the screenshot was saved and the program ended by itself
// when told to quit; 1 for wrong arguments, 2 when the program did not start or
// showed no main window, 3 when the screenshot failed, 4 when the program had
// to be ended by force.
#include "AppProcess.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"

#include <cstdio>
#include <string>

namespace {

// Long enough for a first start in a fresh prefix; the program's first scan
// and search may change the window for a while after it appears.
const DWORD kStartTimeoutMs = 120000;
const DWORD kSettleStepMs = 500;
const DWORD kSettledForMs = 3000;
const DWORD kSettleTimeoutMs = 30000;
const DWORD kCloseTimeoutMs = 30000;

void Say(const std::wstring& text)
{
    fputs((ToUtf8(text) + "\n").c_str(), stdout);
    fflush(stdout);
}

// Everything visible of the program, to tell when its windows stop changing.
std::wstring VisibleState(DWORD processId)
{
    std::wstring state;
    for (HWND top : e2e::TopWindows(processId)) {
        if (IsWindowVisible(top))
            state += e2e::Tree(top);
    }
    return state;
}

void WaitUntilSettled(DWORD processId)
{
    std::wstring last = VisibleState(processId);
    DWORD unchangedSince = GetTickCount();
    const DWORD start = unchangedSince;
    while (GetTickCount() - start < kSettleTimeoutMs && GetTickCount() - unchangedSince < kSettledForMs) {
        Sleep(kSettleStepMs);
        std::wstring now = VisibleState(processId);
        if (now != last) {
            last.swap(now);
            unchangedSince = GetTickCount();
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        Say(L"usage: E2eSnapshot <program.exe> <screenshot.png> <main window class>");
        return 1;
    }
    e2e::CAppProcess program;
    if (!program.Launch(argv[1])) {
        Say(program.Error());
        return 2;
    }
    HWND frame = e2e::WaitTop(program.Id(), argv[3], kStartTimeoutMs);
    if (frame == nullptr || !WaitFor([&] { return IsWindowVisible(frame) != FALSE; }, kStartTimeoutMs, 100)) {
        Say(FormatW(L"%s showed no window of the class %s", argv[1], argv[3]));
        return 2;
    }
    WaitUntilSettled(program.Id());
    const bool saved = e2e::Screenshot(nullptr, argv[2]);
    if (!saved)
        Say(FormatW(L"the screenshot %s could not be saved", argv[2]));

    // Closing the window would only ask whether to keep the program in the
    // tray: it is told to quit, without the question.
    PostMessageW(frame, WM_QUIT_APP, 1, 0);
    DWORD exitCode = 0;
    if (!program.WaitExit(kCloseTimeoutMs, exitCode)) {
        Say(L"the program did not end when told to quit; it was ended by force");
        program.Terminate();
        return 4;
    }
    Say(FormatW(L"the program ended with exit code %lu", exitCode));
    return saved ? 0 : 3;
}

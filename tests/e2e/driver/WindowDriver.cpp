/*
 * Finds and drives another process's windows from outside, through enumeration callbacks and
 * messages that cross processes. ForEachTop and ForEachChild wrap EnumWindows and EnumChildWindows
 * around a std::function whose false return stops the walk, and the searches build on them. The
 * Wait and Find variants repeat a search through WaitFor every 50 ms until it succeeds or the
 * time-out passes. Dialogs are recognised by the kDialogIdProperty integer that the driven program
 * stores on them, and message boxes by being dialog-class windows without it. Texts are read with
 * time-limited sends, so a hung window cannot block the test, while commands and clicks are
 * posted.
 */
#include "WindowDriver.h"

#include "TestFixtures.h"
#include "foundation/StrFormat.h"

#include <prsht.h>

#include <functional>

namespace e2e {

// Must equal the property name the driven program sets on its dialogs; TestWindow.cpp uses the
// same string.
const wchar_t kDialogIdProperty[] = L"QbDlgId";

namespace {

    // Limit for each of the two sends in Text, so reading one text can take up to twice this.
    const UINT kTextTimeoutMs = 5000;

    // Carries the visitor through the LPARAM of the enumeration calls, which accept only a plain
    // function pointer.
    struct SEnumState {
        std::function<bool(HWND)> m_visit; // false stops the walk
    };

    BOOL CALLBACK EnumVisit(HWND window, LPARAM param)
    {
        // Turns the visitor's bool into the BOOL that continues (TRUE) or ends (FALSE) the
        // enumeration.
        return reinterpret_cast<SEnumState*>(param)->m_visit(window) ? TRUE : FALSE;
    }

    void ForEachTop(const std::function<bool(HWND)>& visit)
    {
        // The state lives on this frame: EnumWindows makes all its callbacks before it returns, so
        // the pointer it passes on stays valid for each of them.
        SEnumState state { visit };
        EnumWindows(EnumVisit, reinterpret_cast<LPARAM>(&state));
    }

    // Every descendant, depth first (EnumChildWindows walks the whole subtree).
    void ForEachChild(HWND parent, const std::function<bool(HWND)>& visit)
    {
        SEnumState state { visit };
        EnumChildWindows(parent, EnumVisit, reinterpret_cast<LPARAM>(&state));
    }

    DWORD OwnerProcess(HWND window)
    {
        DWORD processId = 0;
        // Only the process id is kept; the thread id that the call returns is dropped.
        GetWindowThreadProcessId(window, &processId);
        return processId;
    }

    int DialogIdOf(HWND window)
    {
        // The property's handle value holds the id itself; GetPropW gives null for a window
        // without the property, so 0 means no program dialog.
        return static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(window, kDialogIdProperty)));
    }

    bool IsMessageBox(HWND window)
    {
        // #32770 is the system dialog class, which message boxes share with ordinary dialogs, so
        // the check also demands no program dialog id and a control with the message box text id.
        return ClassOf(window) == L"#32770" && IsWindowVisible(window) && DialogIdOf(window) == 0
            && GetDlgItem(window, kMessageBoxTextId) != nullptr;
    }

    void AppendTree(HWND window, int depth, std::wstring& out)
    {
        RECT rect = {};
        GetWindowRect(window, &rect);
        out += std::wstring(static_cast<size_t>(depth) * 2, L' ');
        out += FormatW(L"%s id=%d \"%s\" %s %s (%ld,%ld,%ld,%ld)\n", ClassOf(window).c_str(), GetDlgCtrlID(window),
            Text(window).c_str(), IsWindowVisible(window) ? L"visible" : L"hidden",
            IsWindowEnabled(window) ? L"enabled" : L"disabled", rect.left, rect.top, rect.right, rect.bottom);
        // Walks through GW_CHILD and GW_HWNDNEXT instead of EnumChildWindows, so each child's line
        // follows its parent one level deeper; a grandchild at depth 2 gets four spaces.
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            AppendTree(child, depth + 1, out);
    }

} // namespace

std::vector<HWND> TopWindows(DWORD processId, const wchar_t* className)
{
    std::vector<HWND> found;
    ForEachTop([&](HWND window) {
        // A null className keeps every window of the process; otherwise the class must equal it
        // exactly, since std::wstring compares with case.
        if (OwnerProcess(window) == processId && (className == nullptr || ClassOf(window) == className))
            found.push_back(window);
        // Never stops early: every window of the process is collected, in the order EnumWindows
        // gives.
        return true;
    });
    return found;
}

HWND WaitTop(DWORD processId, const wchar_t* className, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitFor(
        [&] {
            const std::vector<HWND> windows = TopWindows(processId, className);
            // found keeps the last poll's result, so it is null after a time-out.
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeoutMs, 50);
    return found;
}

HWND FindChild(HWND parent, const wchar_t* className, int controlId)
{
    HWND found = nullptr;
    ForEachChild(parent, [&](HWND child) {
        if ((className == nullptr || ClassOf(child) == className)
            && (controlId == -1 || GetDlgCtrlID(child) == controlId)) {
            // The first match in EnumChildWindows' depth-first order wins; false ends the walk
            // there.
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

HWND VisibleChild(HWND parent, int controlId)
{
    HWND found = nullptr;
    ForEachChild(parent, [&](HWND child) {
        if (GetDlgCtrlID(child) == controlId && IsWindowVisible(child)) {
            found = child;
            return false;
        }
        return true;
    });
    return found;
}

RECT ScreenRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, ARRAYSIZE(name));
    // A failed call returns 0, which gives an empty string.
    return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring Text(HWND window)
{
    DWORD_PTR length = 0;
    // SMTO_ABORTIFHUNG returns at once when the owning thread does not answer; either failed send
    // gives an empty text.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTextTimeoutMs, &length))
        return std::wstring();
    // One extra character for the terminating null that WM_GETTEXT writes.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]), SMTO_ABORTIFHUNG,
            kTextTimeoutMs, &copied))
        return std::wstring();
    // Trims to the characters copied, or drops the terminator slot if the count is not below the
    // buffer size; length 5 makes a buffer of 6, and copied 5 leaves 5 characters.
    text.resize(copied < text.size() ? static_cast<size_t>(copied) : text.size() - 1);
    return text;
}

std::wstring Tree(HWND root)
{
    std::wstring out;
    // A destroyed root gives an empty string rather than a line of empty values.
    if (IsWindow(root))
        AppendTree(root, 0, out);
    return out;
}

// Posted, not sent: the call returns before the command runs, so a command that opens a modal
// dialog does not hold up the test.
bool Cmd(HWND window, UINT commandId) { return PostMessageW(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0) != FALSE; }

HWND FindDialog(DWORD processId, int dialogId, DWORD timeoutMs)
{
    HWND found = nullptr;
    // Returns false once matched so that it also ends a ForEachChild walk; the result is ignored
    // when it is called for a top window.
    auto match = [&](HWND window) {
        if (DialogIdOf(window) != dialogId)
            return true;
        found = window;
        return false;
    };
    WaitFor(
        [&] {
            // Each top window is checked itself first and then its descendants, so a property page
            // inside a sheet is found as well as a top-level dialog.
            for (HWND top : TopWindows(processId)) {
                match(top);
                if (found == nullptr)
                    ForEachChild(top, match);
                if (found != nullptr)
                    return true;
            }
            return false;
        },
        timeoutMs, 50);
    return found;
}

HWND FindMessageBox(DWORD processId, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitFor(
        [&] {
            // Only dialog-class top windows are looked at; the first that passes IsMessageBox is
            // returned.
            for (HWND top : TopWindows(processId, L"#32770")) {
                if (IsMessageBox(top)) {
                    found = top;
                    return true;
                }
            }
            return false;
        },
        timeoutMs, 50);
    return found;
}

bool Click(HWND dialog, int controlId)
{
    HWND control = GetDlgItem(dialog, controlId);
    // False when the dialog has no such control or the post fails; true only means the click was
    // queued.
    return control != nullptr && PostMessageW(control, BM_CLICK, 0, 0) != FALSE;
}

bool PressSheetButton(HWND sheet, int button)
{
    // Posted like the rest, so a button that closes the sheet does not block here.
    return PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0) != FALSE;
}

bool WaitGone(HWND window, DWORD timeoutMs)
{
    // True as soon as IsWindow fails for the handle; false when the time runs out first.
    return WaitFor([&] { return !IsWindow(window); }, timeoutMs, 50);
}

} // namespace e2e

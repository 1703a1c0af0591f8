/*
 * Keeps the main thread's lists of modeless dialogs and accelerator windows and runs the message
 * loop that consults them. Run takes each message with GetMessageW and hands it to PreTranslate.
 * PreTranslate offers input messages to kit windows' PreTranslateMessage, then gives any message
 * to the dialogs, then to the accelerator tables. Run dispatches the message only when none of
 * them used it. While the queue is empty Run calls the idle function, and StartsIdle decides which
 * handled messages open idle time again. IsPostedWaiting is a separate look into the queue, for
 * long work done outside the loop.
 */
#include "kit/app/MessageLoop.h"

#include "kit/window/Wnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kit {

namespace {

    // Main thread only.
    std::vector<HWND> g_modelessDialogs;
    // At most one entry per window; SetAccelerators keeps it so.
    std::vector<std::pair<HWND, HACCEL>> g_accelerators;

    // IsChild is true for any descendant, so a control nested several levels down still counts as
    // held by its dialog or frame.
    bool Holds(HWND outer, HWND window) { return window == outer || ::IsChild(outer, window); }

    bool IsInput(UINT message)
    {
        return (message >= WM_KEYFIRST && message <= WM_KEYLAST)
            || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)
            || (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
    }

    // lastPoint is shared by client and non-client moves. Two WM_MOUSEMOVEs at the same screen
    // point (10, 20) restart idle only the first time.
    bool StartsIdle(const MSG& msg)
    {
        static POINT lastPoint = { -1, -1 };
        if (msg.message == WM_PAINT || msg.message == 0x0118) // 0x0118: the caret's system timer
            return false;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
            if (msg.pt.x == lastPoint.x && msg.pt.y == lastPoint.y)
                return false;
            lastPoint = msg.pt;
        }
        return true;
    }

} // namespace

void MessageLoop::AddModelessDialog(HWND dialog)
{
    // Duplicates are ignored, so each dialog is offered a message once.
    if (std::find(g_modelessDialogs.begin(), g_modelessDialogs.end(), dialog) == g_modelessDialogs.end())
        g_modelessDialogs.push_back(dialog);
}

void MessageLoop::RemoveModelessDialog(HWND dialog)
{
    g_modelessDialogs.erase(
        std::remove(g_modelessDialogs.begin(), g_modelessDialogs.end(), dialog), g_modelessDialogs.end());
}

void MessageLoop::SetAccelerators(HWND window, HACCEL table)
{
    // The window's old entry is dropped first, so a new table replaces the old one and a null
    // table leaves none.
    g_accelerators.erase(std::remove_if(g_accelerators.begin(), g_accelerators.end(),
                             [window](const std::pair<HWND, HACCEL>& entry) { return entry.first == window; }),
        g_accelerators.end());
    if (table != nullptr)
        g_accelerators.emplace_back(window, table);
}

bool MessageLoop::PreTranslate(MSG& msg)
{
    if (msg.hwnd == nullptr)
        return false;
    if (IsInput(msg.message)) {
        for (HWND window = msg.hwnd; window != nullptr;) {
            if (Wnd* object = Wnd::FromHandle(window)) {
                if (object->PreTranslateMessage(msg))
                    return true;
            }
            // The walk stops at the first window without WS_CHILD, such as a top-level window or
            // an owned popup, so the owner of a popup never sees that popup's input.
            if (!(::GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD))
                break;
            window = ::GetParent(window);
        }
    }
    // Copies: a handler may register or remove entries.
    const std::vector<HWND> dialogs = g_modelessDialogs;
    // IsWindow skips a dialog that was destroyed but is still registered.
    for (HWND dialog : dialogs) {
        if (::IsWindow(dialog) && Holds(dialog, msg.hwnd) && ::IsDialogMessageW(dialog, &msg))
            return true;
    }
    const std::vector<std::pair<HWND, HACCEL>> tables = g_accelerators;
    for (const auto& entry : tables) {
        if (::IsWindow(entry.first) && Holds(entry.first, msg.hwnd)
            && ::TranslateAcceleratorW(entry.first, entry.second, &msg))
            return true;
    }
    return false;
}

int MessageLoop::Run(const std::function<bool(long count)>& idle)
{
    MSG msg = {};
    bool idleTime = true;
    long count = 0;
    for (;;) {
        // The peek only looks and leaves messages queued. idle is called with 0, 1, 2 … while the
        // queue stays empty, until it returns false. A null idle ends idle time at once.
        while (idleTime && !::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!idle || !idle(count++))
                idleTime = false;
        }
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW returns 0 only for WM_QUIT, whose wParam is the exit code.
        if (got == 0)
            return static_cast<int>(msg.wParam);
        if (got == -1)
            return -1;
        if (!PreTranslate(msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        // This is checked after dispatch, and count goes back to 0 so the idle function sees a
        // fresh run.
        if (StartsIdle(msg)) {
            idleTime = true;
            count = 0;
        }
    }
}

bool MessageLoop::IsPostedWaiting(HWND window, UINT message, MSG& found)
{
    // GetQueueStatus runs nothing; PeekMessageW runs every sent message
    // that waits, whatever its filter (under Wine too).
    const DWORD status = HIWORD(::GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE));
    if (!(status & QS_POSTMESSAGE) || (status & QS_SENDMESSAGE))
        return false;
    // PM_QS_POSTMESSAGE together with the window and message filter picks out the first matching
    // posted message, and PM_NOREMOVE leaves it queued.
    return ::PeekMessageW(&found, window, message, message, PM_NOREMOVE | PM_QS_POSTMESSAGE) != FALSE;
}

} // namespace kit

#include "kit/window/InputWindow.h"

namespace kit {

namespace {

    struct SInputSearch {
        HWND owner;
        HWND found;
    };

    bool IsOwnedBy(HWND window, HWND owner)
    {
        for (HWND up = ::GetWindow(window, GW_OWNER); up != nullptr; up = ::GetWindow(up, GW_OWNER)) {
            if (up == owner)
                return true;
        }
        return false;
    }

    // Tooltips, key tips and other tool windows take no input of their own.
    bool TakesInput(HWND window)
    {
        const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
        return ::IsWindowVisible(window) && ::IsWindowEnabled(window)
            && (exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)) == 0;
    }

    // Top-level windows come in z-order, the topmost first.
    BOOL CALLBACK FindInputWindow(HWND window, LPARAM lParam)
    {
        auto& search = *reinterpret_cast<SInputSearch*>(lParam);
        if (TakesInput(window) && IsOwnedBy(window, search.owner)) {
            search.found = window;
            return FALSE;
        }
        return TRUE;
    }

} // namespace

HWND InputWindowOf(HWND window)
{
    if (window == nullptr || ::IsWindowEnabled(window))
        return window;
    // The system's own record of the last active pop-up is not asked: once
    // the owner was activated, it names the owner.
    SInputSearch search { window, nullptr };
    ::EnumWindows(FindInputWindow, reinterpret_cast<LPARAM>(&search));
    return search.found != nullptr ? search.found : window;
}

bool BringInputWindowForward(HWND window)
{
    if (window == nullptr || !::IsWindowVisible(window))
        return false;
    return ::SetForegroundWindow(InputWindowOf(window)) != FALSE;
}

} // namespace kit

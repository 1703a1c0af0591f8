#include "UserInput.h"

#include <algorithm>
#include <vector>

namespace e2e {

namespace {

    // How long the pointer may take to reach where it was sent.
    const DWORD kPointerWaitMs = 5000;
    const int kPointerStillPolls = 5;

    bool Send(std::vector<INPUT>& inputs)
    {
        return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) == inputs.size();
    }

    // A mouse event at a point of the primary screen.
    INPUT MouseAt(POINT screen, DWORD buttonFlags)
    {
        const int width = std::max(2, GetSystemMetrics(SM_CXSCREEN));
        const int height = std::max(2, GetSystemMetrics(SM_CYSCREEN));
        INPUT input = {};
        input.type = INPUT_MOUSE;
        input.mi.dx = MulDiv(screen.x, 65535, width - 1);
        input.mi.dy = MulDiv(screen.y, 65535, height - 1);
        input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlags;
        return input;
    }

    // True once the cursor has stood at the point for a few polls in a row.
    bool CursorSettlesAt(POINT point)
    {
        const DWORD start = GetTickCount();
        int still = 0;
        while (still < kPointerStillPolls) {
            POINT now = {};
            GetCursorPos(&now);
            still = now.x == point.x && now.y == point.y ? still + 1 : 0;
            if (GetTickCount() - start > kPointerWaitMs)
                return false;
            Sleep(20);
        }
        return true;
    }

    INPUT Key(WORD key, bool up)
    {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        return input;
    }

} // namespace

bool ClickAt(POINT screen, bool right)
{
    // The window under the pointer learns of the move before the press; and
    // the press carries the point too: under Wine the pointer that the window
    // system still reports from before a move may set the cursor back for a
    // moment, and a press without a point of its own would land there.
    std::vector<INPUT> move { MouseAt(screen, 0) };
    if (!Send(move) || !CursorSettlesAt(screen))
        return false;
    std::vector<INPUT> press { MouseAt(screen, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN),
        MouseAt(screen, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) };
    return Send(press);
}

bool MovePointerTo(POINT screen)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::vector<INPUT> move { MouseAt(screen, 0) };
        if (Send(move) && CursorSettlesAt(screen))
            return true;
    }
    return false;
}

bool ClickOn(HWND window)
{
    RECT rect = {};
    if (!GetWindowRect(window, &rect))
        return false;
    return ClickAt(POINT { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 });
}

bool PressKeys(std::initializer_list<WORD> keys) { return PressKeys(std::vector<WORD>(keys)); }

bool PressKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys)
        inputs.push_back(Key(key, false));
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        inputs.push_back(Key(*key, true));
    return Send(inputs);
}

SInputState InputState(DWORD thread)
{
    SInputState state;
    state.foreground = GetForegroundWindow();
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    if (GetGUIThreadInfo(thread, &info)) {
        state.active = info.hwndActive;
        state.focus = info.hwndFocus;
    }
    return state;
}

} // namespace e2e

// Which window takes a top-level window's input: the window itself while it
// is enabled, else the topmost shown and enabled window it owns.
#include "kit/window/InputWindow.h"

#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plain top-level windows of the system's static class, destroyed at the end.
class CWindows {
public:
    ~CWindows()
    {
        for (auto window = m_windows.rbegin(); window != m_windows.rend(); ++window)
            DestroyWindow(*window);
    }
    HWND Make(HWND owner, DWORD style, DWORD exStyle = 0)
    {
        HWND window = CreateWindowExW(exStyle, L"STATIC", L"", WS_POPUP | WS_CAPTION | style, 100, 100, 200, 150, owner,
            nullptr, nullptr, nullptr);
        m_windows.push_back(window);
        return window;
    }

private:
    std::vector<HWND> m_windows;
};

} // namespace

TEST(InputWindowTest, ADisabledWindowHandsItsInputToTheTopmostShownEnabledWindowItOwns)
{
    const struct {
        const char* name;
        bool ownerEnabled;
        bool dialog; // a shown dialog owned by the owner
        bool box; // a shown box owned by the dialog, which it disables
        bool hiddenOnly; // only a hidden owned window
        bool toolOnTop; // a shown tool window (a tooltip) owned by the owner, above all
        int expected; // 0 owner, 1 dialog, 2 box
    } rows[] = {
        { "an enabled window takes its own input", true, true, false, false, false, 0 },
        { "a disabled window: its dialog", false, true, false, false, false, 1 },
        { "a box over the dialog", false, true, true, false, false, 2 },
        { "only a hidden window: the owner itself", false, false, false, true, false, 0 },
        { "a tool window is passed over", false, true, false, false, true, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWindows windows;
        HWND owner = windows.Make(nullptr, WS_VISIBLE);
        HWND dialog = row.dialog ? windows.Make(owner, WS_VISIBLE) : nullptr;
        HWND box = row.box ? windows.Make(dialog, WS_VISIBLE) : nullptr;
        if (row.box)
            EnableWindow(dialog, FALSE);
        if (row.hiddenOnly)
            windows.Make(owner, 0);
        if (row.toolOnTop)
            windows.Make(owner, WS_VISIBLE, WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
        EnableWindow(owner, row.ownerEnabled ? TRUE : FALSE);
        const HWND expected[] = { owner, dialog, box };
        EXPECT_EQ(expected[row.expected], kit::InputWindowOf(owner));
    }
}

TEST(InputWindowTest, OnlyAShownWindowIsBroughtForward)
{
    CWindows windows;
    HWND hidden = windows.Make(nullptr, 0);
    EXPECT_FALSE(kit::BringInputWindowForward(hidden));
    EXPECT_NE(hidden, GetForegroundWindow());
    EXPECT_FALSE(kit::BringInputWindowForward(nullptr));

    HWND owner = windows.Make(nullptr, WS_VISIBLE);
    HWND dialog = windows.Make(owner, WS_VISIBLE);
    EnableWindow(owner, FALSE);
    EXPECT_TRUE(kit::BringInputWindowForward(owner));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }));
}

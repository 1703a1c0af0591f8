// A pop-up menu tracked for an owner: which corner stands at its point, what
// a choice sends, and where the foreground goes when the menu is left
// without one (the owner may be a hidden window, as the tray's is).
#include "TestFrame.h"

#include "kit/controls/Menu.h"

#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const UINT kFirstItem = 41001;
const UINT kSecondItem = 41002;

// What the timer does while the menu's own loop runs: it finds the shown
// menu, notes its rectangle and types the keys at it.
struct SMenuDriver {
    std::vector<WORD> keys;
    RECT shown {};
    bool found = false;
};
SMenuDriver* g_driver = nullptr;

void CALLBACK DriveMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (g_driver == nullptr || menu == nullptr || !IsWindowVisible(menu))
        return;
    KillTimer(nullptr, timer);
    g_driver->found = GetWindowRect(menu, &g_driver->shown) != FALSE;
    // The menu's loop reads the keys of its thread's queue, whichever window they name.
    for (WORD key : g_driver->keys) {
        PostMessageW(menu, WM_KEYDOWN, key, 0);
        PostMessageW(menu, WM_KEYUP, key, 0xC0000000);
    }
}

} // namespace

TEST(MenuTest, APopupOpensAtItsCornerSendsTheChoiceAndGivesTheForegroundBackWithoutOne)
{
    TestFrame active;
    TestFrame owner;
    ASSERT_TRUE(active.Create(300, 200));
    ASSERT_TRUE(owner.Create(200, 100));
    ShowWindow(owner.Hwnd(), SW_HIDE);
    kit::ScopedMenu popup(CreatePopupMenu());
    AppendMenuW(popup.Get(), MF_STRING, kFirstItem, L"First");
    AppendMenuW(popup.Get(), MF_STRING, kSecondItem, L"Second");
    const POINT point { GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2 };

    const struct {
        const char* name;
        kit::Menu::Anchor anchor;
        std::vector<WORD> keys;
        std::vector<UINT> commands; // what the owner gets
        HWND foreground; // afterwards
    } rows[] = {
        { "left with Escape", kit::Menu::Anchor::TopLeft, { VK_ESCAPE }, {}, active.Hwnd() },
        { "the first item chosen", kit::Menu::Anchor::BottomRight, { VK_DOWN, VK_RETURN }, { kFirstItem },
            owner.Hwnd() },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(SetForegroundWindow(active.Hwnd()));
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == active.Hwnd(); }));
        owner.commands.clear();
        SMenuDriver driver;
        driver.keys = row.keys;
        g_driver = &driver;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveMenu);
        kit::Menu::TrackPopup(popup.Get(), owner.Hwnd(), point, 0, nullptr, row.anchor);
        KillTimer(nullptr, timer);
        g_driver = nullptr;
        Pump();

        ASSERT_TRUE(driver.found);
        if (row.anchor == kit::Menu::Anchor::TopLeft) {
            EXPECT_EQ(point.x, driver.shown.left);
            EXPECT_EQ(point.y, driver.shown.top);
        } else {
            EXPECT_EQ(point.x, driver.shown.right);
            EXPECT_EQ(point.y, driver.shown.bottom);
        }
        EXPECT_EQ(row.commands, owner.commands);
        EXPECT_EQ(row.foreground, GetForegroundWindow());
    }
}

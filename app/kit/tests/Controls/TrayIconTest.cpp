// The tray icon through the Shell_NotifyIconW hook: add, tooltip, balloon,
// hide, animation, the taskbar coming back, and the default click handling.
#include "TestFrame.h"

#include "kit/app/Hooks.h"
#include "kit/controls/TrayIcon.h"

#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::TrayIcon;

namespace {

// The data is held by value, so each entry shows the structure as it was at that call.
struct Call {
    DWORD message;
    NOTIFYICONDATAW data;
};

class TrayIconTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The hook records every call and fails NIM_ADD only while m_refuseAdd is set.
        m_previous = kit::Hooks::SetNotifyIcon([this](DWORD message, NOTIFYICONDATAW& data) {
            m_calls.push_back(Call { message, data });
            return m_refuseAdd && message == NIM_ADD ? FALSE : TRUE;
        });
        ASSERT_TRUE(m_frame.Create(300, 200));
        ASSERT_TRUE(m_tray.Create(m_frame.Hwnd()));
        m_icon = SolidIcon(16, RGB(0, 0, 200));
        for (COLORREF colour : { RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0) })
            m_frames.push_back(SolidIcon(16, colour));
    }
    void TearDown() override
    {
        // Hiding first means the delete call reaches this fixture's hook before the previous hook
        // is put back.
        m_tray.Show(false);
        kit::Hooks::SetNotifyIcon(m_previous);
        DestroyIcon(m_icon);
        for (HICON frame : m_frames)
            DestroyIcon(frame);
    }

    // The icons of the NIM_MODIFY calls from `from` on.
    std::vector<HICON> ModifiedIcons(size_t from) const
    {
        std::vector<HICON> icons;
        for (size_t i = from; i < m_calls.size(); ++i) {
            if (m_calls[i].message == NIM_MODIFY && (m_calls[i].data.uFlags & NIF_ICON))
                icons.push_back(m_calls[i].data.hIcon);
        }
        return icons;
    }

    kit::Hooks::NotifyIconFunction m_previous;
    std::vector<Call> m_calls;
    bool m_refuseAdd = false; // the shell has no notification area yet
    TestFrame m_frame;
    TrayIcon m_tray;
    HICON m_icon = nullptr;
    std::vector<HICON> m_frames;
};

TEST_F(TrayIconTest, AddsWithTooltipShowsBalloonsAndHides)
{
    m_tray.SetIcon(m_icon);
    // With 200 characters, szTip's 128 slots keep 127 of them: 100 'a' plus 27 'b', then the
    // terminator.
    m_tray.SetTooltip(std::wstring(100, L'a') + std::wstring(100, L'b'));
    EXPECT_TRUE(m_calls.empty()); // nothing is shown yet
    // A balloon needs a shown icon, so this fails and makes no call.
    EXPECT_FALSE(m_tray.ShowBalloon(L"text", L"title", NIIF_INFO));

    ASSERT_TRUE(m_tray.Show(true));
    ASSERT_GE(m_calls.size(), 1u);
    const NOTIFYICONDATAW& added = m_calls[0].data;
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_calls[0].message);
    // NIF_INFO is absent from the add, because balloons go out only in separate modify calls.
    EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), added.uFlags);
    EXPECT_EQ(TrayIcon::kCallbackMessage, added.uCallbackMessage);
    EXPECT_EQ(0x273Du, added.uCallbackMessage);
    EXPECT_EQ(m_tray.Hwnd(), added.hWnd);
    EXPECT_EQ(m_icon, added.hIcon);
    EXPECT_EQ(std::wstring(100, L'a') + std::wstring(27, L'b'), added.szTip);

    m_calls.clear();
    m_tray.SetTooltip(L"Quellbrook\n5 Programs installed\nNo Update available");
    // Once the icon is shown, each tooltip change is one NIM_MODIFY carrying NIF_TIP alone.
    ASSERT_EQ(1u, m_calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), m_calls[0].message);
    EXPECT_EQ(static_cast<UINT>(NIF_TIP), m_calls[0].data.uFlags);
    EXPECT_STREQ(L"Quellbrook\n5 Programs installed\nNo Update available", m_calls[0].data.szTip);

    m_calls.clear();
    ASSERT_TRUE(m_tray.ShowBalloon(L"New version successfully installed.", L"Quellbrook", NIIF_INFO));
    ASSERT_EQ(1u, m_calls.size());
    const NOTIFYICONDATAW& balloon = m_calls[0].data;
    // Only the NIF_INFO bit is checked, so other flags may be set alongside it.
    EXPECT_EQ(static_cast<UINT>(NIF_INFO), balloon.uFlags & NIF_INFO);
    EXPECT_STREQ(L"New version successfully installed.", balloon.szInfo);
    EXPECT_STREQ(L"Quellbrook", balloon.szInfoTitle);
    EXPECT_EQ(static_cast<DWORD>(NIIF_INFO), balloon.dwInfoFlags);
    EXPECT_EQ(10000u, balloon.uTimeout);

    m_calls.clear();
    m_tray.Show(false);
    ASSERT_EQ(1u, m_calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_DELETE), m_calls[0].message);
    EXPECT_FALSE(m_tray.IsShown());
}

TEST_F(TrayIconTest, ComesBackWhenTheTaskbarIsCreatedAgain)
{
    // The shell broadcasts this registered message when the taskbar is created again, and the test
    // sends it directly.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    m_tray.SetIcon(m_icon);
    SendMessageW(m_tray.Hwnd(), taskbarCreated, 0, 0);
    EXPECT_TRUE(m_calls.empty()); // a hidden icon stays hidden

    m_tray.Show(true);
    m_tray.SetTooltip(L"tip");
    m_calls.clear();
    SendMessageW(m_tray.Hwnd(), taskbarCreated, 0, 0);
    // The icon is added again with the stored tooltip and icon.
    ASSERT_FALSE(m_calls.empty());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_calls[0].message);
    EXPECT_STREQ(L"tip", m_calls[0].data.szTip);
    EXPECT_EQ(m_icon, m_calls[0].data.hIcon);

    // Started before the taskbar: the refused icon comes once it is there.
    m_tray.Show(false);
    // The refused add leaves the icon not shown, but the wish to show it is kept, so the next
    // TaskbarCreated adds it.
    m_refuseAdd = true;
    EXPECT_FALSE(m_tray.Show(true));
    EXPECT_FALSE(m_tray.IsShown());
    m_refuseAdd = false;
    m_calls.clear();
    SendMessageW(m_tray.Hwnd(), taskbarCreated, 0, 0);
    ASSERT_FALSE(m_calls.empty());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), m_calls[0].message);
    EXPECT_TRUE(m_tray.IsShown());
}

TEST_F(TrayIconTest, AnimatesOnATimerAndEndsOnTheIcon)
{
    m_tray.SetIcon(m_icon);
    m_tray.Show(true);
    m_tray.SetAnimationIcons(m_frames);
    size_t from = m_calls.size();
    m_tray.StartAnimation(10);
    // Frames come from a timer, so the test waits up to 5000 for five icon changes.
    ASSERT_TRUE(WaitFor([&] { return ModifiedIcons(from).size() >= 5; }, 5000));
    std::vector<HICON> icons = ModifiedIcons(from);
    // The frames cycle, so changes 0 to 4 use frames 0, 1, 2, 0, 1.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(m_frames[i % 3], icons[i]) << i;

    // A new icon while animating waits for the end of the animation.
    HICON updates = SolidIcon(16, RGB(0, 200, 0));
    m_tray.SetIcon(updates);
    // The count starts after SetIcon, so the one modify expected comes from StopAnimation,
    // carrying the pending icon.
    from = m_calls.size();
    m_tray.StopAnimation();
    EXPECT_EQ((std::vector<HICON> { updates }), ModifiedIcons(from));
    from = m_calls.size();
    // Pump runs any timer message that was already due, so a stray frame after the stop would show
    // up in the count.
    Sleep(50); // no frame may follow the stop
    Pump();
    EXPECT_EQ(from, m_calls.size());
    m_tray.Show(false);
    DestroyIcon(updates);
}

TEST_F(TrayIconTest, ClicksGoToTheHandlerOrTheDefaultCommand)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 32871, L"&Open Quellbrook");
    m_tray.SetMenu(menu, 32871);
    std::vector<UINT> events;
    // The handler returns true for the events it consumes; for the others the tray's default
    // handling runs.
    m_tray.onNotify = [&](UINT event) {
        events.push_back(event);
        return event == WM_RBUTTONUP || event == NIN_BALLOONUSERCLICK;
    };
    // The event travels in lParam, as the shell's callback messages carry it.
    SendMessageW(m_tray.Hwnd(), TrayIcon::kCallbackMessage, 1, WM_RBUTTONUP);
    SendMessageW(m_tray.Hwnd(), TrayIcon::kCallbackMessage, 1, NIN_BALLOONUSERCLICK);
    EXPECT_TRUE(m_frame.commands.empty());
    SendMessageW(m_tray.Hwnd(), TrayIcon::kCallbackMessage, 1, WM_LBUTTONDBLCLK);
    // The default menu command reaches the frame's WM_COMMAND, possibly later, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return !m_frame.commands.empty(); }, 2000));
    EXPECT_EQ((std::vector<UINT> { 32871 }), m_frame.commands);
    // The handler sees every event, including the double-click it did not consume.
    EXPECT_EQ((std::vector<UINT> { WM_RBUTTONUP, NIN_BALLOONUSERCLICK, WM_LBUTTONDBLCLK }), events);
    DestroyMenu(menu);
}

// A window comes back shown and at the size it had: a hidden one as the
// caller says, a minimised one (shown or hidden) as it was before.
TEST_F(TrayIconTest, BringsBackAHiddenOrMinimisedWindowAtItsFormerSize)
{
    struct SRow {
        const char* name;
        bool maximise; // before the rest
        bool minimise;
        bool hide;
        bool maximisedWhenHidden; // what the caller says
        bool zoomed; // afterwards
    };
    const SRow rows[] = {
        { "hidden", false, false, true, false, false },
        { "hidden, maximised when it was hidden", false, false, true, true, true },
        { "minimised", false, true, false, false, false },
        { "minimised from maximised", true, true, false, false, true },
        { "hidden while minimised", false, true, true, false, false },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row uses a fresh window, so no state carries over between rows.
        TestFrame window;
        ASSERT_TRUE(window.Create(300, 200));
        if (row.maximise)
            ShowWindow(window.Hwnd(), SW_MAXIMIZE);
        if (row.minimise)
            ShowWindow(window.Hwnd(), SW_MINIMIZE);
        // This confirms the setup took effect before the hide and restore.
        ASSERT_EQ(row.minimise, IsIconic(window.Hwnd()) != FALSE);
        if (row.hide) {
            TrayIcon::HideToTray(window.Hwnd());
            EXPECT_FALSE(IsWindowVisible(window.Hwnd()));
        }
        // The caller's flag decides the size only for a plainly hidden window; in the rows with a
        // minimised window the flag is false and the earlier maximised state alone sets the
        // result.
        TrayIcon::RestoreFromTray(window.Hwnd(), row.maximisedWhenHidden);
        EXPECT_TRUE(IsWindowVisible(window.Hwnd()));
        EXPECT_FALSE(IsIconic(window.Hwnd()));
        EXPECT_EQ(row.zoomed, IsZoomed(window.Hwnd()) != FALSE);
    }
}

} // namespace

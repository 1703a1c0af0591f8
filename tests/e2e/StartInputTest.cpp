// Who takes the user's input after a start, from outside and with real
// clicks and keys: the welcome dialog of a first start stays on top and takes
// clicks when the splash ends and after a click on the main window's caption
// or its taskbar button; a start that shows its window leaves it active with
// the keyboard in it, so Alt, F10, Ctrl+F1 and a user's key work without a
// click, also after the window came back from the tray and after the tray's
// menu was left without a choice; a user's key pressed the moment the window
// shows runs its command; a silent start takes neither the activation nor the
// focus. Screenshots of the welcome dialog stay for people to look at.
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "UserInput.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "res/resource.h"

namespace {

const wchar_t kKeyTipClass[] = L"QbKeyTip";
// The tray icon's callback message, as the shell sends it for a mouse event on the icon.
const UINT kTrayCallbackMessage = 0x273D;
// The key tips of the ribbon's tab row: the system button and five tabs.
const size_t kTabKeyTips = 6;
// What a user's key runs here: F8 shows the program list (tab 1).
const wchar_t kUserKeys[] = L"32777,0,119";
// The same command on Ctrl+Shift+Y (modifiers FCONTROL | FSHIFT).
const wchar_t kCtrlShiftYKeys[] = L"32777,12,89";
const int kStartTab = 0;
const int kProgramsTab = 1;
// How long a right state must hold after the last thing that could spoil it.
const DWORD kSettleMs = 1500;

LONG Height(HWND window)
{
    const RECT rect = e2e::ScreenRect(window);
    return rect.bottom - rect.top;
}

// True when the condition holds at every poll for the whole time.
bool Holds(const std::function<bool()>& condition, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (!condition())
            return false;
        Sleep(50);
    }
    return condition();
}

// The shown button of a window in the desktop's taskbar: Wine's taskbar
// gives each button the id of its window's handle.
HWND TaskbarButton(HWND window)
{
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    const int id = static_cast<int>(reinterpret_cast<INT_PTR>(window));
    for (HWND child = GetWindow(taskbar, GW_CHILD); taskbar != nullptr && child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

bool IsIn(HWND outer, HWND window) { return window != nullptr && (window == outer || IsChild(outer, window)); }

// The window a click at the centre of `control` reaches: the control itself
// unless another window covers it.
bool IsOnTop(HWND control)
{
    const RECT rect = e2e::ScreenRect(control);
    const POINT centre { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
    return WindowFromPoint(centre) == control;
}

class StartInputTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // The first start's centred window, no notice when it goes to the tray.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayIcon.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
        ASSERT_EQ(ERROR_SUCCESS, m_minimized.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_keys.Delete());
    }

    // Starts the program; returns once it waits for input.
    void Start(const std::wstring& arguments = std::wstring())
    {
        ASSERT_NO_FATAL_FAILURE(Launch(arguments));
        m_thread = GetWindowThreadProcessId(m_frame, nullptr);
        m_tray = e2e::FindDialog(m_app.Id(), IDD_TRAY);
        ASSERT_NE(nullptr, m_tray);
    }

    // The main window is the foreground window and holds the keyboard focus.
    bool FrameTakesKeys() const
    {
        const e2e::SInputState state = e2e::InputState(m_thread);
        return state.foreground == m_frame && state.active == m_frame && IsIn(m_frame, state.focus);
    }

    // The window is the foreground window and its control is on top.
    bool TakesInput(HWND window, HWND control) const
    {
        return e2e::InputState(m_thread).foreground == window && IsOnTop(control);
    }

    size_t ShownKeyTips() const
    {
        size_t shown = 0;
        for (HWND tip : e2e::TopWindows(m_app.Id(), kKeyTipClass))
            shown += IsWindowVisible(tip) ? 1 : 0;
        return shown;
    }

    // The tab row is looked up each time: a start with a splash shows the window later.
    int SelectedTab() const
    {
        HWND tabs = e2e::FindChild(m_frame, WC_TABCONTROLW, ID_RIBBON_TABS);
        return static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    }

    // Alt, F10, Ctrl+F1 and the user's F8, typed at whatever window has the
    // keyboard: each reaches the main window without a click.
    void CheckKeysReachTheFrame()
    {
        ASSERT_TRUE(WaitFor([&] { return FrameTakesKeys(); }, e2e::kWindowWaitMs));
        for (WORD key : { VK_MENU, VK_F10 }) {
            SCOPED_TRACE(key == VK_MENU ? "Alt" : "F10");
            ASSERT_TRUE(e2e::PressKeys({ key }));
            EXPECT_TRUE(WaitFor([&] { return ShownKeyTips() == kTabKeyTips; })) << ShownKeyTips();
            ASSERT_TRUE(e2e::PressKeys({ VK_ESCAPE }));
            ASSERT_TRUE(WaitFor([&] { return ShownKeyTips() == 0; }));
        }

        HWND ribbon = e2e::FindChild(m_frame, e2e::kRibbonClass);
        ASSERT_NE(nullptr, ribbon);
        const LONG fullHeight = Height(ribbon);
        ASSERT_TRUE(e2e::PressKeys({ VK_CONTROL, VK_F1 }));
        EXPECT_TRUE(WaitFor([&] { return Height(ribbon) < fullHeight / 2; })) << Height(ribbon);
        ASSERT_TRUE(e2e::PressKeys({ VK_CONTROL, VK_F1 }));
        EXPECT_TRUE(WaitFor([&] { return Height(ribbon) == fullHeight; })) << Height(ribbon);

        ASSERT_EQ(kStartTab, SelectedTab());
        ASSERT_TRUE(e2e::PressKeys({ VK_F8 }));
        EXPECT_TRUE(WaitFor([&] { return SelectedTab() == kProgramsTab; }));
    }

    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_trayIcon { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYICON };
    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_minimized { HKEY_CURRENT_USER, e2e::kProfileSection, L"RibbonMinimized" };
    e2e::CScopedRegistryValue m_keys { HKEY_CURRENT_USER, e2e::kProfileSection, L"UserKeys" };
    HWND m_tray = nullptr;
    DWORD m_thread = 0;
};

} // namespace

TEST_F(StartInputTest, TheFirstStartsWelcomeDialogStaysOnTopAndTakesClicks)
{
    // The default settings: the splash is up while the welcome dialog opens.
    ASSERT_EQ(ERROR_SUCCESS, m_splash.Delete());
    ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.Delete());
    Start();
    HWND welcome = e2e::FindDialog(m_app.Id(), IDD_WELCOME);
    ASSERT_NE(nullptr, welcome);
    EXPECT_FALSE(e2e::TopWindows(m_app.Id(), e2e::kSplashClass).empty()) << "the splash ended before the dialog opened";
    HWND searchNow = GetDlgItem(welcome, IDC_WELCOME_SEARCH_NOW);
    ASSERT_NE(nullptr, searchNow);
    const LRESULT ticked = SendMessageW(searchNow, BM_GETCHECK, 0, 0);
    const std::wstring artefacts = e2e::ArtefactFolder();

    // The splash ends and hands the activation on.
    ASSERT_TRUE(WaitFor([&] { return e2e::TopWindows(m_app.Id(), e2e::kSplashClass).empty(); }, 15000));
    EXPECT_TRUE(Holds([&] { return TakesInput(welcome, searchNow); }, kSettleMs)) << "after the splash";
    EXPECT_TRUE(e2e::Screenshot(m_frame, artefacts + L"\\start-welcome-after-splash.png"));
    ASSERT_TRUE(e2e::ClickOn(searchNow));
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(searchNow, BM_GETCHECK, 0, 0) != ticked; }));

    // A click on the main window's caption, left of the dialog.
    const RECT frame = e2e::ScreenRect(m_frame);
    const POINT caption { frame.left + 120,
        frame.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2 };
    ASSERT_EQ(m_frame, WindowFromPoint(caption));
    ASSERT_TRUE(e2e::ClickAt(caption));
    EXPECT_TRUE(Holds([&] { return TakesInput(welcome, searchNow); }, kSettleMs)) << "after a click on the caption";
    EXPECT_TRUE(e2e::Screenshot(m_frame, artefacts + L"\\start-welcome-after-caption-click.png"));
    ASSERT_TRUE(e2e::ClickOn(searchNow));
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(searchNow, BM_GETCHECK, 0, 0) == ticked; }));

    // A click on the main window's button in the taskbar.
    HWND button = TaskbarButton(m_frame);
    ASSERT_NE(nullptr, button) << e2e::Tree(FindWindowW(L"Shell_TrayWnd", nullptr)).c_str();
    ASSERT_TRUE(e2e::ClickOn(button));
    EXPECT_TRUE(Holds([&] { return TakesInput(welcome, searchNow); }, kSettleMs)) << "after a click on the taskbar";
    ASSERT_TRUE(e2e::ClickOn(searchNow));
    EXPECT_TRUE(WaitFor([&] { return SendMessageW(searchNow, BM_GETCHECK, 0, 0) != ticked; }));

    // Cancel closes it, and the main window takes the keys.
    ASSERT_TRUE(e2e::ClickOn(GetDlgItem(welcome, IDCANCEL)));
    ASSERT_TRUE(e2e::WaitGone(welcome));
    EXPECT_TRUE(WaitFor([&] { return FrameTakesKeys(); }));
    QuitAtOnce();
}

TEST_F(StartInputTest, AShownWindowTakesTheKeysWithoutAClickAfterAStartAndFromTheTray)
{
    ASSERT_EQ(ERROR_SUCCESS, m_keys.SetString(kUserKeys));
    Start();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) != FALSE; }));
    {
        SCOPED_TRACE("after a start");
        CheckKeysReachTheFrame();
    }

    // Into the tray and back, as a double click on the icon brings it.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_START_PAGE));
    ASSERT_TRUE(WaitFor([&] { return SelectedTab() == kStartTab; }));
    ASSERT_TRUE(PostMessageW(m_frame, WM_CLOSE, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
    ASSERT_TRUE(PostMessageW(m_tray, kTrayCallbackMessage, 0, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) != FALSE; }));
    {
        SCOPED_TRACE("after the window came back from the tray");
        CheckKeysReachTheFrame();
    }

    // The tray icon's menu, as a right click on the icon opens it, left with Escape.
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_START_PAGE));
    ASSERT_TRUE(WaitFor([&] { return SelectedTab() == kStartTab; }));
    ASSERT_TRUE(PostMessageW(m_tray, kTrayCallbackMessage, 0, WM_RBUTTONUP));
    ASSERT_TRUE(WaitFor([&] { return ShownMenu() != nullptr; }));
    ASSERT_TRUE(e2e::PressKeys({ VK_ESCAPE }));
    ASSERT_TRUE(WaitFor([&] { return ShownMenu() == nullptr; }));
    {
        SCOPED_TRACE("after the tray's menu was left without a choice");
        CheckKeysReachTheFrame();
    }
    QuitAtOnce();
}

// The window is polled without a pause, and the key goes the moment it is
// visible, before the start's last steps have run: it is not lost. A few
// starts, as the moment varies.
TEST_F(StartInputTest, AUserKeyPressedTheMomentTheWindowShowsRunsItsCommand)
{
    ASSERT_EQ(ERROR_SUCCESS, m_keys.SetString(kCtrlShiftYKeys));
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(m_app.Launch(TestProgramFolder() + L"\\Quellbrook.exe", std::wstring(), 0)) << m_app.Error();
        m_frame = nullptr;
        const DWORD begin = GetTickCount();
        while ((m_frame == nullptr || !IsWindowVisible(m_frame)) && GetTickCount() - begin < e2e::kWindowWaitMs) {
            const std::vector<HWND> frames = e2e::TopWindows(m_app.Id(), e2e::kFrameClass);
            m_frame = frames.empty() ? nullptr : frames.front();
        }
        ASSERT_NE(nullptr, m_frame);
        ASSERT_TRUE(IsWindowVisible(m_frame));
        ASSERT_TRUE(e2e::PressKeys({ VK_CONTROL, VK_SHIFT, 'Y' }));
        EXPECT_TRUE(WaitFor([&] { return SelectedTab() == kProgramsTab; }, e2e::kWindowWaitMs)) << SelectedTab();
        QuitAtOnce();
    }
}

TEST_F(StartInputTest, ASilentStartTakesNeitherTheActivationNorTheFocus)
{
    Start(L"-A");
    EXPECT_FALSE(IsWindowVisible(m_frame));
    EXPECT_TRUE(Holds(
        [&] {
            const e2e::SInputState state = e2e::InputState(m_thread);
            DWORD owner = 0;
            GetWindowThreadProcessId(state.foreground, &owner);
            return state.active == nullptr && state.focus == nullptr && owner != m_app.Id();
        },
        kSettleMs));
    QuitAtOnce();
}

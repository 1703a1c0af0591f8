/*
 * Implements the fixture that sets registry values for English, no splash, no welcome and no
 * minimised start, then starts the program and finds its frame, ribbon and tab control. Launch
 * waits only for the frame window; Start builds on it by waiting until the frame shows and its
 * children exist. SelectTab, StillPixels and ShownMenu read the running program from outside.
 */
#include "ProgramTest.h"

#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>

#include "foundation/StrFormat.h"
#include "res/resource.h"

namespace e2e {

const wchar_t kFrameClass[] = L"QuellbrookFrame";
const wchar_t kRibbonClass[] = L"QbRibbon";
const wchar_t kSplashClass[] = L"SplashUpClass";
const wchar_t kProfileSection[] = L"Software\\Quellbrook\\Quellbrook\\QuellbrookSettings";

std::wstring InstanceMutexName()
{
    wchar_t user[128] = {};
    DWORD size = 128;
    // The user's name goes into the mutex name, so only an instance of the same user matches.
    GetUserNameW(user, &size);
    return FormatW(L"Local\\Quellbrook_%s_39f2a7ec-d5f9-4c7a-94f4-3418ef5f0ad6_Running", user);
}

void CProgramTest::SetUp()
{
    ASSERT_EQ(ERROR_SUCCESS, m_splash.SetDword(0));
    ASSERT_EQ(ERROR_SUCCESS, m_noWelcome.SetDword(1));
    ASSERT_EQ(ERROR_SUCCESS, m_miniStart.Delete());
    ASSERT_EQ(ERROR_SUCCESS, m_language.Delete());
}

void CProgramTest::TearDown()
{
    // TearDown runs before the members' destructors, so the process is already gone when the
    // settings are restored.
    if (m_app.IsRunning())
        m_app.Terminate();
}

void CProgramTest::Launch(const std::wstring& arguments)
{
    ASSERT_TRUE(m_app.Launch(TestProgramFolder() + L"\\Quellbrook.exe", arguments)) << m_app.Error();
    m_frame = WaitTop(m_app.Id(), kFrameClass);
    ASSERT_NE(nullptr, m_frame);
}

void CProgramTest::Start(const std::wstring& arguments)
{
    // A failed assertion inside Launch only returns from Launch, so the check stops Start as well.
    ASSERT_NO_FATAL_FAILURE(Launch(arguments));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) != FALSE; }));
    m_ribbon = FindChild(m_frame, kRibbonClass);
    m_tabs = FindChild(m_frame, WC_TABCONTROLW, ID_RIBBON_TABS);
    ASSERT_NE(nullptr, m_ribbon) << Tree(m_frame).c_str();
    ASSERT_NE(nullptr, m_tabs) << Tree(m_frame).c_str();
}

void CProgramTest::QuitAtOnce()
{
    // wParam 1 ends the program without the quit question, and the process then exits with code 1.
    ASSERT_TRUE(PostMessageW(m_frame, WM_QUIT_APP, 1, 0));
    DWORD exitCode = 0;
    ASSERT_TRUE(m_app.WaitExit(kWindowWaitMs, exitCode));
    EXPECT_EQ(1u, exitCode);
}

int CProgramTest::SelectedTab() const { return static_cast<int>(SendMessageW(m_tabs, TCM_GETCURSEL, 0, 0)); }

void CProgramTest::SelectTab(int index)
{
    if (SelectedTab() == index)
        return;
    const WPARAM key = index > 0 ? VK_RIGHT : VK_LEFT;
    // TCM_SETCURSEL sends no change notification, so the neighbour is set first and the arrow key
    // makes the real change. For index 2, tab 1 is set, then Right moves to 2.
    SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index > 0 ? index - 1 : index + 1), 0);
    PostMessageW(m_tabs, WM_KEYDOWN, key, 0);
    PostMessageW(m_tabs, WM_KEYUP, key, 0);
    ASSERT_TRUE(WaitFor([&] { return SelectedTab() == index; }));
}

std::vector<DWORD> CProgramTest::StillPixels(const RECT& rect) const
{
    // Each visible window's thread answers WM_NULL only once it is back in its message loop. A
    // hung thread makes the call give up at once.
    for (HWND window : TopWindows(m_app.Id())) {
        DWORD_PTR ignored = 0;
        if (IsWindowVisible(window))
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
    }
    std::vector<DWORD> last = ScreenPixels(rect);
    int unchanged = 0;
    WaitFor(
        [&] {
            std::vector<DWORD> now = ScreenPixels(rect);
            // Two equal reads in a row after the first count as still. On timeout, the last read
            // is returned anyway.
            unchanged = now == last ? unchanged + 1 : 0;
            last = std::move(now);
            return unchanged >= 2;
        },
        8000, 400);
    return last;
}

HWND CProgramTest::ShownMenu() const
{
    // "#32768" is the system class of pop-up menus.
    for (HWND menu : TopWindows(m_app.Id(), L"#32768")) {
        if (IsWindowVisible(menu))
            return menu;
    }
    return nullptr;
}

} // namespace e2e

// The real program's window from the keyboard: after a click into the
// program list, Tab, Shift+Tab, F6 and Ctrl+Tab reach the search box, the
// Details and News tabs and the ribbon's search box, typed as real keys.
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "UserInput.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "res/resource.h"

namespace {

const UINT kLowerPaneId = ID_FIRST_PANE + 16;
const int kDetailTabsId = 199;
const int kProgramsPage = 2;
const int kListId = 100;

// The window with the keyboard focus in the thread of window.
HWND FocusOf(HWND window) { return e2e::InputState(GetWindowThreadProcessId(window, nullptr)).focus; }

bool Holds(HWND outer, HWND window) { return window != nullptr && (window == outer || IsChild(outer, window)); }

class KeyboardTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // The first start's window, no minimised ribbon in the way.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_minimized.Delete());
    }

    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_minimized { HKEY_CURRENT_USER, e2e::kProfileSection, L"RibbonMinimized" };
};

} // namespace

TEST_F(KeyboardTest, TabFromTheListReachesTheSearchBoxAndTheDetailTabs)
{
    Start();
    const HWND frame = m_frame;
    ASSERT_TRUE(e2e::Cmd(frame, ID_VIEW_PROGRAMS));

    const HWND splitter = e2e::FindChild(frame, nullptr, ID_FIRST_PANE);
    ASSERT_NE(nullptr, splitter);
    const HWND upper = e2e::FindChild(splitter, nullptr, ID_FIRST_PANE);
    const HWND lower = e2e::FindChild(splitter, nullptr, static_cast<int>(kLowerPaneId));
    ASSERT_NE(nullptr, upper);
    ASSERT_NE(nullptr, lower);
    const HWND programs = e2e::FindChild(upper, nullptr, ID_FIRST_PANE + kProgramsPage);
    ASSERT_NE(nullptr, programs);
    const HWND list = e2e::FindChild(programs, WC_LISTVIEWW, kListId);
    const HWND detailTabs = e2e::FindChild(lower, WC_TABCONTROLW, kDetailTabsId);
    ASSERT_NE(nullptr, list) << e2e::Tree(programs).c_str();
    ASSERT_NE(nullptr, detailTabs) << e2e::Tree(lower).c_str();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(list) && IsWindowVisible(detailTabs); }));
    const HWND details = e2e::FindChild(detailTabs, nullptr, ID_FIRST_PANE);
    const HWND news = e2e::FindChild(detailTabs, nullptr, ID_FIRST_PANE + 1);
    ASSERT_NE(nullptr, details);
    ASSERT_NE(nullptr, news);
    // The page switch has run to its end (the ribbon shows the Programs tab)
    // once the window answers a message sent after it began.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutW(frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, e2e::kWindowWaitMs, &answer));
    // The search boxes of the ribbon's Programs tab and of the program list.
    const HWND ribbonSearch = e2e::VisibleChild(frame, ID_WEB_SEARCH);
    const HWND filterBox = e2e::VisibleChild(frame, IDC_SEARCH_BOX);
    ASSERT_NE(nullptr, ribbonSearch) << e2e::Tree(frame).c_str();
    ASSERT_NE(nullptr, filterBox) << e2e::Tree(frame).c_str();

    // Into the list as a user would: in the name column, at the bottom of its
    // client area, once the window's layout has put the list there.
    POINT point = {};
    ASSERT_TRUE(WaitFor([&] {
        RECT client = {};
        GetClientRect(list, &client);
        point = POINT { 60, client.bottom - 8 };
        ClientToScreen(list, &point);
        return WindowFromPoint(point) == list;
    })) << "under the list's point: "
        << e2e::ClassOf(WindowFromPoint(point)).c_str();
    ASSERT_TRUE(e2e::ClickAt(point));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(frame) == list; }))
        << "focus: " << e2e::ClassOf(FocusOf(frame)).c_str() << " " << GetDlgCtrlID(FocusOf(frame));

    const struct {
        const char* name;
        std::vector<WORD> keys; // pressed in order, released in reverse
        HWND focus; // the window that then holds the focus, or one of its children
        int selectedTab; // of the Details and News tabs
        const wchar_t* screenshot; // null: none
    } steps[] = {
        { "Tab from the list", { VK_TAB }, detailTabs, 0, L"keyboard-detail-tabs.png" },
        { "Ctrl+Tab", { VK_CONTROL, VK_TAB }, detailTabs, 1, nullptr },
        { "Tab into the news page", { VK_TAB }, news, 1, nullptr },
        { "Ctrl+Shift+Tab in the page", { VK_CONTROL, VK_SHIFT, VK_TAB }, details, 0, nullptr },
        { "Tab round to the ribbon's search box", { VK_TAB }, ribbonSearch, 0, nullptr },
        { "Tab", { VK_TAB }, filterBox, 0, L"keyboard-search-box.png" },
        { "Tab back into the list", { VK_TAB }, list, 0, nullptr },
        { "Shift+Tab", { VK_SHIFT, VK_TAB }, filterBox, 0, nullptr },
        { "F6", { VK_F6 }, detailTabs, 0, nullptr },
        { "Shift+F6", { VK_SHIFT, VK_F6 }, list, 0, nullptr },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(e2e::PressKeys(step.keys));
        EXPECT_TRUE(WaitFor([&] { return Holds(step.focus, FocusOf(frame)); }))
            << "focus: " << e2e::ClassOf(FocusOf(frame)).c_str() << " " << GetDlgCtrlID(FocusOf(frame));
        EXPECT_TRUE(WaitFor([&] { return TabCtrl_GetCurSel(detailTabs) == step.selectedTab; }));
        if (step.screenshot != nullptr) {
            EXPECT_TRUE(e2e::Screenshot(frame, e2e::ArtefactFolder() + L"\\" + step.screenshot));
        }
    }

    QuitAtOnce();
}

// The real program's window from the keyboard, typed as real keys after a
// click into the program list: Tab, Shift+Tab, F6 and Ctrl+Tab reach the
// search box, the Details and News tabs and the ribbon's search box; the
// File page and About open and close by keys alone and give the keyboard
// back to the list; a context menu opens below the selected row for the
// Menu key and Shift+F10, and at the pointer for a right click.
#include "ListViewDriver.h"
#include "ProgramTest.h"
#include "ScopedUninstallEntries.h"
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
const wchar_t kBackstageClass[] = L"QbBackstage";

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

    // Starts the program on its installed-programs page and clicks into the
    // list as a user would: in the name column, at the bottom of its client
    // area, once the window's layout has put the list there. The list then
    // has the keyboard.
    void StartInTheList()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_PROGRAMS));
        const HWND splitter = e2e::FindChild(m_frame, nullptr, ID_FIRST_PANE);
        ASSERT_NE(nullptr, splitter);
        m_upper = e2e::FindChild(splitter, nullptr, ID_FIRST_PANE);
        m_lower = e2e::FindChild(splitter, nullptr, static_cast<int>(kLowerPaneId));
        ASSERT_NE(nullptr, m_upper);
        ASSERT_NE(nullptr, m_lower);
        const HWND programs = e2e::FindChild(m_upper, nullptr, ID_FIRST_PANE + kProgramsPage);
        ASSERT_NE(nullptr, programs);
        m_list = e2e::FindChild(programs, WC_LISTVIEWW, kListId);
        ASSERT_NE(nullptr, m_list) << e2e::Tree(programs).c_str();
        ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_list) != FALSE; }));
        // The page switch has run to its end (the ribbon shows the Programs tab)
        // once the window answers a message sent after it began.
        DWORD_PTR answer = 0;
        ASSERT_TRUE(SendMessageTimeoutW(m_frame, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, e2e::kWindowWaitMs, &answer));
        POINT point = {};
        ASSERT_TRUE(WaitFor([&] {
            RECT client = {};
            GetClientRect(m_list, &client);
            point = POINT { 60, client.bottom - 8 };
            ClientToScreen(m_list, &point);
            return WindowFromPoint(point) == m_list;
        })) << "under the list's point: "
            << e2e::ClassOf(WindowFromPoint(point)).c_str();
        ASSERT_TRUE(e2e::ClickAt(point));
        ASSERT_TRUE(WaitFor([&] { return FocusOf(m_frame) == m_list; }))
            << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));
    }

    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_minimized { HKEY_CURRENT_USER, e2e::kProfileSection, L"RibbonMinimized" };
    HWND m_upper = nullptr;
    HWND m_lower = nullptr;
    HWND m_list = nullptr;
};

} // namespace

TEST_F(KeyboardTest, TabFromTheListReachesTheSearchBoxAndTheDetailTabs)
{
    StartInTheList();
    const HWND frame = m_frame;
    const HWND list = m_list;
    const HWND detailTabs = e2e::FindChild(m_lower, WC_TABCONTROLW, kDetailTabsId);
    ASSERT_NE(nullptr, detailTabs) << e2e::Tree(m_lower).c_str();
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(detailTabs) != FALSE; }));
    const HWND details = e2e::FindChild(detailTabs, nullptr, ID_FIRST_PANE);
    const HWND news = e2e::FindChild(detailTabs, nullptr, ID_FIRST_PANE + 1);
    ASSERT_NE(nullptr, details);
    ASSERT_NE(nullptr, news);
    // The search boxes of the ribbon's Programs tab and of the program list.
    const HWND ribbonSearch = e2e::VisibleChild(frame, ID_WEB_SEARCH);
    const HWND filterBox = e2e::VisibleChild(frame, IDC_SEARCH_BOX);
    ASSERT_NE(nullptr, ribbonSearch) << e2e::Tree(frame).c_str();
    ASSERT_NE(nullptr, filterBox) << e2e::Tree(frame).c_str();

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

TEST_F(KeyboardTest, TheFilePageAndAboutOpenAndCloseByKeysAlone)
{
    StartInTheList();
    const HWND backstage = e2e::FindChild(m_frame, kBackstageClass);
    ASSERT_NE(nullptr, backstage);
    const HWND settings = e2e::FindChild(backstage, nullptr, ID_SETTINGS);
    const HWND closeWindow = e2e::FindChild(backstage, nullptr, ID_APP_EXIT);
    const HWND exit = e2e::FindChild(backstage, nullptr, ID_EXIT);
    ASSERT_NE(nullptr, settings) << e2e::Tree(backstage).c_str();
    ASSERT_NE(nullptr, closeWindow) << e2e::Tree(backstage).c_str();
    ASSERT_NE(nullptr, exit) << e2e::Tree(backstage).c_str();

    // Alt, F: the File page with its first command focused.
    ASSERT_TRUE(e2e::PressKeys({ VK_MENU }));
    ASSERT_TRUE(e2e::PressKeys({ 'F' }));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(backstage) && FocusOf(m_frame) == settings; }))
        << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\keyboard-file-page.png"));
    const struct {
        const char* name;
        std::vector<WORD> keys;
        HWND focus;
    } steps[] = {
        { "Down", { VK_DOWN }, closeWindow },
        { "Down to Exit", { VK_DOWN }, exit },
        { "Down round to Settings", { VK_DOWN }, settings },
        { "Shift+Tab round to Exit", { VK_SHIFT, VK_TAB }, exit },
        { "Tab round to Settings", { VK_TAB }, settings },
        { "Up round to Exit", { VK_UP }, exit },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(e2e::PressKeys(step.keys));
        EXPECT_TRUE(WaitFor([&] { return FocusOf(m_frame) == step.focus; }))
            << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));
        EXPECT_TRUE(IsWindowVisible(backstage));
    }
    // Escape: the page closes and the list has the keyboard again.
    ASSERT_TRUE(e2e::PressKeys({ VK_ESCAPE }));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(backstage) && FocusOf(m_frame) == m_list; }))
        << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));

    // Enter runs the focused command: Exit asks first, and Escape there keeps the program.
    ASSERT_TRUE(e2e::PressKeys({ VK_MENU }));
    ASSERT_TRUE(e2e::PressKeys({ 'F' }));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(m_frame) == settings; }));
    ASSERT_TRUE(e2e::PressKeys({ VK_UP }));
    ASSERT_TRUE(WaitFor([&] { return FocusOf(m_frame) == exit; }));
    ASSERT_TRUE(e2e::PressKeys({ VK_RETURN }));
    const HWND quit = e2e::FindDialog(m_app.Id(), IDD_QUIT);
    ASSERT_NE(nullptr, quit);
    EXPECT_FALSE(IsWindowVisible(backstage));
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == quit; }));
    ASSERT_TRUE(e2e::PressKeys({ VK_ESCAPE }));
    ASSERT_TRUE(e2e::WaitGone(quit));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == m_frame && FocusOf(m_frame) == m_list; }))
        << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));

    // Alt, H, A: About, which Escape, Enter and Space each close.
    for (WORD key : { VK_ESCAPE, VK_RETURN, VK_SPACE }) {
        SCOPED_TRACE(key);
        for (WORD typed : { static_cast<WORD>(VK_MENU), static_cast<WORD>('H'), static_cast<WORD>('A') })
            ASSERT_TRUE(e2e::PressKeys({ typed }));
        HWND about = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            for (HWND window : e2e::TopWindows(m_app.Id(), e2e::kSplashClass))
                about = IsWindowVisible(window) && GetForegroundWindow() == window ? window : about;
            return about != nullptr;
        }));
        if (key == VK_ESCAPE) {
            StillPixels(e2e::ScreenRect(about)); // faded in
            EXPECT_TRUE(e2e::Screenshot(about, e2e::ArtefactFolder() + L"\\keyboard-about.png"));
        }
        ASSERT_TRUE(e2e::PressKeys({ key }));
        EXPECT_TRUE(e2e::WaitGone(about));
        EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == m_frame && FocusOf(m_frame) == m_list; }))
            << "focus: " << e2e::ClassOf(FocusOf(m_frame)).c_str() << " " << GetDlgCtrlID(FocusOf(m_frame));
    }
    QuitAtOnce();
}

TEST_F(KeyboardTest, AContextMenuOpensBelowTheSelectedRowForAKeyAndAtThePointerForAClick)
{
    const e2e::CScopedUninstallEntries entries(
        L"QlbE2eKeys", { L"E2E Keys Alder", L"E2E Keys Birch", L"E2E Keys Cedar", L"E2E Keys Damson" });
    ASSERT_EQ(4u, entries.Count());
    StartInTheList();
    const int row = 2;
    ASSERT_TRUE(WaitFor([&] { return e2e::ListRowCount(m_list) > row; }, e2e::kWindowWaitMs));
    ASSERT_TRUE(e2e::SelectListRow(m_list, row));
    RECT label = {};
    ASSERT_TRUE(e2e::ListRowLabelRect(m_list, row, label));
    const RECT list = e2e::ScreenRect(m_list);
    const POINT pointer { list.left + 90, list.bottom - 30 };
    const struct {
        const char* name;
        std::vector<WORD> keys; // none: a right click at the pointer
        POINT topLeft;
    } cases[] = {
        { "Shift+F10", { VK_SHIFT, VK_F10 }, POINT { label.left, label.bottom } },
        { "the Menu key", { VK_APPS }, POINT { label.left, label.bottom } },
        { "a right click", {}, pointer },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.keys.empty() ? e2e::ClickAt(pointer, true) : e2e::PressKeys(c.keys));
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (menu = ShownMenu()) != nullptr; }));
        const RECT shown = e2e::ScreenRect(menu);
        EXPECT_EQ(c.topLeft.x, shown.left);
        EXPECT_EQ(c.topLeft.y, shown.top);
        if (c.keys.size() == 1) {
            EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\keyboard-context-menu.png"));
        }
        ASSERT_TRUE(e2e::PressKeys({ VK_ESCAPE }));
        ASSERT_TRUE(WaitFor([&] { return ShownMenu() == nullptr; }));
    }
    QuitAtOnce();
}

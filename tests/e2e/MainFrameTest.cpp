// The main window of the real program from outside: its first placement and
// a stored one, closing into the tray, quitting, pages and ribbon tabs in
// step, the end of a Windows session, and the tray icon's double click.
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "res/resource.h"

namespace {

const UINT kTrayCallback = 0x273D;
const UINT kLowerPaneId = ID_FIRST_PANE + 16;
const int kDetailTabsId = 199;
// The upper pane's pages by their child numbers.
const int kStartPage = 1;
const int kProgramsPage = 2;
const int kCleanerPage = 3;
const int kFirstImportPage = 4;

bool ReadBinary(const wchar_t* name, std::vector<BYTE>& data)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, REG_KEY_SETTINGS, 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    DWORD size = 0;
    LONG rc = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, &size);
    data.assign(size, 0);
    if (rc == ERROR_SUCCESS && size > 0)
        rc = RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool WriteBinary(const wchar_t* name, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(
            HKEY_CURRENT_USER, REG_KEY_SETTINGS, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return false;
    LONG rc = RegSetValueExW(key, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

class MainFrameTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // The notice on closing, no stored window state, no silent start in the way.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_trayHide.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_filter.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_trayIcon.Delete());
    }

    void Start()
    {
        ASSERT_NO_FATAL_FAILURE(CProgramTest::Start());
        m_tray = e2e::FindDialog(m_app.Id(), IDD_TRAY);
        ASSERT_NE(nullptr, m_tray);
    }

    HWND Pane(UINT id) const
    {
        HWND splitter = e2e::FindChild(m_frame, nullptr, ID_FIRST_PANE);
        return splitter != nullptr ? e2e::FindChild(splitter, nullptr, static_cast<int>(id)) : nullptr;
    }

    // The upper row's height where both rows show: on the program list's page.
    int UpperRowHeight() const
    {
        HWND lower = Pane(kLowerPaneId);
        EXPECT_TRUE(e2e::Cmd(m_frame, ID_VIEW_PROGRAMS));
        EXPECT_TRUE(WaitFor([&] { return lower != nullptr && IsWindowVisible(lower) != FALSE; }));
        const RECT upper = e2e::ScreenRect(Pane(ID_FIRST_PANE));
        return upper.bottom - upper.top;
    }

    // The upper pane's pages that are visible now (exactly one once a page was chosen).
    std::vector<int> ShownPages() const
    {
        std::vector<int> shown;
        HWND upper = Pane(ID_FIRST_PANE);
        for (int page = kStartPage; page <= kFirstImportPage && upper != nullptr; ++page) {
            HWND view = e2e::FindChild(upper, nullptr, ID_FIRST_PANE + page);
            if (view != nullptr && IsWindowVisible(view))
                shown.push_back(page);
        }
        return shown;
    }

    // Selects a tab as the keyboard does: the tab control changes and tells the ribbon.
    void ClickTab(int index)
    {
        const WPARAM key = index > 0 ? VK_RIGHT : VK_LEFT;
        SendMessageW(m_tabs, TCM_SETCURSEL, static_cast<WPARAM>(index > 0 ? index - 1 : index + 1), 0);
        PostMessageW(m_tabs, WM_KEYDOWN, key, 0);
        PostMessageW(m_tabs, WM_KEYUP, key, 0);
    }

    e2e::CScopedRegistryValue m_trayHide { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYHIDE };
    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_filter { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_FILTER };
    e2e::CScopedRegistryValue m_trayIcon { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_TRAYICON };
    HWND m_tray = nullptr;
};

} // namespace

TEST_F(MainFrameTest, FirstStartIsCentredWithTheUpperRowHalfTheClientArea)
{
    Start();
    const RECT desktop = e2e::ScreenRect(GetDesktopWindow());
    const RECT frame = e2e::ScreenRect(m_frame);
    EXPECT_EQ(1000, frame.right - frame.left);
    EXPECT_EQ(750, frame.bottom - frame.top);
    EXPECT_EQ((desktop.right - desktop.left) / 2 - 500, frame.left);
    EXPECT_EQ((desktop.bottom - desktop.top) / 2 - 375, frame.top);

    RECT client = {};
    GetClientRect(m_frame, &client);
    ASSERT_NE(nullptr, Pane(ID_FIRST_PANE)) << e2e::Tree(m_frame).c_str();
    EXPECT_EQ(client.bottom / 2, UpperRowHeight());
    QuitAtOnce();
}

TEST_F(MainFrameTest, AStoredPlacementIsUsed)
{
    SMainFramePlacement stored;
    stored.m_placement.length = sizeof(stored.m_placement);
    stored.m_placement.showCmd = SW_SHOWNORMAL;
    stored.m_left = 40;
    stored.m_top = 30;
    stored.m_width = 900;
    stored.m_height = 700;
    stored.m_splitterHeight = 200;
    ASSERT_TRUE(WriteBinary(SET_MAINFRAME, &stored, sizeof(stored)));
    Start();
    const RECT frame = e2e::ScreenRect(m_frame);
    EXPECT_EQ(40, frame.left);
    EXPECT_EQ(30, frame.top);
    EXPECT_EQ(900, frame.right - frame.left);
    EXPECT_EQ(700, frame.bottom - frame.top);
    EXPECT_EQ(200, UpperRowHeight());
    QuitAtOnce();

    stored.m_placement.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(WriteBinary(SET_MAINFRAME, &stored, sizeof(stored)));
    Start();
    EXPECT_TRUE(IsZoomed(m_frame));
    QuitAtOnce();
}

TEST_F(MainFrameTest, ClosingHidesIntoTheTrayAndTheNoticeCanBeTurnedOff)
{
    Start();
    ASSERT_TRUE(PostMessageW(m_frame, WM_CLOSE, 0, 0));
    HWND notice = e2e::FindDialog(m_app.Id(), IDD_TRAY_HIDE);
    ASSERT_NE(nullptr, notice);
    ASSERT_TRUE(e2e::Click(notice, IDC_TRAY_HIDE_DONT_SHOW));
    ASSERT_TRUE(e2e::Click(notice, IDOK));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
    DWORD trayHide = 0;
    EXPECT_TRUE(WaitFor([&] { return m_trayHide.ReadDword(trayHide) && trayHide == 1; }));
    EXPECT_TRUE(m_app.IsRunning());

    // The icon's double click brings the window back; the next close asks nothing.
    ASSERT_TRUE(PostMessageW(m_tray, kTrayCallback, 0, WM_LBUTTONDBLCLK));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) != FALSE; }));
    ASSERT_TRUE(PostMessageW(m_frame, WM_CLOSE, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
    EXPECT_EQ(nullptr, e2e::FindDialog(m_app.Id(), IDD_TRAY_HIDE, 1000));
    EXPECT_TRUE(m_app.IsRunning());
    QuitAtOnce();
}

TEST_F(MainFrameTest, TheTrayIconBringsAMaximisedWindowBackMaximised)
{
    ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
    Start();
    ShowWindow(m_frame, SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(m_frame) != FALSE; }));
    ASSERT_TRUE(PostMessageW(m_frame, WM_CLOSE, 0, 0));
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
    ASSERT_TRUE(PostMessageW(m_tray, kTrayCallback, 0, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) && IsZoomed(m_frame); }));
    QuitAtOnce();
}

// A minimised window is brought back by the icon's double click, at its
// former size and active; a window shown normally goes into the tray.
TEST_F(MainFrameTest, TheTrayIconBringsAMinimisedWindowBackAndActive)
{
    ASSERT_EQ(ERROR_SUCCESS, m_trayHide.SetDword(1));
    Start();
    const struct {
        const char* name;
        bool maximised;
    } rows[] = { { "minimised", false }, { "minimised from maximised", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // What the window was asked before is done: a page command posted now
        // runs after it.
        const int tab = SelectedTab() == 1 ? 0 : 1;
        ASSERT_TRUE(e2e::Cmd(m_frame, tab == 1 ? ID_VIEW_PROGRAMS : ID_VIEW_START_PAGE));
        ASSERT_TRUE(WaitFor([&] { return SelectedTab() == tab; }));
        ShowWindow(m_frame, row.maximised ? SW_MAXIMIZE : SW_RESTORE);
        ASSERT_TRUE(WaitFor([&] { return (IsZoomed(m_frame) != FALSE) == row.maximised; }));
        ShowWindow(m_frame, SW_MINIMIZE);
        ASSERT_TRUE(WaitFor([&] { return IsIconic(m_frame) != FALSE; }));
        ASSERT_TRUE(PostMessageW(m_tray, kTrayCallback, 0, WM_LBUTTONDBLCLK));
        EXPECT_TRUE(WaitFor([&] {
            return IsWindowVisible(m_frame) && !IsIconic(m_frame) && GetForegroundWindow() == m_frame;
        })) << "visible "
            << IsWindowVisible(m_frame) << ", minimised " << IsIconic(m_frame);
        EXPECT_EQ(row.maximised, IsZoomed(m_frame) != FALSE);

        // Shown: the next double click hides it into the tray, the one after brings it back.
        ASSERT_TRUE(PostMessageW(m_tray, kTrayCallback, 0, WM_LBUTTONDBLCLK));
        EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(m_frame); }));
        ASSERT_TRUE(PostMessageW(m_tray, kTrayCallback, 0, WM_LBUTTONDBLCLK));
        EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(m_frame) && !IsIconic(m_frame); }));
    }
    QuitAtOnce();
}

TEST_F(MainFrameTest, QuittingFromTheTrayMenuAsksFirst)
{
    Start();
    // "No": the program runs on and has saved nothing.
    ASSERT_TRUE(e2e::Cmd(m_tray, ID_TRAY_EXIT));
    HWND question = e2e::FindDialog(m_app.Id(), IDD_QUIT);
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(e2e::Click(question, IDNO));
    ASSERT_TRUE(e2e::WaitGone(question));
    std::vector<BYTE> placement;
    EXPECT_FALSE(ReadBinary(SET_MAINFRAME, placement));
    EXPECT_TRUE(m_app.IsRunning());

    // "Yes": exit code 0, with the window state and the filter saved.
    ASSERT_TRUE(e2e::Cmd(m_tray, ID_TRAY_EXIT));
    question = e2e::FindDialog(m_app.Id(), IDD_QUIT);
    ASSERT_NE(nullptr, question);
    ASSERT_TRUE(e2e::Click(question, IDYES));
    DWORD exitCode = 1;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(0u, exitCode);
    ASSERT_TRUE(ReadBinary(SET_MAINFRAME, placement));
    EXPECT_EQ(sizeof(SMainFramePlacement), placement.size());
    std::vector<BYTE> filter;
    ASSERT_TRUE(ReadBinary(SET_FILTER, filter));
    EXPECT_EQ(sizeof(SFilterSettings), filter.size());
}

TEST_F(MainFrameTest, QuitWithoutQuestionEndsWithItsCode)
{
    Start();
    ASSERT_TRUE(PostMessageW(m_frame, WM_QUIT_APP, 1, 0));
    EXPECT_EQ(nullptr, e2e::FindDialog(m_app.Id(), IDD_QUIT, 1000));
    DWORD exitCode = 0;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(1u, exitCode);
}

TEST_F(MainFrameTest, PagesAndRibbonTabsStayInStep)
{
    Start();
    HWND lower = Pane(kLowerPaneId);
    ASSERT_NE(nullptr, lower);
    // The lower row holds the Details and News tabs.
    HWND detailTabs = e2e::FindChild(lower, WC_TABCONTROLW, kDetailTabsId);
    ASSERT_NE(nullptr, detailTabs) << e2e::Tree(lower).c_str();
    EXPECT_EQ(2, TabCtrl_GetItemCount(detailTabs));
    // The program starts on the start page, alone in the window as its tab shows it.
    EXPECT_TRUE(WaitFor([&] { return ShownPages() == std::vector<int> { kStartPage }; }));
    EXPECT_EQ(0, SelectedTab());
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(lower); }));
    const struct {
        const char* step;
        bool byTab;
        int target; // command id, or tab index
        int tab;
        int page;
        bool lowerRow;
    } rows[] = {
        { "programs command", false, ID_VIEW_PROGRAMS, 1, kProgramsPage, true },
        { "start page command", false, ID_VIEW_START_PAGE, 0, kStartPage, false },
        { "programs tab", true, 1, 1, kProgramsPage, true },
        { "cleaner tab", true, 3, 3, kCleanerPage, false },
        { "programs command again", false, ID_VIEW_PROGRAMS, 1, kProgramsPage, true },
        { "start tab", true, 0, 0, kStartPage, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        if (row.byTab)
            ClickTab(row.target);
        else
            e2e::Cmd(m_frame, static_cast<UINT>(row.target));
        EXPECT_TRUE(WaitFor([&] { return SelectedTab() == row.tab; })) << SelectedTab();
        EXPECT_TRUE(WaitFor([&] { return ShownPages() == std::vector<int> { row.page }; }));
        EXPECT_TRUE(WaitFor([&] { return (IsWindowVisible(lower) != FALSE) == row.lowerRow; }));
    }
    QuitAtOnce();
}

// The list and the lower pane keep their shares of the window's height as
// it is maximised and restored.
TEST_F(MainFrameTest, TheSplitKeepsItsShareWhenTheWindowIsMaximised)
{
    Start();
    HWND upper = Pane(ID_FIRST_PANE);
    HWND lower = Pane(kLowerPaneId);
    ASSERT_NE(nullptr, lower);
    // For people to look at: the start page after a start.
    ASSERT_TRUE(WaitFor([&] { return ShownPages() == std::vector<int> { kStartPage }; }));
    StillPixels(e2e::ScreenRect(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\start-page.png"));

    ASSERT_TRUE(e2e::Cmd(m_frame, ID_VIEW_PROGRAMS));
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(lower) != FALSE; }));
    const auto height = [](HWND window) {
        const RECT rect = e2e::ScreenRect(window);
        return rect.bottom - rect.top;
    };
    const auto share = [&] { return static_cast<double>(height(upper)) / (height(upper) + height(lower)); };
    const int normalUpper = height(upper);
    const double normalShare = share();
    // For people to look at, once the window has painted.
    StillPixels(e2e::ScreenRect(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\main-window-default.png"));

    ShowWindow(m_frame, SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(m_frame) && height(upper) != normalUpper; }));
    EXPECT_NEAR(normalShare, share(), 0.01) << height(upper) << " of " << height(upper) + height(lower);
    StillPixels(e2e::ScreenRect(m_frame));
    EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\main-window-maximised.png"));

    ShowWindow(m_frame, SW_RESTORE);
    EXPECT_TRUE(WaitFor([&] { return !IsZoomed(m_frame) && std::abs(height(upper) - normalUpper) <= 1; }))
        << height(upper) << " after " << normalUpper;
    QuitAtOnce();
}

TEST_F(MainFrameTest, TheExportCommandOpensTheWizard)
{
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_EXPORT));
    HWND welcome = e2e::FindDialog(m_app.Id(), IDD_EXPORT_WELCOME);
    ASSERT_NE(nullptr, welcome);
    HWND wizard = GetParent(welcome);
    EXPECT_EQ(m_frame, GetWindow(wizard, GW_OWNER));
    // For people to look at: the side picture whole, in its proportions.
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(wizard) != FALSE; }));
    RedrawWindow(wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    EXPECT_TRUE(e2e::Screenshot(wizard, e2e::ArtefactFolder() + L"\\export-wizard.png"));
    ASSERT_TRUE(e2e::PressSheetButton(wizard, PSBTN_CANCEL));
    EXPECT_TRUE(e2e::WaitGone(wizard));
    QuitAtOnce();
}

TEST_F(MainFrameTest, ALanguageChosenInTheSettingsEndsTheProgramWithExitCodeOne)
{
    Start();
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_SETTINGS));
    HWND firstPage = e2e::FindDialog(m_app.Id(), IDD_SETTINGS_AUTOUPDATE);
    ASSERT_NE(nullptr, firstPage);
    HWND sheet = GetParent(firstPage);
    EXPECT_EQ(m_frame, GetWindow(sheet, GW_OWNER));
    const int languagePage = 2;
    ASSERT_TRUE(PostMessageW(sheet, PSM_SETCURSEL, languagePage, 0));
    HWND page = e2e::FindDialog(m_app.Id(), IDD_SETTINGS_LANGUAGE);
    ASSERT_NE(nullptr, page);
    // "Default", then the libraries beside the program: the first of them.
    HWND list = GetDlgItem(page, IDC_LANGUAGE_LIST);
    ASSERT_GE(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    ASSERT_EQ(1, SendMessageW(list, LB_SETCURSEL, 1, 0));
    ASSERT_TRUE(e2e::PressSheetButton(sheet, PSBTN_OK));

    HWND box = e2e::FindMessageBox(m_app.Id());
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(L"The change of language will first take effect after restarting Quellbrook. Quellbrook will now be "
              L"closed.",
        e2e::Text(GetDlgItem(box, e2e::kMessageBoxTextId)));
    ASSERT_TRUE(e2e::Click(box, IDOK));
    DWORD exitCode = 0;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(1u, exitCode);
    std::wstring chosen;
    EXPECT_TRUE(m_language.ReadString(chosen));
    EXPECT_FALSE(chosen.empty());
}

TEST_F(MainFrameTest, EndingTheSessionSavesTheWindowStateAndEndsTheProgram)
{
    Start();
    // Asked first, as Windows asks every program: it agrees and saves its
    // window, and runs on, as the session may still go on.
    DWORD_PTR answer = 0;
    ASSERT_TRUE(
        SendMessageTimeoutW(m_frame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &answer));
    EXPECT_EQ(static_cast<DWORD_PTR>(TRUE), answer);
    std::vector<BYTE> placement;
    ASSERT_TRUE(ReadBinary(SET_MAINFRAME, placement));
    EXPECT_EQ(sizeof(SMainFramePlacement), placement.size());
    EXPECT_TRUE(m_app.IsRunning());

    // The session ends: the program does what its quit does and ends
    // itself, as the system may end it once the message is answered.
    SendMessageTimeoutW(m_frame, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 10000, &answer);
    DWORD exitCode = 1;
    ASSERT_TRUE(m_app.WaitExit(e2e::kWindowWaitMs, exitCode));
    EXPECT_EQ(0u, exitCode);
}

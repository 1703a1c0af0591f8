// The frame's customisation: the user's toolbar and keys read back at a
// start (what no longer fits is dropped and logged), the customise sheet
// opened at its page by 35001 and 9607 and its changes applied and saved,
// the ribbon's context menu, and the status bar reached through menu 128.
#include "FrameFixture.h"

#include "LogCapture.h"
#include "WindowDriver.h"
#include "kit/app/Profile.h"
#include "kit/app/Thread.h"
#include "kit/controls/QuickAccessBar.h"
#include "shell/customize/CustomizeState.h"

#include <commctrl.h>
#include <prsht.h>

namespace {

// Upper bound, in milliseconds, on the wait for a sheet page to appear and on the wait for the
// driver thread to end.
const DWORD kWaitMs = 15000;

// Carries the control id sought into the enumeration callback, and the first visible match back
// out.
struct SChildSearch {
    int id;
    HWND found;
};

// EnumChildWindows callback. It records a visible child with the sought id and returns FALSE,
// stopping the enumeration, once one is found.
BOOL CALLBACK MatchVisibleChild(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<SChildSearch*>(lParam);
    if (GetDlgCtrlID(window) == search.id && IsWindowVisible(window))
        search.found = window;
    return search.found == nullptr;
}

// The first visible descendant of root with control id id, in enumeration order, or null if none
// matches.
HWND VisibleChild(HWND root, int id)
{
    SChildSearch search { id, nullptr };
    EnumChildWindows(root, MatchVisibleChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class CustomizeTest : public FrameTest {
protected:
    // Reads an entry of the frame's profile section into a string that starts empty and is
    // returned as ReadString leaves it.
    std::wstring Saved(const wchar_t* entry) const
    {
        std::wstring value;
        kit::Profile().ReadString(CMainFrame::kProfileSection, entry, value);
        return value;
    }

    // Writes a profile entry before the frame reads it; a failing write stops the test.
    void Store(const wchar_t* entry, const std::wstring& value) const
    {
        ASSERT_EQ(ERROR_SUCCESS, kit::Profile().WriteString(CMainFrame::kProfileSection, entry, value));
    }

    // The frame's accelerator table as entries.
    std::vector<ACCEL> Table() const
    {
        // The first CopyAcceleratorTableW call, with no buffer, returns the entry count; the
        // second fills a vector of that size.
        const HACCEL table = m_frame->Accelerators();
        std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableW(table, nullptr, 0)));
        CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
        return entries;
    }

    // Sends a command that opens the sheet while a second thread waits for the
    // page `pageId`, notes the sheet's pages and the shown one, runs `drive`
    // on that page and ends the sheet with `button`.
    struct SSheetSeen {
        // Tab count of the sheet, read through its tab control.
        int pages = 0;
        // True when the sheet's current page is the one waited for, i.e. the command opened the
        // sheet at that page.
        bool pageShown = false;
    };
    // Command blocks in the sheet's modal loop, so a second thread drives the sheet. Its
    // SendMessage calls are served by that loop, and posting the button press lets the driver end
    // without waiting for the sheet to close. seen is read only after Join.
    SSheetSeen RunCustomize(UINT command, int pageId, const std::function<void(HWND page)>& drive, int button)
    {
        SSheetSeen seen;
        kit::Thread driver;
        const bool started = driver.Start([&]() -> unsigned {
            HWND page = e2e::FindDialog(GetCurrentProcessId(), pageId, kWaitMs);
            if (page == nullptr)
                return 1;
            HWND sheet = GetParent(page);
            HWND tabs = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
            seen.pages = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
            seen.pageShown = reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) == page;
            if (drive)
                drive(page);
            PostMessageW(sheet, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
            return 0;
        });
        EXPECT_TRUE(started);
        // Returns once the driver's button press has closed the sheet.
        Command(command);
        EXPECT_TRUE(driver.Join(kWaitMs));
        return seen;
    }
};

} // namespace

TEST_F(CustomizeTest, TheSavedToolbarAndKeysComeBackAndWhatNoLongerFitsIsDroppedWithALogLine)
{
    // Three toolbar commands, the middle one an id the frame does not know.
    Store(CMainFrame::kQuickAccessEntry, L"32786,40000,59393");
    // A built-in key, a command the program no longer has, and Ctrl+Alt (AltGr) with a letter.
    Store(CMainFrame::kUserKeysEntry, L"32808,12,85;32808,8,67;40000,8,66;32786,24,81");
    // Captures warnings during the frame's creation, which is where the stored entries are read.
    CLogCapture log(LOG_WAR);
    CreateFrame();

    // Only the known toolbar ids remain, in their stored order.
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT, ID_VIEW_STATUS_BAR }), m_frame->GetQuickAccess().Commands());
    const HWND strip = m_frame->GetRibbon().GetQuickAccess().Hwnd();
    EXPECT_TRUE(IsWindowVisible(strip));
    EXPECT_NE(nullptr, GetDlgItem(strip, ID_EXPORT));
    EXPECT_NE(nullptr, GetDlgItem(strip, ID_VIEW_STATUS_BAR));
    // Of the four stored keys, only the first survives.
    EXPECT_EQ(L"32808,12,85", m_frame->GetUserKeys().Save());

    // The built-in table and the user's key.
    const std::vector<ACCEL> table = Table();
    // Eight built-in accelerators, then the user's key appended as entry 8.
    ASSERT_EQ(9u, table.size());
    EXPECT_EQ(ID_HELP_TOPICS, table[6].cmd);
    EXPECT_EQ(ID_RIBBON_MINIMIZE, table[7].cmd);
    // The user's key gets FVIRTKEY and FNOINVERT added to its stored Ctrl+Shift flags; the stored
    // key 85 is 'U'.
    EXPECT_EQ(FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, table[8].fVirt);
    EXPECT_EQ('U', table[8].key);
    EXPECT_EQ(ID_PROGRAM_UNINSTALL, table[8].cmd);

    // One warning for the unknown toolbar id and one for each of the three dropped keys makes
    // four.
    int dropped = 0;
    for (const std::string& line : log.Lines())
        if (line.find("MainFrame") != std::string::npos && line.find("dropped") != std::string::npos)
            ++dropped;
    EXPECT_EQ(4, dropped) << log.Text();
    EXPECT_TRUE(log.Contains("\"32786,24,81\" dropped: Ctrl+Alt is AltGr")) << log.Text();

    // What is saved now is what the frame took.
    ASSERT_TRUE(m_frame->SaveState());
    // The unknown id 40000 is gone from the saved toolbar.
    EXPECT_EQ(L"32786,59393", Saved(CMainFrame::kQuickAccessEntry));
    EXPECT_EQ(L"32808,12,85", Saved(CMainFrame::kUserKeysEntry));
}

TEST_F(CustomizeTest, BothCommandsOpenTheSheetAtTheirPageAndOkAppliesAndSaves)
{
    // The frame shows no menu bar, yet keeps a main menu of four items.
    EXPECT_EQ(nullptr, GetMenu(m_frame->Hwnd()));
    ASSERT_NE(nullptr, m_frame->GetMainMenu());
    EXPECT_EQ(4, GetMenuItemCount(m_frame->GetMainMenu()));

    // Opens the sheet at the commands page, picks category row 1 and command row 1, and adds the
    // command. LB_SETCURSEL sends no notification, so each LBN_SELCHANGE is sent by hand for the
    // page to refresh.
    SSheetSeen seen = RunCustomize(
        ID_CUSTOMIZE, IDD_CUSTOMIZE_COMMANDS,
        [](HWND page) {
            HWND categories = GetDlgItem(page, IDC_CU_CATEGORIES);
            SendMessageW(categories, LB_SETCURSEL, 1, 0);
            SendMessageW(
                page, WM_COMMAND, MAKEWPARAM(IDC_CU_CATEGORIES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(categories));
            HWND commands = GetDlgItem(page, IDC_CU_COMMANDS);
            SendMessageW(commands, LB_SETCURSEL, 1, 0); // Export
            SendMessageW(
                page, WM_COMMAND, MAKEWPARAM(IDC_CU_COMMANDS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(commands));
            SendMessageW(GetDlgItem(page, IDC_CU_ADD), BM_CLICK, 0, 0);
        },
        PSBTN_OK);
    // The sheet has three pages, and the command's page is the one shown.
    EXPECT_EQ(3, seen.pages);
    EXPECT_TRUE(seen.pageShown);
    // OK applied the addition: the frame's list, the strip's button and the saved entry all hold
    // it.
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT }), m_frame->GetQuickAccess().Commands());
    EXPECT_NE(nullptr, GetDlgItem(m_frame->GetRibbon().GetQuickAccess().Hwnd(), ID_EXPORT));
    EXPECT_EQ(L"32786", Saved(CMainFrame::kQuickAccessEntry));

    std::vector<UINT> listed;
    // Opens the sheet at the quick access page, lists the item data of its rows, presses Reset and
    // then cancels.
    seen = RunCustomize(
        ID_CUSTOMIZE_QAT, IDD_CUSTOMIZE_QUICK_ACCESS,
        [&](HWND page) {
            HWND list = GetDlgItem(page, IDC_QA_LIST);
            for (LRESULT row = 0; row < SendMessageW(list, LB_GETCOUNT, 0, 0); ++row)
                listed.push_back(static_cast<UINT>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)));
            SendMessageW(GetDlgItem(page, IDC_QA_RESET), BM_CLICK, 0, 0);
        },
        PSBTN_CANCEL);
    EXPECT_EQ(3, seen.pages);
    EXPECT_TRUE(seen.pageShown);
    // The list was read before Reset, so it shows the toolbar as the first sheet left it.
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT }), listed);
    // Cancelled: the toolbar stays.
    EXPECT_EQ((std::vector<UINT> { ID_EXPORT }), m_frame->GetQuickAccess().Commands());
}

TEST_F(CustomizeTest, TheRibbonsContextMenuAddsRemovesAndMinimises)
{
    kit::QuickAccessBar& bar = m_frame->GetRibbon().GetQuickAccess();
    UINT choice = 0;
    // Replaces the shown menu: each right click returns choice at once, without tracking a menu.
    bar.trackMenu = [&](HMENU, POINT) { return choice; };
    // The Search button of the shown (Start) tab.
    const HWND search = VisibleChild(m_frame->GetRibbon().Hwnd(), ID_SEARCH_UPDATES);
    ASSERT_NE(nullptr, search);
    // Sends WM_CONTEXTMENU with the window's centre in screen coordinates, as GetWindowRect gives
    // them, then pumps so the chosen command runs.
    const auto rightClick = [&](HWND window, UINT chosen) {
        choice = chosen;
        RECT rect = {};
        GetWindowRect(window, &rect);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
            MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        Pump();
    };

    rightClick(search, kit::QuickAccessBar::kAddItem);
    EXPECT_EQ((std::vector<UINT> { ID_SEARCH_UPDATES }), m_frame->GetQuickAccess().Commands());
    // Adding saves at once, without a SaveState call; removing below saves an empty entry the same
    // way.
    EXPECT_EQ(L"32779", Saved(CMainFrame::kQuickAccessEntry));
    rightClick(search, kit::QuickAccessBar::kRemoveItem);
    EXPECT_TRUE(m_frame->GetQuickAccess().Commands().empty());
    EXPECT_EQ(L"", Saved(CMainFrame::kQuickAccessEntry));

    // Height of the full ribbon, compared after minimising and after restoring.
    const int full = m_frame->GetRibbon().Height();
    rightClick(search, ID_RIBBON_MINIMIZE);
    EXPECT_TRUE(m_frame->GetRibbon().IsMinimized());
    EXPECT_LT(m_frame->GetRibbon().Height(), full);
    kit::CmdState state(ID_RIBBON_MINIMIZE);
    m_frame->QueryCommandState(state);
    EXPECT_TRUE(state.enabled && state.checked);
    // The same command from the tab row's context menu restores the full height.
    rightClick(m_frame->GetRibbon().TabControl(), ID_RIBBON_MINIMIZE);
    EXPECT_FALSE(m_frame->GetRibbon().IsMinimized());
    EXPECT_EQ(full, m_frame->GetRibbon().Height());
}

TEST_F(CustomizeTest, TheStatusBarCommandTogglesTheBar)
{
    const HWND statusBar = m_frame->GetStatusBar().Hwnd();
    ASSERT_TRUE(IsWindowVisible(statusBar));
    const struct {
        bool visible;
    } steps[] = { { false }, { true } };
    // The bar starts visible, and each ID_VIEW_STATUS_BAR toggles it: hidden, then shown. The
    // command's checked state follows while the command stays enabled.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.visible);
        Command(ID_VIEW_STATUS_BAR);
        EXPECT_EQ(step.visible, IsWindowVisible(statusBar) != FALSE);
        kit::CmdState state(ID_VIEW_STATUS_BAR);
        m_frame->QueryCommandState(state);
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(step.visible, state.checked);
    }
}

// The real program's ribbon from outside: every command of every tab within
// reach at the first start's width and a narrower one, the key tips read and
// typed, the minimised ribbon kept to the next start, a clean ribbon after
// every change of the window's size; screenshots of each for people to look at.
#include "ProgramTest.h"
#include "Screenshot.h"
#include "TestFixtures.h"
#include "WindowDriver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "res/resource.h"

namespace {

const wchar_t kDropDownClass[] = L"QbRibbonDropDown";
const wchar_t kKeyTipClass[] = L"QbKeyTip";
const int kFrameHeight = 750;

// The main window's ribbon: each tab's groups (by caption id) and their commands.
struct SGroup {
    UINT id;
    std::vector<UINT> commands;
};
struct STab {
    const wchar_t* name;
    std::vector<SGroup> groups;
};

std::vector<STab> Tabs()
{
    const SGroup general { IDS_RIBBON_GROUP_GENERAL, { ID_SEARCH_UPDATES, ID_REFRESH_NEWS, ID_STOP, ID_HISTORY } };
    const SGroup search { IDS_RIBBON_GROUP_SEARCH, { ID_WEB_SEARCH } };
    const SGroup options { IDS_RIBBON_GROUP_OPTIONS, { ID_SETTINGS, ID_LARGE_FONT } };
    const SGroup list { IDS_RIBBON_GROUP_LIST, { ID_COLUMNS, ID_DISPLAY_FILTER } };
    return {
        { L"start", { general, search, options } },
        { L"programs",
            { general, search,
                { IDS_RIBBON_GROUP_SUPPORT, { ID_PROGRAM_UNINSTALL, ID_PROGRAM_CHANGE, ID_PROGRAM_REPAIR } },
                { IDS_RIBBON_GROUP_PROGRAMS,
                    { ID_PROGRAM_DOWNLOAD, ID_PROGRAM_DIRECT_DOWNLOAD, ID_PROGRAM_PURCHASE, ID_PROGRAM_INFO,
                        ID_PROGRAM_NEWS, ID_EXPORT, ID_REFRESH } },
                list, options } },
        { L"import",
            { { IDS_RIBBON_GROUP_IMPORTED, { ID_IMPORT, ID_IMPORT_VIEWS, ID_IMPORT_CLOSE, ID_DOWNLOAD_PACKS } },
                general, search,
                { IDS_RIBBON_GROUP_PROGRAMS,
                    { ID_PROGRAM_DOWNLOAD, ID_PROGRAM_DIRECT_DOWNLOAD, ID_PROGRAM_PURCHASE, ID_PROGRAM_INFO,
                        ID_PROGRAM_NEWS, ID_REFRESH } },
                list, options } },
        { L"cleaner",
            { { IDS_RIBBON_GROUP_CLEANER, { ID_CLEANER_SEARCH } },
                { IDS_RIBBON_GROUP_UNREFERENCED,
                    { ID_CLEANER_OPEN_REGEDIT, ID_CLEANER_BACKUP, ID_CLEANER_REMOVE } } } },
        { L"help", { { IDS_RIBBON_GROUP_HELP, { ID_HELP_PRIVACY, ID_HELP_TOPICS, ID_APP_ABOUT } } } },
    };
}

bool Inside(const RECT& outer, HWND window)
{
    const RECT rect = e2e::ScreenRect(window);
    return rect.left >= outer.left && rect.top >= outer.top && rect.right <= outer.right && rect.bottom <= outer.bottom
        && rect.right > rect.left && rect.bottom > rect.top;
}

class RibbonTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        // The first start's window, not minimised.
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_EQ(ERROR_SUCCESS, m_mainFrame.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_minimized.Delete());
    }

    void SetWidth(int width)
    {
        SetWindowPos(m_frame, nullptr, 0, 0, width, kFrameHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitFor([&] {
            const RECT frame = e2e::ScreenRect(m_frame);
            return frame.right - frame.left == width;
        }));
    }

    std::vector<HWND> VisibleTops(const wchar_t* className) const
    {
        std::vector<HWND> shown;
        for (HWND window : e2e::TopWindows(m_app.Id(), className)) {
            if (IsWindowVisible(window))
                shown.push_back(window);
        }
        return shown;
    }

    // The shown key tips: the id of what each names -> its letters.
    std::map<UINT, std::wstring> KeyTips() const
    {
        std::map<UINT, std::wstring> tips;
        for (HWND tip : VisibleTops(kKeyTipClass))
            tips[static_cast<UINT>(GetWindowLongPtrW(tip, GWLP_ID))] = e2e::Text(tip);
        return tips;
    }

    // Polls until the shown key tips are for exactly these ids.
    bool WaitForTips(const std::vector<UINT>& ids) const
    {
        return WaitFor([&] {
            const std::map<UINT, std::wstring> tips = KeyTips();
            if (tips.size() != ids.size())
                return false;
            for (UINT id : ids) {
                if (tips.count(id) == 0 || tips.at(id).empty())
                    return false;
            }
            return true;
        });
    }

    void Type(const std::wstring& letters)
    {
        for (wchar_t c : letters)
            PostMessageW(m_ribbon, WM_CHAR, c, 0);
    }

    void Shot(const std::wstring& name)
    {
        StillPixels(e2e::ScreenRect(m_frame));
        EXPECT_TRUE(e2e::Screenshot(m_frame, e2e::ArtefactFolder() + L"\\ribbon-" + name + L".png"));
    }

    // Every command of every tab: a visible button inside the ribbon, or in
    // the drop-down of its collapsed group. Leaves a screenshot of each tab.
    void CheckEveryCommandIsReachable(int width)
    {
        const std::vector<STab> tabs = Tabs();
        for (int t = 0; t < static_cast<int>(tabs.size()); ++t) {
            SCOPED_TRACE(testing::Message() << width << " pixels, tab " << t);
            SelectTab(t);
            const RECT ribbon = e2e::ScreenRect(m_ribbon);
            for (const SGroup& group : tabs[static_cast<size_t>(t)].groups) {
                HWND collapsed = e2e::VisibleChild(m_ribbon, group.id);
                if (collapsed == nullptr) {
                    for (UINT id : group.commands) {
                        HWND button = e2e::VisibleChild(m_ribbon, id);
                        ASSERT_NE(nullptr, button) << id << "\n" << e2e::Tree(m_ribbon).c_str();
                        EXPECT_TRUE(Inside(ribbon, button)) << id;
                    }
                    continue;
                }
                EXPECT_NE(1000, width) << "group " << group.id << " is collapsed at the first start's width";
                EXPECT_TRUE(Inside(ribbon, collapsed)) << "group " << group.id;
                ASSERT_TRUE(PostMessageW(collapsed, BM_CLICK, 0, 0));
                HWND dropDown = nullptr;
                ASSERT_TRUE(WaitFor([&] {
                    const std::vector<HWND> shown = VisibleTops(kDropDownClass);
                    dropDown = shown.size() == 1 ? shown.front() : nullptr;
                    return dropDown != nullptr && e2e::VisibleChild(dropDown, group.commands.front()) != nullptr;
                })) << "group "
                    << group.id;
                const RECT area = e2e::ScreenRect(dropDown);
                for (UINT id : group.commands) {
                    HWND button = e2e::VisibleChild(dropDown, id);
                    ASSERT_NE(nullptr, button) << id;
                    EXPECT_TRUE(Inside(area, button)) << id;
                }
                if (group.id == tabs[static_cast<size_t>(t)].groups.back().id)
                    Shot(std::to_wstring(width) + L"-" + tabs[static_cast<size_t>(t)].name + L"-dropped");
                ASSERT_TRUE(PostMessageW(dropDown, WM_KEYDOWN, VK_ESCAPE, 0));
                ASSERT_TRUE(WaitFor([&] { return VisibleTops(kDropDownClass).empty(); }));
            }
            Shot(std::to_wstring(width) + L"-" + tabs[static_cast<size_t>(t)].name);
        }
    }

    e2e::CScopedRegistryValue m_mainFrame { HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_MAINFRAME };
    e2e::CScopedRegistryValue m_minimized { HKEY_CURRENT_USER, e2e::kProfileSection, L"RibbonMinimized" };
};

} // namespace

TEST_F(RibbonTest, EveryCommandOfEveryTabIsWithinReachAtTheFirstStartsWidthAndNarrowerOnes)
{
    Start();
    // The first start's window is 1000 pixels wide: every group shows in full.
    ASSERT_EQ(1000, e2e::ScreenRect(m_frame).right - e2e::ScreenRect(m_frame).left);
    CheckEveryCommandIsReachable(1000);
    SetWidth(700);
    CheckEveryCommandIsReachable(700);
    // The narrowest width the ribbon is made for, and narrower: groups collapse and drop down.
    SetWidth(500);
    CheckEveryCommandIsReachable(500);
    SetWidth(420);
    CheckEveryCommandIsReachable(420);
    QuitAtOnce();
}

TEST_F(RibbonTest, KeyTipsLeadFromAltToACommandAndEscapeStepsBack)
{
    Start();
    const std::vector<UINT> tabLevel { ID_RIBBON_SYSTEM_BUTTON, IDS_RIBBON_TAB_START, IDS_RIBBON_TAB_PROGRAMS,
        IDS_RIBBON_TAB_IMPORT, IDS_RIBBON_TAB_CLEANER, IDS_RIBBON_TAB_HELP };
    // Alt, as the system gives it to the frame.
    ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, SC_KEYMENU, 0));
    ASSERT_TRUE(WaitForTips(tabLevel));
    const std::map<UINT, std::wstring> expected { { ID_RIBBON_SYSTEM_BUTTON, L"F" }, { IDS_RIBBON_TAB_START, L"S" },
        { IDS_RIBBON_TAB_PROGRAMS, L"P" }, { IDS_RIBBON_TAB_IMPORT, L"I" }, { IDS_RIBBON_TAB_CLEANER, L"C" },
        { IDS_RIBBON_TAB_HELP, L"H" } };
    EXPECT_EQ(expected, KeyTips());
    Shot(L"keytips-tabs");

    // P: the Programs tab and its controls' tips.
    const std::vector<STab> tabs = Tabs();
    std::vector<UINT> programs;
    for (const SGroup& group : tabs[1].groups)
        programs.insert(programs.end(), group.commands.begin(), group.commands.end());
    Type(L"p");
    ASSERT_TRUE(WaitForTips(programs));
    EXPECT_EQ(1, SelectedTab());
    Shot(L"keytips-programs");

    // Escape steps back to the tabs, and once more ends the tips.
    ASSERT_TRUE(PostMessageW(m_ribbon, WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(WaitForTips(tabLevel));
    ASSERT_TRUE(PostMessageW(m_ribbon, WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(WaitForTips({}));

    // Alt, P, then Export's letters: the export wizard opens.
    ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, SC_KEYMENU, 0));
    ASSERT_TRUE(WaitForTips(tabLevel));
    Type(L"P");
    ASSERT_TRUE(WaitForTips(programs));
    const std::wstring exportTip = KeyTips()[ID_EXPORT];
    ASSERT_FALSE(exportTip.empty());
    Type(exportTip);
    HWND welcome = e2e::FindDialog(m_app.Id(), IDD_EXPORT_WELCOME);
    ASSERT_NE(nullptr, welcome);
    EXPECT_TRUE(KeyTips().empty());
    ASSERT_TRUE(e2e::PressSheetButton(GetParent(welcome), PSBTN_CANCEL));
    EXPECT_TRUE(e2e::WaitGone(GetParent(welcome)));
    QuitAtOnce();
}

TEST_F(RibbonTest, TheMinimisedRibbonDropsATabDownAndIsKeptToTheNextStart)
{
    Start();
    const LONG fullHeight = e2e::ScreenRect(m_ribbon).bottom - e2e::ScreenRect(m_ribbon).top;
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_RIBBON_MINIMIZE));
    ASSERT_TRUE(
        WaitFor([&] { return e2e::ScreenRect(m_ribbon).bottom - e2e::ScreenRect(m_ribbon).top < fullHeight / 2; }));
    EXPECT_EQ(nullptr, e2e::VisibleChild(m_ribbon, ID_SEARCH_UPDATES));
    Shot(L"minimised");

    // The keyboard drops the Cleaner tab's groups down over the page.
    ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, SC_KEYMENU, 0));
    ASSERT_TRUE(WaitFor([&] { return KeyTips().size() == 6; }));
    Type(L"c");
    ASSERT_TRUE(WaitForTips({ ID_CLEANER_SEARCH, ID_CLEANER_OPEN_REGEDIT, ID_CLEANER_BACKUP, ID_CLEANER_REMOVE }));
    const std::vector<HWND> dropped = VisibleTops(kDropDownClass);
    ASSERT_EQ(1u, dropped.size());
    EXPECT_NE(nullptr, e2e::VisibleChild(dropped.front(), ID_CLEANER_SEARCH));
    EXPECT_GE(e2e::ScreenRect(dropped.front()).top, e2e::ScreenRect(m_tabs).bottom - 1);
    Shot(L"minimised-dropped");
    ASSERT_TRUE(PostMessageW(dropped.front(), WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(PostMessageW(m_ribbon, WM_KEYDOWN, VK_ESCAPE, 0));
    ASSERT_TRUE(WaitFor([&] { return VisibleTops(kDropDownClass).empty() && KeyTips().empty(); }));
    QuitAtOnce();

    // The next start comes up minimised; the command gives the group area back.
    DWORD stored = 0;
    EXPECT_TRUE(m_minimized.ReadDword(stored));
    EXPECT_EQ(1u, stored);
    Start();
    EXPECT_LT(e2e::ScreenRect(m_ribbon).bottom - e2e::ScreenRect(m_ribbon).top, fullHeight / 2);
    ASSERT_TRUE(e2e::Cmd(m_frame, ID_RIBBON_MINIMIZE));
    ASSERT_TRUE(
        WaitFor([&] { return e2e::ScreenRect(m_ribbon).bottom - e2e::ScreenRect(m_ribbon).top == fullHeight; }));
    EXPECT_NE(nullptr, e2e::VisibleChild(m_ribbon, ID_SEARCH_UPDATES));
    QuitAtOnce();
}

// After each change of the window's size the ribbon shows what a full repaint
// shows: no control keeps the pixels of where it stood before. Screenshots of
// both, for each change, stay for people to look at.
TEST_F(RibbonTest, AfterEachSizeChangeTheRibbonShowsWhatAFullRepaintShows)
{
    Start();
    // The Programs tab has the most groups that change their size.
    SelectTab(1);
    StillPixels(e2e::ScreenRect(m_frame));
    const auto sizeCommand = [&](WPARAM command, bool zoomed) {
        ASSERT_TRUE(PostMessageW(m_frame, WM_SYSCOMMAND, command, 0));
        ASSERT_TRUE(WaitFor([&] { return (IsZoomed(m_frame) != FALSE) == zoomed; }));
    };
    const struct {
        const wchar_t* name;
        std::function<void()> change;
    } steps[] = {
        // Each from a width where the groups stand at other sizes.
        { L"narrower", [&] { SetWidth(700); } },
        { L"maximised", [&] { sizeCommand(SC_MAXIMIZE, true); } },
        { L"restored", [&] { sizeCommand(SC_RESTORE, false); } },
        { L"wider", [&] { SetWidth(1000); } },
    };
    for (const auto& step : steps) {
        const std::wstring name = step.name;
        SCOPED_TRACE(testing::Message() << std::string(name.begin(), name.end()));
        step.change();
        const RECT ribbon = e2e::ScreenRect(m_ribbon);
        const std::vector<DWORD> shown = StillPixels(ribbon);
        EXPECT_TRUE(e2e::Screenshot(m_ribbon, e2e::ArtefactFolder() + L"\\ribbon-" + name + L".png"));
        ASSERT_TRUE(RedrawWindow(m_frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME));
        const std::vector<DWORD> repainted = StillPixels(ribbon);
        EXPECT_TRUE(e2e::Screenshot(m_ribbon, e2e::ArtefactFolder() + L"\\ribbon-" + name + L"-repainted.png"));
        ASSERT_EQ(shown.size(), repainted.size());
        size_t changed = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            changed += shown[i] != repainted[i] ? 1 : 0;
        EXPECT_EQ(0u, changed) << "pixels of the ribbon changed by a full repaint";
    }
    QuitAtOnce();
}

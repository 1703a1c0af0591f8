// The ribbon of the main window's table in a demo frame, driven as another
// program would drive it: find buttons by command id, read, click, select tabs.
#include "DemoRibbon.h"
#include "TestFrame.h"

#include "kit/controls/CommandTip.h"
#include "kit/controls/HotButton.h"
#include "kit/controls/Ribbon.h"

#include "Screenshot.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class RibbonTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(1000, 400));
        ASSERT_TRUE(m_ribbon.Create(m_frame.Hwnd(), demo::MainRibbonTable(), demo::Text));
        m_ribbon.onTabChanged = [this](int index) { m_tabEvents.push_back(index); };
        m_frame.onSize = [this] {
            RECT client = m_frame.ClientRect();
            m_ribbon.Move(RECT { 0, 0, client.right, m_ribbon.Height() });
        };
        m_frame.onSize();
        m_ribbon.UpdateCommandStates(m_frame.Query());
        UpdateWindow(m_frame.Hwnd());
        Pump();
    }

    // Selects a tab the way another process does: TCM_SETCURSEL, then the notification.
    void SwitchTab(int index)
    {
        HWND tabs = FindVisibleChild(m_frame.Hwnd(), kit::Ribbon::kTabControlId);
        SendMessageW(tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR notify { tabs, kit::Ribbon::kTabControlId, static_cast<UINT>(TCN_SELCHANGE) };
        SendMessageW(GetParent(tabs), WM_NOTIFY, kit::Ribbon::kTabControlId, reinterpret_cast<LPARAM>(&notify));
    }

    // Captions of the shown groups, left to right.
    std::vector<std::wstring> ShownGroups() const
    {
        std::vector<std::pair<LONG, std::wstring>> groups;
        EnumChildWindows(m_ribbon.Hwnd(), CollectGroup, reinterpret_cast<LPARAM>(&groups));
        std::sort(groups.begin(), groups.end());
        std::vector<std::wstring> captions;
        for (const auto& group : groups)
            captions.push_back(group.second);
        return captions;
    }

    static BOOL CALLBACK CollectGroup(HWND child, LPARAM lParam)
    {
        auto& groups = *reinterpret_cast<std::vector<std::pair<LONG, std::wstring>>*>(lParam);
        wchar_t className[64] = L"";
        GetClassNameW(child, className, 64);
        RECT rect {};
        GetWindowRect(child, &rect);
        if (std::wstring(className) == kit::Ribbon::kGroupClass && IsWindowVisible(child))
            groups.emplace_back(rect.left, WindowText(child));
        return TRUE;
    }

    TestFrame m_frame;
    kit::Ribbon m_ribbon;
    std::vector<int> m_tabEvents;
};

TEST_F(RibbonTest, ShowsFiveTabsAndTheGroupsOfTheSelectedOne)
{
    HWND tabs = FindVisibleChild(m_frame.Hwnd(), kit::Ribbon::kTabControlId);
    ASSERT_NE(nullptr, tabs);
    ASSERT_EQ(5, SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));

    struct Case {
        int tab;
        const wchar_t* caption;
        std::vector<std::wstring> groups;
        std::vector<UINT> shown;
        std::vector<UINT> hidden;
    } cases[] = {
        { 3, L"&Cleaner", { L"General", L"Unreferenced entries" }, { 32947, 32948, 32949, 32950 }, { 32779, 32782 } },
        { 0, L"&Start page", { L"General", L"Search", L"Options" }, { 32779, 32781, 32780, 32784, 32795, 32775, 32840 },
            { 32808, 32947 } },
        { 1, L"&Programs", { L"General", L"Search", L"Support", L"Programs", L"List", L"Options" },
            { 32808, 32843, 32842, 32790, 32952, 32791, 32809, 32793, 32786, 32933, 32879, 32839 }, { 32785, 32947 } },
        { 2, L"&Import", { L"Imported lists", L"General", L"Search", L"Programs", L"List", L"Options" },
            { 32785, 32794, 32787, 32788, 32779, 32933 }, { 32808, 32786 } },
        { 4, L"&Help", { L"Help" }, { 32782, 32834, 57664 }, { 32779 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab);
        wchar_t caption[64] = L"";
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = 64;
        SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(c.tab), reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(std::wstring(c.caption), caption);

        SwitchTab(c.tab);
        EXPECT_EQ(c.tab, m_tabEvents.back());
        EXPECT_EQ(c.tab, m_ribbon.GetSelectedTab());
        EXPECT_EQ(c.groups, ShownGroups());
        for (UINT id : c.shown)
            EXPECT_NE(nullptr, FindVisibleChild(m_frame.Hwnd(), id)) << id;
        for (UINT id : c.hidden)
            EXPECT_EQ(nullptr, FindVisibleChild(m_frame.Hwnd(), id)) << id;
    }

    // The frame's own selection shows the groups but raises no event.
    size_t events = m_tabEvents.size();
    m_ribbon.SelectTab(4);
    EXPECT_EQ(4, SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
    EXPECT_EQ((std::vector<std::wstring> { L"Help" }), ShownGroups());
    EXPECT_EQ(events, m_tabEvents.size());
    EXPECT_EQ(5002u, m_ribbon.TabId(4));
}

TEST_F(RibbonTest, ButtonsAreFoundByCommandReadClickedAndDisabledByTheirState)
{
    struct Case {
        UINT id;
        const wchar_t* text;
    } cases[] = { { 32779, L"&Search for updates" }, { 32780, L"&Stop" }, { 32775, L"Settings" }, { 5010, L"&File" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND button = FindVisibleChild(m_frame.Hwnd(), c.id);
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(std::wstring(c.text), WindowText(button));
    }

    SendMessageW(FindVisibleChild(m_frame.Hwnd(), 32779), BM_CLICK, 0, 0);
    EXPECT_EQ((std::vector<UINT> { 32779 }), m_frame.commands);

    // The frame says: busy. Search is disabled, Stop enabled, Large font checked.
    m_frame.SetState(32779, false);
    m_frame.SetState(32781, false);
    m_frame.SetState(32840, true, true);
    m_ribbon.UpdateCommandStates(m_frame.Query());
    for (HWND button : FindChildren(m_frame.Hwnd(), 32779)) // on every tab
        EXPECT_FALSE(IsWindowEnabled(button));
    EXPECT_FALSE(IsWindowEnabled(FindVisibleChild(m_frame.Hwnd(), 32781)));
    EXPECT_TRUE(IsWindowEnabled(FindVisibleChild(m_frame.Hwnd(), 32780)));
    auto* largeFont = dynamic_cast<kit::HotButton*>(kit::Wnd::FromHandle(FindVisibleChild(m_frame.Hwnd(), 32840)));
    ASSERT_NE(nullptr, largeFont);
    EXPECT_TRUE(largeFont->IsChecked());

    m_frame.SetState(32779, true);
    m_ribbon.UpdateCommandStates(m_frame.Query());
    EXPECT_TRUE(IsWindowEnabled(FindVisibleChild(m_frame.Hwnd(), 32779)));
}

TEST_F(RibbonTest, PopupMenusCarryTheirItemsAndStates)
{
    m_frame.SetState(32803, true, true);
    m_frame.SetState(32811, false);
    m_ribbon.UpdateCommandStates(m_frame.Query());

    struct Case {
        int tab;
        int items;
    } cases[] = { { 1, 6 }, { 2, 7 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        HMENU menu = m_ribbon.BuildPopupMenu(32839, c.tab);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(c.items, GetMenuItemCount(menu));
        wchar_t text[64] = L"";
        GetMenuStringW(menu, 32803, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(L"Current programs", text);
        EXPECT_TRUE(GetMenuState(menu, 32803, MF_BYCOMMAND) & MF_CHECKED);
        EXPECT_TRUE(GetMenuState(menu, 32811, MF_BYCOMMAND) & MF_GRAYED);
        EXPECT_FALSE(GetMenuState(menu, 32804, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
        DestroyMenu(menu);
    }

    // Items replaced at run time: the Columns pop-up of one tab only.
    m_ribbon.SetPopupItems(1, 32879, { { 32882, 0, L"Name" }, { 32883, 0, L"Publisher" } });
    HMENU programs = m_ribbon.BuildPopupMenu(32879, 1);
    HMENU import = m_ribbon.BuildPopupMenu(32879, 2);
    EXPECT_EQ(2, GetMenuItemCount(programs));
    EXPECT_EQ(0, GetMenuItemCount(import));
    DestroyMenu(programs);
    DestroyMenu(import);

    m_ribbon.AddPopupItem(32794, { 32936, 0, L"My list" });
    m_ribbon.AddPopupItem(32794, { 32937, 0, L"Office" });
    m_ribbon.RemovePopupItem(32794, 32936);
    HMENU views = m_ribbon.BuildPopupMenu(32794, 2);
    ASSERT_EQ(1, GetMenuItemCount(views));
    EXPECT_EQ(32937u, GetMenuItemID(views, 0));
    DestroyMenu(views);
    EXPECT_EQ(nullptr, m_ribbon.BuildPopupMenu(32779));
}

TEST_F(RibbonTest, EnterInTheSearchBoxRaisesTheEvent)
{
    std::vector<std::wstring> entered;
    m_ribbon.onEditEnter = [&](UINT id, const std::wstring& text) {
        EXPECT_EQ(32795u, id);
        entered.push_back(text);
    };
    SwitchTab(1);
    HWND edit = FindVisibleChild(m_frame.Hwnd(), 32795);
    ASSERT_NE(nullptr, edit);
    SetWindowTextW(edit, L"zip tool");
    EXPECT_EQ(L"zip tool", m_ribbon.GetEditText(32795));
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ((std::vector<std::wstring> { L"zip tool" }), entered);

    m_ribbon.SetEditText(32795, L"again");
    for (HWND box : FindChildren(m_frame.Hwnd(), 32795))
        EXPECT_EQ(L"again", WindowText(box));
    EXPECT_FALSE(m_ribbon.IsEditing(32795));
    SetFocus(edit);
    EXPECT_TRUE(m_ribbon.IsEditing(32795));
}

TEST_F(RibbonTest, SystemButtonOpensTheBackstageWhoseCommandsReachTheFrame)
{
    kit::Backstage& backstage = m_ribbon.GetBackstage();
    EXPECT_FALSE(backstage.IsShown());
    SendMessageW(FindVisibleChild(m_frame.Hwnd(), 5010), BM_CLICK, 0, 0);
    ASSERT_TRUE(backstage.IsShown());
    struct Case {
        UINT id;
        const wchar_t* text;
    } cases[] = { { 32775, L"Settings" }, { 57665, L"Close window" }, { 32778, L"Exit" } };
    for (const Case& c : cases) {
        HWND button = FindVisibleChild(backstage.Hwnd(), c.id);
        ASSERT_NE(nullptr, button) << c.id;
        EXPECT_EQ(std::wstring(c.text), WindowText(button));
    }
    // Each command once, though Exit is both listed and the bottom bar's.
    int exitButtons = 0;
    for (HWND child = GetWindow(backstage.Hwnd(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        exitButtons += GetDlgCtrlID(child) == 32778 ? 1 : 0;
    EXPECT_EQ(1, exitButtons);
    // Exit stands on the bottom bar, below the others.
    RECT exit {};
    RECT close {};
    GetWindowRect(FindVisibleChild(backstage.Hwnd(), 32778), &exit);
    GetWindowRect(FindVisibleChild(backstage.Hwnd(), 57665), &close);
    EXPECT_GT(exit.top, close.bottom);

    SendMessageW(FindVisibleChild(backstage.Hwnd(), 32775), BM_CLICK, 0, 0);
    EXPECT_FALSE(backstage.IsShown());
    EXPECT_EQ((std::vector<UINT> { 32775 }), m_frame.commands);

    // Back closes it without a command.
    SendMessageW(FindVisibleChild(m_frame.Hwnd(), 5010), BM_CLICK, 0, 0);
    ASSERT_TRUE(backstage.IsShown());
    SendMessageW(FindVisibleChild(backstage.Hwnd(), kit::Backstage::kBackButtonId), BM_CLICK, 0, 0);
    EXPECT_FALSE(backstage.IsShown());
    EXPECT_EQ(1u, m_frame.commands.size());
}

struct TooltipSearch {
    HWND ribbon;
    HWND found;
};

BOOL CALLBACK CheckTooltip(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<TooltipSearch*>(lParam);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    HWND owner = GetWindow(window, GW_OWNER);
    bool ours = owner == search.ribbon || owner == GetAncestor(search.ribbon, GA_ROOT);
    if (ours && lstrcmpiW(className, TOOLTIPS_CLASSW) == 0)
        search.found = window;

    return TRUE;
}

// The ribbon's tooltip: owned by the ribbon, of the tooltip class.
HWND FindTooltip(HWND ribbon)
{
    TooltipSearch search { ribbon, nullptr };
    EnumThreadWindows(GetCurrentThreadId(), CheckTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A command's tip: its caption as the title over its description (left out
// where it only repeats the caption). Shown, the tip's window is the size of
// its layout, which holds every line; a screenshot of it stays.
TEST_F(RibbonTest, TooltipsShowTheCaptionOverTheDescriptionOfTheirCommand)
{
    HWND tooltip = FindTooltip(m_ribbon.Hwnd());
    ASSERT_NE(nullptr, tooltip);
    auto* tip = dynamic_cast<kit::CommandTip*>(kit::Wnd::FromHandle(tooltip));
    ASSERT_NE(nullptr, tip);
    struct Case {
        UINT id;
        const wchar_t* title;
        const wchar_t* description;
    } cases[] = {
        { 32779, L"Search for updates", L"Scans your computer for installed programs and possible updates" },
        { 32839, L"Display filter", L"Opens the filter settings." },
        { 57664, L"About Quellbrook", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND button = FindChildren(m_frame.Hwnd(), c.id).at(0);
        NMTTDISPINFOW info {};
        info.hdr = NMHDR { tooltip, reinterpret_cast<UINT_PTR>(button), static_cast<UINT>(TTN_GETDISPINFOW) };
        SendMessageW(m_ribbon.Hwnd(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        ASSERT_NE(nullptr, info.lpszText);
        EXPECT_NE(L'\0', info.lpszText[0]); // a tip shows
        const kit::CommandTipLayout& layout = tip->Layout();
        EXPECT_EQ(std::wstring(c.title), layout.title);
        std::wstring description;
        for (const std::wstring& line : layout.lines)
            description += (description.empty() ? L"" : L" ") + line;
        EXPECT_EQ(std::wstring(c.description), description);
    }

    // The search's tip under the mouse: two lines or more, all inside the window.
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    HWND search = FindVisibleChild(m_frame.Hwnd(), 32779);
    ASSERT_NE(nullptr, search);
    RECT rect {};
    GetClientRect(search, &rect);
    POINT centre { rect.right / 2, rect.bottom / 2 };
    const LPARAM inside = MAKELPARAM(centre.x, centre.y);
    ClientToScreen(search, &centre);
    SetCursorPos(centre.x, centre.y);
    SendMessageW(search, WM_MOUSEMOVE, 0, inside);
    bool shown = false;
    for (DWORD start = GetTickCount(); !shown && GetTickCount() - start < 3000; Sleep(20)) {
        Pump();
        shown = IsWindowVisible(tooltip) != FALSE;
    }
    ASSERT_TRUE(shown);
    Pump();
    const kit::CommandTipLayout& layout = tip->Layout();
    EXPECT_EQ(L"Search for updates", layout.title);
    EXPECT_GE(layout.lines.size(), 2u);
    RECT client {};
    GetClientRect(tooltip, &client);
    EXPECT_EQ(layout.size.cx, client.right);
    EXPECT_EQ(layout.size.cy, client.bottom);
    const kit::CommandTipMetrics metrics = tip->Metrics();
    EXPECT_EQ(metrics.padding, layout.titleTop);
    EXPECT_EQ(
        client.bottom - metrics.padding, layout.linesTop + static_cast<int>(layout.lines.size()) * metrics.lineHeight);
    RedrawWindow(tooltip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(e2e::Screenshot(tooltip, e2e::ArtefactFolder() + L"\\tooltip-search-for-updates.png"));
    SendMessageW(tooltip, TTM_POP, 0, 0);
}

// A pop-up's menu opens where its tooltip stands (below the button): the tip
// goes when the menu opens and does not come back while it is open, whether
// it showed already or was still waiting for the hover's delay; after the
// menu the button's tip shows again.
TEST_F(RibbonTest, APopupsTooltipStaysAwayWhileItsMenuIsOpen)
{
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SwitchTab(1);
    HWND tooltip = FindTooltip(m_ribbon.Hwnd());
    HWND filter = FindVisibleChild(m_frame.Hwnd(), 32839);
    ASSERT_TRUE(tooltip && filter);
    RECT rect {};
    GetClientRect(filter, &rect);
    POINT centre { rect.right / 2, rect.bottom / 2 };
    const LPARAM inside = MAKELPARAM(centre.x, centre.y);
    ClientToScreen(filter, &centre);
    const auto waitShown = [&](DWORD ms) {
        for (DWORD start = GetTickCount(); GetTickCount() - start < ms; Sleep(20)) {
            Pump();
            if (IsWindowVisible(tooltip))
                return true;
        }
        return false;
    };
    // Under Wine the display takes a pointer move later: a move before may
    // still come and put the pointer back. It must stand where it was put.
    const auto moveCursor = [&](POINT to) {
        int still = 0;
        for (DWORD start = GetTickCount(); still < 3 && GetTickCount() - start < 2000; Sleep(20)) {
            POINT now {};
            GetCursorPos(&now);
            if (now.x == to.x && now.y == to.y) {
                ++still;
            } else {
                still = 0;
                SetCursorPos(to.x, to.y);
            }
            Pump();
        }
    };
    // The mouse leaves for a place without a tooltip, or comes onto the button.
    const auto leave = [&] {
        moveCursor(POINT { 0, 0 });
        MSG away { m_ribbon.Hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(1, 1), GetTickCount(), { 0, 0 } };
        SendMessageW(tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
        Pump();
    };
    // A tooltip shows only over the active window: the frame takes the
    // activation back should anything on the desktop have taken it meanwhile.
    const auto enter = [&] {
        if (GetForegroundWindow() != m_frame.Hwnd()) {
            SetForegroundWindow(m_frame.Hwnd());
            for (DWORD start = GetTickCount(); GetActiveWindow() != m_frame.Hwnd() && GetTickCount() - start < 2000;
                 Sleep(20))
                Pump();
        }
        moveCursor(centre);
        SendMessageW(filter, WM_MOUSEMOVE, 0, inside);
    };
    // What a tooltip that does not show depends on, for a failure's message.
    const auto whatStands = [&] {
        POINT cursor {};
        GetCursorPos(&cursor);
        return testing::Message() << "active " << GetActiveWindow() << " (frame " << m_frame.Hwnd() << "), cursor "
                                  << cursor.x << "," << cursor.y << " (button centre " << centre.x << "," << centre.y
                                  << "), window there " << WindowFromPoint(cursor) << " (button " << filter << ")";
    };
    const struct {
        const char* name;
        bool tipShown; // the hover lasted the tooltip's delay
    } cases[] = { { "shown", true }, { "waiting", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        leave();
        enter();
        if (c.tipShown) {
            ASSERT_TRUE(waitShown(3000));
        }
        bool tipOverMenu = true;
        m_ribbon.trackMenu = [&](HMENU, POINT) {
            // As long as a user looks at the menu, longer than the tooltip's delay.
            tipOverMenu = waitShown(2000);
            return 0u;
        };
        SendMessageW(filter, BM_CLICK, 0, 0);
        EXPECT_FALSE(tipOverMenu);
        m_ribbon.trackMenu = nullptr;
        // Away from the button and back: its tip shows again.
        leave();
        enter();
        EXPECT_TRUE(waitShown(3000)) << whatStands();
        SendMessageW(tooltip, TTM_POP, 0, 0);
    }
}

TEST_F(RibbonTest, FontHeightsChangeTheRibbonsHeight)
{
    m_ribbon.SetFontHeight(11);
    int heightChanges = 0;
    m_ribbon.onHeightChanged = [&] { ++heightChanges; };
    int previous = m_ribbon.Height();
    for (int height : { 13, 15 }) {
        SCOPED_TRACE(height);
        m_ribbon.SetFontHeight(height);
        EXPECT_GT(m_ribbon.Height(), previous);
        RECT window {};
        GetWindowRect(m_ribbon.Hwnd(), &window);
        EXPECT_EQ(m_ribbon.Height(), window.bottom - window.top);
        previous = m_ribbon.Height();
    }
    EXPECT_EQ(2, heightChanges);
    m_ribbon.SetFontHeight(15);
    EXPECT_EQ(2, heightChanges);
}

// Paints both colour schemes on screen, checks the colours the scheme names
// where nothing covers the ribbon's own background, and leaves screenshots.
TEST_F(RibbonTest, PaintsBothSchemesAndLeavesScreenshots)
{
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SwitchTab(1);
    struct Case {
        const wchar_t* name;
        kit::RibbonScheme scheme;
    } cases[] = { { L"darkgray", kit::RibbonScheme::DarkGray() }, { L"white", kit::RibbonScheme::White() } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + wcslen(c.name)));
        m_ribbon.SetScheme(c.scheme);
        RedrawWindow(m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        RECT ribbon {};
        GetWindowRect(m_ribbon.Hwnd(), &ribbon);
        HDC screen = GetDC(nullptr);
        // The far right of the tab row, the group area and the two bottom lines.
        EXPECT_EQ(c.scheme.tabRow, GetPixel(screen, ribbon.right - 3, ribbon.top + 3));
        EXPECT_EQ(c.scheme.groupArea, GetPixel(screen, ribbon.right - 3, ribbon.top + m_ribbon.Height() / 2));
        EXPECT_EQ(c.scheme.bottomShadow, GetPixel(screen, ribbon.right - 3, ribbon.bottom - 1));
        EXPECT_EQ(c.scheme.bottomLine, GetPixel(screen, ribbon.right - 3, ribbon.bottom - 2));
        ReleaseDC(nullptr, screen);
        EXPECT_TRUE(e2e::Screenshot(m_frame.Hwnd(), e2e::ArtefactFolder() + L"\\ribbon-" + c.name + L".png"));
    }
}

} // namespace

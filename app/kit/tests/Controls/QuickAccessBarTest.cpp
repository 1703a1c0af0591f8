// The quick access toolbar in the ribbon's tab row, the context menu of the
// ribbon's controls and of the toolbar's buttons, and the minimised ribbon,
// in the main window's ribbon in a demo frame.
#include "DemoRibbon.h"
#include "TestFrame.h"

#include "kit/app/Dpi.h"
#include "kit/controls/CommandTip.h"
#include "kit/controls/QuickAccessBar.h"
#include "kit/controls/Ribbon.h"

#include "Screenshot.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const UINT kCustomizeQuickAccess = 9607;
const UINT kCustomize = 35001;
const UINT kMinimize = 9608;

// A menu item as the test sees it.
struct MenuLine {
    UINT id;
    std::wstring text; // empty for a separator
    bool grayed;
    bool checked;

    bool operator==(const MenuLine& other) const
    {
        return id == other.id && text == other.text && grayed == other.grayed && checked == other.checked;
    }
};

std::vector<MenuLine> Lines(HMENU menu)
{
    std::vector<MenuLine> lines;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = L"";
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR)
            lines.push_back(MenuLine { 0, L"", false, false }); // (a separator counts as greyed)
        else
            lines.push_back(
                MenuLine { GetMenuItemID(menu, i), text, (state & MF_GRAYED) != 0, (state & MF_CHECKED) != 0 });
    }
    return lines;
}

std::ostream& operator<<(std::ostream& out, const MenuLine& line)
{
    return out << line.id << " " << testing::PrintToString(line.text) << (line.grayed ? " grayed" : "")
               << (line.checked ? " checked" : "");
}

POINT CentreOf(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return POINT { (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 };
}

// The frame's commands below "Add to" or "Remove from".
std::vector<MenuLine> FrameCommands(bool minimised)
{
    return {
        { kCustomizeQuickAccess, L"Customize Quick Access Toolbar...", false, false },
        { kCustomize, L"Customize...", false, false },
        { 0, L"", false, false },
        { kMinimize, L"Minimize the Ribbon", false, minimised },
    };
}

class QuickAccessBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(1000, 400));
        ASSERT_TRUE(m_ribbon.Create(m_frame.Hwnd(), demo::MainRibbonTable(), demo::Text));
        m_frame.onSize = [this] {
            RECT client = m_frame.ClientRect();
            m_ribbon.Move(RECT { 0, 0, client.right, m_ribbon.Height() });
        };
        m_frame.onSize();
        kit::QuickAccessBar& bar = m_ribbon.GetQuickAccess();
        bar.onAdd = [this](UINT id) { m_added.push_back(id); };
        bar.onRemove = [this](UINT id) { m_removed.push_back(id); };
        bar.trackMenu = [this](HMENU menu, POINT) {
            m_shown = Lines(menu);
            return m_choice;
        };
        Refresh();
    }

    void Refresh()
    {
        m_ribbon.UpdateCommandStates(m_frame.Query());
        m_ribbon.GetQuickAccess().UpdateCommandStates(m_frame.Query());
        UpdateWindow(m_frame.Hwnd());
        Pump();
    }

    // A right click on a window: its context menu message, which climbs to the ribbon.
    void RightClick(HWND window, UINT choice)
    {
        m_shown.clear();
        m_choice = choice;
        const POINT point = CentreOf(window);
        SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(point.x, point.y));
        Pump();
    }

    HWND Strip() { return m_ribbon.GetQuickAccess().Hwnd(); }
    HWND Tabs() { return FindVisibleChild(m_frame.Hwnd(), kit::Ribbon::kTabControlId); }
    LONG LeftOf(HWND window) { return ScreenRectOf(window).left; }
    RECT ScreenRectOf(HWND window)
    {
        RECT rect {};
        GetWindowRect(window, &rect);
        return rect;
    }

    TestFrame m_frame;
    kit::Ribbon m_ribbon;
    std::vector<UINT> m_added;
    std::vector<UINT> m_removed;
    std::vector<MenuLine> m_shown;
    UINT m_choice = 0;
};

TEST_F(QuickAccessBarTest, ItsButtonsStandBesideTheSystemButtonAndRunTheirCommands)
{
    kit::QuickAccessBar& bar = m_ribbon.GetQuickAccess();
    HWND system = FindVisibleChild(m_frame.Hwnd(), 5010);
    ASSERT_NE(nullptr, system);
    RECT systemRect {};
    GetWindowRect(system, &systemRect);
    const LONG tabsAlone = LeftOf(Tabs());
    EXPECT_FALSE(IsWindowVisible(Strip())); // empty at first

    bar.SetCommands({ 32786, 32779 });
    Refresh();
    ASSERT_TRUE(IsWindowVisible(Strip()));
    EXPECT_GE(LeftOf(Strip()), systemRect.right);
    EXPECT_EQ(tabsAlone + bar.RequiredWidth() + 2, LeftOf(Tabs()));
    HWND exportButton = FindVisibleChild(Strip(), 32786);
    HWND searchButton = FindVisibleChild(Strip(), 32779);
    ASSERT_NE(nullptr, exportButton);
    ASSERT_NE(nullptr, searchButton);
    EXPECT_EQ(L"Export", WindowText(exportButton));
    EXPECT_EQ(L"&Search for updates", WindowText(searchButton));
    EXPECT_LT(LeftOf(exportButton), LeftOf(searchButton));

    SendMessageW(exportButton, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ((std::vector<UINT> { 32786 }), m_frame.commands);

    // The buttons follow their commands' states.
    m_frame.SetState(32779, false);
    m_frame.SetState(32786, true, true);
    Refresh();
    EXPECT_FALSE(IsWindowEnabled(searchButton));
    auto* exportObject = dynamic_cast<kit::HotButton*>(kit::Wnd::FromHandle(exportButton));
    ASSERT_NE(nullptr, exportObject);
    EXPECT_TRUE(exportObject->IsChecked());

    // The tooltip is the command's caption over its description. Each tooltip
    // of the frame is asked: the strip answers its own only.
    const kit::CommandTip* tip = nullptr;
    for (HWND window = GetWindow(GetDesktopWindow(), GW_CHILD); window; window = GetWindow(window, GW_HWNDNEXT)) {
        wchar_t className[64] = L"";
        GetClassNameW(window, className, 64);
        if (GetWindow(window, GW_OWNER) != m_frame.Hwnd() || lstrcmpiW(className, TOOLTIPS_CLASSW) != 0)
            continue;
        NMTTDISPINFOW info {};
        info.hdr = NMHDR { window, reinterpret_cast<UINT_PTR>(exportButton), static_cast<UINT>(TTN_GETDISPINFOW) };
        SendMessageW(Strip(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        if (info.lpszText != nullptr && info.lpszText[0] != L'\0')
            tip = dynamic_cast<const kit::CommandTip*>(kit::Wnd::FromHandle(window));
    }
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(L"Export", tip->Layout().title);
    std::wstring description;
    for (const std::wstring& line : tip->Layout().lines)
        description += (description.empty() ? L"" : L" ") + line;
    EXPECT_EQ(L"Exports all or a part of the program in a file.", description);

    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Pump();
    EXPECT_TRUE(e2e::Screenshot(m_ribbon.Hwnd(), e2e::ArtefactFolder() + L"\\ribbon-quick-access.png"));

    bar.SetCommands({});
    Refresh();
    EXPECT_FALSE(IsWindowVisible(Strip()));
    EXPECT_EQ(tabsAlone, LeftOf(Tabs()));
}

// However many commands the toolbar holds, it takes only the room the tabs
// leave: at every width the first buttons that fit stand in the strip, the
// rest are in the overflow button's menu at its end, and every tab stands
// whole in the tab row, where a click selects it. Without room even for the
// overflow button the strip does not show.
TEST_F(QuickAccessBarTest, CommandsThatDoNotFitGoIntoTheOverflowMenuAndEveryTabKeepsItsRoom)
{
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    kit::QuickAccessBar& bar = m_ribbon.GetQuickAccess();
    const std::vector<UINT> commands { 32779, 32781, 32775, 32840, 32808, 32786 };
    bar.SetCommands(commands);
    m_frame.SetState(32786, false);
    Refresh();
    HWND system = FindVisibleChild(m_frame.Hwnd(), 5010);
    ASSERT_NE(nullptr, system);
    enum class Seen { All, Some, OverflowOnly, Hidden };
    std::set<Seen> seen;
    for (int width = 1400; width >= 300; width -= 10) {
        SCOPED_TRACE(width);
        m_ribbon.Move(RECT { 0, 0, width, m_ribbon.Height() });
        Refresh();
        HWND tabs = Tabs();
        ASSERT_NE(nullptr, tabs);
        size_t shown = 0;
        while (shown < commands.size() && FindVisibleChild(Strip(), commands[shown]) != nullptr)
            ++shown;
        for (size_t i = shown; i < commands.size(); ++i)
            ASSERT_EQ(nullptr, FindVisibleChild(Strip(), commands[i])) << commands[i];
        HWND more = FindVisibleChild(Strip(), kit::QuickAccessBar::kOverflowId);

        if (!IsWindowVisible(Strip())) {
            seen.insert(Seen::Hidden);
            // Nothing stands between the system button and the tabs.
            EXPECT_EQ(ScreenRectOf(system).right + kit::Dpi::Scale(2), LeftOf(tabs));
            continue;
        }
        seen.insert(shown == commands.size() ? Seen::All : shown == 0 ? Seen::OverflowOnly : Seen::Some);
        const std::vector<UINT> overflow(commands.begin() + static_cast<std::ptrdiff_t>(shown), commands.end());
        ASSERT_EQ(overflow, bar.OverflowCommands());
        ASSERT_EQ(!overflow.empty(), more != nullptr);
        if (more != nullptr) {
            EXPECT_EQ(ScreenRectOf(Strip()).right, ScreenRectOf(more).right);
        }
        EXPECT_LE(ScreenRectOf(Strip()).right, LeftOf(tabs));

        // Every tab whole, without scroll arrows, selected by a click at its middle.
        RECT tabRow {};
        GetClientRect(tabs, &tabRow);
        const int count = static_cast<int>(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            RECT item {};
            TabCtrl_GetItemRect(tabs, i, &item);
            ASSERT_GE(item.left, 0) << "tab " << i;
            ASSERT_LE(item.right, tabRow.right) << "tab " << i;
            TCHITTESTINFO hit { { (item.left + item.right) / 2, (item.top + item.bottom) / 2 }, 0 };
            ASSERT_EQ(i, TabCtrl_HitTest(tabs, &hit)) << "tab " << i;
        }
        HWND arrows = FindWindowExW(tabs, nullptr, UPDOWN_CLASSW, nullptr);
        ASSERT_TRUE(arrows == nullptr || !IsWindowVisible(arrows));

        if (shown != 2)
            continue;
        if (!seen.count(Seen::OverflowOnly)) {
            RedrawWindow(
                m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            EXPECT_TRUE(
                e2e::Screenshot(m_ribbon.Hwnd(), e2e::ArtefactFolder() + L"\\ribbon-quick-access-overflow.png"));
        }
        // The overflow menu: the commands' captions and states; a choice reaches the frame.
        std::vector<MenuLine> expected;
        for (UINT id : overflow)
            expected.push_back({ id, WindowText(FindChildren(Strip(), id).at(0)), id == 32786, false });
        m_frame.commands.clear();
        m_choice = overflow.front();
        SendMessageW(more, BM_CLICK, 0, 0);
        Pump();
        EXPECT_EQ(expected, m_shown);
        EXPECT_EQ((std::vector<UINT> { overflow.front() }), m_frame.commands);
    }
    EXPECT_EQ((std::set<Seen> { Seen::All, Seen::Some, Seen::OverflowOnly, Seen::Hidden }), seen);

    // Wide again: every button in the strip, no overflow button.
    m_ribbon.Move(RECT { 0, 0, 1400, m_ribbon.Height() });
    Refresh();
    for (UINT id : commands)
        EXPECT_NE(nullptr, FindVisibleChild(Strip(), id)) << id;
    EXPECT_EQ(nullptr, FindVisibleChild(Strip(), kit::QuickAccessBar::kOverflowId));
    EXPECT_TRUE(bar.OverflowCommands().empty());
}

// A click soon after the last one, such as the one that opens the overflow
// menu again right after Escape closed it, comes as a double click: it opens
// the menu too.
TEST_F(QuickAccessBarTest, EveryClickOnTheOverflowButtonOpensItsMenu)
{
    kit::QuickAccessBar& bar = m_ribbon.GetQuickAccess();
    bar.SetCommands({ 32779, 32781, 32775, 32840, 32808, 32786 });
    m_ribbon.Move(RECT { 0, 0, 500, m_ribbon.Height() });
    Refresh();
    HWND more = FindVisibleChild(Strip(), kit::QuickAccessBar::kOverflowId);
    ASSERT_NE(nullptr, more);
    int menus = 0;
    bar.trackMenu = [&](HMENU, POINT) {
        ++menus;
        return 0u;
    };
    RECT client {};
    GetClientRect(more, &client);
    const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
    for (UINT press : { WM_LBUTTONDOWN, WM_LBUTTONDBLCLK }) {
        SendMessageW(more, press, MK_LBUTTON, centre);
        SendMessageW(more, WM_LBUTTONUP, 0, centre);
        Pump();
    }
    EXPECT_EQ(2, menus);
}

TEST_F(QuickAccessBarTest, ARightClickOffersTheToolbarForTheControlsCommandAndTheFramesCommands)
{
    m_ribbon.SelectTab(1);
    m_frame.SetState(kMinimize, true, true);
    Refresh();
    HWND uninstall = FindVisibleChild(m_frame.Hwnd(), 32808);
    HWND filter = FindVisibleChild(m_frame.Hwnd(), 32839);
    HWND label = FindVisibleChild(m_frame.Hwnd(), 260);
    ASSERT_TRUE(uninstall && filter && label);

    // A button not on the toolbar: "Add to", which the frame hears of.
    RightClick(uninstall, kit::QuickAccessBar::kAddItem);
    std::vector<MenuLine> expected
        = { { kit::QuickAccessBar::kAddItem, L"Add to Quick Access Toolbar", false, false }, { 0, L"", false, false } };
    for (const MenuLine& line : FrameCommands(true))
        expected.push_back(line);
    EXPECT_EQ(expected, m_shown);
    EXPECT_EQ((std::vector<UINT> { 32808 }), m_added);

    // On the toolbar: "Remove from", from the ribbon's button and from the toolbar's own.
    m_ribbon.GetQuickAccess().SetCommands({ 32808 });
    Refresh();
    for (HWND button : { uninstall, FindVisibleChild(Strip(), 32808) }) {
        ASSERT_NE(nullptr, button);
        RightClick(button, kit::QuickAccessBar::kRemoveItem);
        ASSERT_FALSE(m_shown.empty());
        EXPECT_EQ((MenuLine { kit::QuickAccessBar::kRemoveItem, L"Remove from Quick Access Toolbar", false, false }),
            m_shown.front());
        EXPECT_EQ(6u, m_shown.size());
    }
    EXPECT_EQ((std::vector<UINT> { 32808, 32808 }), m_removed);

    // A pop-up cannot stand on the toolbar.
    RightClick(filter, 0);
    ASSERT_FALSE(m_shown.empty());
    EXPECT_EQ(
        (MenuLine { kit::QuickAccessBar::kAddItem, L"Add to Quick Access Toolbar", true, false }), m_shown.front());

    // A label names no command: the frame's commands only, which reach the frame.
    m_frame.SetState(kMinimize, true, false);
    Refresh();
    RightClick(label, kCustomize);
    EXPECT_EQ(FrameCommands(false), m_shown);
    EXPECT_EQ((std::vector<UINT> { kCustomize }), m_frame.commands);
    RightClick(Tabs(), kCustomizeQuickAccess);
    EXPECT_EQ(FrameCommands(false), m_shown);
    EXPECT_EQ((std::vector<UINT> { kCustomize, kCustomizeQuickAccess }), m_frame.commands);
    EXPECT_EQ(1u, m_added.size());
}

TEST_F(QuickAccessBarTest, AMinimisedRibbonShowsItsTabRowOnly)
{
    int heightChanges = 0;
    m_ribbon.onHeightChanged = [&] {
        ++heightChanges;
        m_frame.onSize();
    };
    const int full = m_ribbon.Height();
    m_ribbon.SelectTab(1);
    ASSERT_NE(nullptr, FindVisibleChild(m_frame.Hwnd(), 32808));

    m_ribbon.SetMinimized(true);
    EXPECT_TRUE(m_ribbon.IsMinimized());
    EXPECT_LT(m_ribbon.Height(), full / 2);
    EXPECT_EQ(nullptr, FindVisibleChild(m_frame.Hwnd(), 32808));
    EXPECT_NE(nullptr, Tabs());
    // Another tab shows no groups either.
    m_ribbon.SelectTab(0);
    EXPECT_EQ(nullptr, FindVisibleChild(m_frame.Hwnd(), 32779));

    m_ribbon.SetMinimized(false);
    EXPECT_EQ(full, m_ribbon.Height());
    EXPECT_NE(nullptr, FindVisibleChild(m_frame.Hwnd(), 32779));
    EXPECT_EQ(2, heightChanges);
}

} // namespace

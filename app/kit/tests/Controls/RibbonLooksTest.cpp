// The ribbon's images, its groups at every width, the minimised ribbon and
// the key tips, in a demo frame with the main window's table, driven as
// another program would drive it: windows found by class and id, keys and
// clicks sent as messages.
#include "DemoRibbon.h"
#include "TestFrame.h"

#include "kit/app/Dpi.h"
#include "kit/app/MessageLoop.h"
#include "kit/controls/Ribbon.h"

#include "Screenshot.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using kit::RibbonGroupSize;

// The commands of each tab of the demo table, by group.
struct DemoGroup {
    UINT id;
    std::vector<UINT> commands;
};
const std::vector<std::vector<DemoGroup>> kTabs {
    { { 5020, { 32779, 32781, 32780, 32784 } }, { 5038, { 32795 } }, { 5026, { 32775, 32840 } } },
    { { 5020, { 32779, 32781, 32780, 32784 } }, { 5038, { 32795 } }, { 5031, { 32808, 32843, 32842 } },
        { 5021, { 32790, 32952, 32791, 32809, 32793, 32786, 32933 } }, { 5034, { 32879, 32839 } },
        { 5026, { 32775, 32840 } } },
    { { 5037, { 32785, 32794, 32787, 32788 } }, { 5020, { 32779, 32781, 32780, 32784 } }, { 5038, { 32795 } },
        { 5021, { 32790, 32952, 32791, 32809, 32793, 32933 } }, { 5034, { 32879, 32839 } },
        { 5026, { 32775, 32840 } } },
    { { 5040, { 32947 } }, { 5041, { 32948, 32949, 32950 } } },
    { { 5023, { 32782, 32834, 57664 } } },
};

struct WindowSearch {
    std::wstring className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectByClass(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<WindowSearch*>(lParam);
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    if (search.className == className && IsWindowVisible(window))
        search.found.push_back(window);
    return TRUE;
}

// The visible top-level windows of this thread of a class.
std::vector<HWND> VisibleTopWindows(const wchar_t* className)
{
    WindowSearch search { className, {} };
    EnumThreadWindows(GetCurrentThreadId(), CollectByClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND VisibleDropDown()
{
    std::vector<HWND> found = VisibleTopWindows(kit::Ribbon::kDropDownClass);
    return found.size() == 1 ? found.front() : nullptr;
}

// The shown key tips: window id -> letters.
std::map<UINT, std::wstring> KeyTips()
{
    std::map<UINT, std::wstring> tips;
    for (HWND tip : VisibleTopWindows(kit::Ribbon::kKeyTipClass))
        tips[static_cast<UINT>(GetWindowLongPtrW(tip, GWLP_ID))] = WindowText(tip);
    return tips;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom && inner.right > inner.left && inner.bottom > inner.top;
}

RECT ScreenRect(HWND window)
{
    RECT rect {};
    GetWindowRect(window, &rect);
    return rect;
}

// The window's pixels once what it had to paint has reached the screen.
std::vector<DWORD> SettledPixels(HWND window)
{
    std::vector<DWORD> last;
    for (int i = 0; i < 50; ++i) {
        Pump();
        std::vector<DWORD> now = e2e::ScreenPixels(ScreenRect(window));
        if (now == last)
            break;
        last = std::move(now);
        Sleep(30);
    }
    return last;
}

class RibbonLooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(1400, 500));
        ASSERT_TRUE(demo::LoadImages(m_images, kit::Dpi::ScreenDpi()));
        ASSERT_TRUE(m_ribbon.Create(m_frame.Hwnd(), demo::MainRibbonTable(), demo::Text));
        m_ribbon.SetImages(&m_images);
        m_ribbon.onTabChanged = [this](int index) { m_tabEvents.push_back(index); };
        m_ribbon.onMinimizedChanged = [this](bool minimized) { m_minimizedEvents.push_back(minimized); };
        m_frame.onSize = [this] {
            RECT client = m_frame.ClientRect();
            m_ribbon.Move(RECT { 0, 0, client.right, m_ribbon.Height() });
        };
        m_frame.onSize();
        m_ribbon.UpdateCommandStates(m_frame.Query());
        SetForegroundWindow(m_frame.Hwnd());
        UpdateWindow(m_frame.Hwnd());
        Pump();
    }

    void TearDown() override { m_ribbon.CloseDropDowns(); }

    void SetRibbonWidth(int width)
    {
        m_ribbon.Move(RECT { 0, 0, width, m_ribbon.Height() });
        Pump();
    }

    void SwitchTab(int index)
    {
        SendMessageW(m_ribbon.TabControl(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        NMHDR notify { m_ribbon.TabControl(), kit::Ribbon::kTabControlId, static_cast<UINT>(TCN_SELCHANGE) };
        SendMessageW(m_ribbon.Hwnd(), WM_NOTIFY, kit::Ribbon::kTabControlId, reinterpret_cast<LPARAM>(&notify));
    }

    // A click on a tab, as the mouse gives it to the tab control.
    void ClickTab(int index, UINT message = WM_LBUTTONDOWN)
    {
        RECT item {};
        TabCtrl_GetItemRect(m_ribbon.TabControl(), index, &item);
        const LPARAM point = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        SendMessageW(m_ribbon.TabControl(), message, MK_LBUTTON, point);
        SendMessageW(m_ribbon.TabControl(), WM_LBUTTONUP, 0, point);
        Pump();
    }

    // Keys go where the keyboard focus is: the ribbon or its drop-down while key tips show.
    HWND Focus() const { return GetFocus() ? GetFocus() : m_ribbon.Hwnd(); }

    void Type(const std::wstring& letters)
    {
        for (wchar_t c : letters)
            SendMessageW(Focus(), WM_CHAR, c, 0);
        Pump();
    }

    void PressEscape()
    {
        SendMessageW(Focus(), WM_KEYDOWN, VK_ESCAPE, 0);
        Pump();
    }

    COLORREF ScreenPixel(int x, int y)
    {
        RedrawWindow(m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Pump();
        HDC screen = GetDC(nullptr);
        COLORREF pixel = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return pixel;
    }

    TestFrame m_frame;
    kit::CommandImages m_images;
    kit::Ribbon m_ribbon;
    std::vector<int> m_tabEvents;
    std::vector<bool> m_minimizedEvents;
};

TEST_F(RibbonLooksTest, CommandsShowTheirImagesLargeSmallAndGreyedWhenDisabled)
{
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SwitchTab(1);
    const int pad = kit::Dpi::Scale(4);
    const int small = m_images.SmallSize();
    const int large = m_images.LargeSize();
    // Uninstall is large: its image in the middle at the top; Change is small: its image at the left.
    const RECT uninstall = ScreenRect(FindVisibleChild(m_frame.Hwnd(), 32808));
    const RECT change = ScreenRect(FindVisibleChild(m_frame.Hwnd(), 32843));
    EXPECT_GT(uninstall.bottom - uninstall.top, 2 * (change.bottom - change.top));
    EXPECT_EQ(demo::ImageColour(32808),
        ScreenPixel((uninstall.left + uninstall.right) / 2, uninstall.top + kit::Dpi::Scale(2) + large / 2));
    const int changeY = (change.top + change.bottom) / 2;
    EXPECT_EQ(demo::ImageColour(32843), ScreenPixel(change.left + pad + small / 2, changeY));

    m_frame.SetState(32843, false);
    m_ribbon.UpdateCommandStates(m_frame.Query());
    const COLORREF greyed = ScreenPixel(change.left + pad + small / 2, changeY);
    EXPECT_EQ(GetRValue(greyed), GetGValue(greyed));
    EXPECT_EQ(GetGValue(greyed), GetBValue(greyed));
    EXPECT_TRUE(e2e::Screenshot(m_frame.Hwnd(), e2e::ArtefactFolder() + L"\\ribbon-images.png"));
}

// The font height and the images given before the ribbon is made (the main
// frame does so, to lay it out once) give the ribbon given them afterwards.
TEST_F(RibbonLooksTest, FontAndImagesGivenBeforeCreationLayOutAsGivenAfter)
{
    m_ribbon.SetFontHeight(15);
    TestFrame frame;
    ASSERT_TRUE(frame.Create(1400, 500));
    kit::Ribbon early;
    early.SetFontHeight(15);
    early.SetImages(&m_images);
    ASSERT_TRUE(early.Create(frame.Hwnd(), demo::MainRibbonTable(), demo::Text));
    early.Move(RECT { 0, 0, m_frame.ClientRect().right, early.Height() });
    SetRibbonWidth(m_frame.ClientRect().right);
    EXPECT_EQ(m_ribbon.Height(), early.Height());
    // Large and small buttons, a pop-up and the search box, each on its tab.
    const struct {
        int tab;
        UINT id;
    } cases[] = { { 0, 32779 }, { 0, 32784 }, { 0, 32795 }, { 1, 32808 }, { 1, 32843 }, { 1, 32839 }, { 3, 32947 },
        { 4, 57664 } };
    for (const auto& c : cases) {
        const UINT id = c.id;
        SCOPED_TRACE(id);
        SwitchTab(c.tab);
        early.SelectTab(c.tab);
        const std::vector<HWND> made = FindChildren(early.Hwnd(), id);
        const std::vector<HWND> given = FindChildren(m_ribbon.Hwnd(), id);
        ASSERT_EQ(given.size(), made.size());
        ASSERT_FALSE(made.empty());
        for (size_t i = 0; i < made.size(); ++i) {
            RECT a = ScreenRect(given[i]);
            RECT b = ScreenRect(made[i]);
            MapWindowPoints(nullptr, m_ribbon.Hwnd(), reinterpret_cast<POINT*>(&a), 2);
            MapWindowPoints(nullptr, early.Hwnd(), reinterpret_cast<POINT*>(&b), 2);
            EXPECT_TRUE(EqualRect(&a, &b)) << a.left << "," << a.top << "," << a.right << "," << a.bottom << " vs "
                                           << b.left << "," << b.top << "," << b.right << "," << b.bottom;
        }
    }
}

// At every width, on every tab, each command is either a visible button inside
// the ribbon or in a collapsed group whose button is visible; groups shrink
// from the right and come back in full when there is room.
TEST_F(RibbonLooksTest, EveryCommandStaysReachableAtEveryWidth)
{
    for (int width : { 1400, 1000, 700, 500, 400, 1400 }) {
        SetRibbonWidth(width);
        const RECT ribbon = ScreenRect(m_ribbon.Hwnd());
        for (int tab = 0; tab < static_cast<int>(kTabs.size()); ++tab) {
            SCOPED_TRACE(testing::Message() << width << " pixels, tab " << tab);
            SwitchTab(tab);
            const std::vector<RibbonGroupSize> sizes = m_ribbon.GroupSizes(tab);
            ASSERT_EQ(kTabs[static_cast<size_t>(tab)].size(), sizes.size());
            // Sizes never grow towards the right end.
            for (size_t g = 1; g < sizes.size(); ++g) {
                if (sizes[g] < sizes[g - 1]) {
                    EXPECT_TRUE(sizes[g - 1] == RibbonGroupSize::Collapsed || sizes[g - 1] == RibbonGroupSize::Compact)
                        << "group " << g;
                }
            }
            int rightmost = 0;
            for (size_t g = 0; g < sizes.size(); ++g) {
                const DemoGroup& group = kTabs[static_cast<size_t>(tab)][g];
                HWND collapsed = FindVisibleChild(m_ribbon.Hwnd(), group.id);
                if (sizes[g] == RibbonGroupSize::Collapsed) {
                    ASSERT_NE(nullptr, collapsed) << "group " << group.id;
                    EXPECT_TRUE(Contains(ribbon, ScreenRect(collapsed)));
                    rightmost = std::max<int>(rightmost, ScreenRect(collapsed).right);
                    for (UINT id : group.commands)
                        EXPECT_EQ(nullptr, FindVisibleChild(m_ribbon.Hwnd(), id)) << id;
                    continue;
                }
                EXPECT_EQ(nullptr, collapsed) << "group " << group.id;
                for (UINT id : group.commands) {
                    HWND button = FindVisibleChild(m_ribbon.Hwnd(), id);
                    ASSERT_NE(nullptr, button) << id;
                    EXPECT_TRUE(Contains(ribbon, ScreenRect(button))) << id;
                    rightmost = std::max<int>(rightmost, ScreenRect(button).right);
                }
            }
            EXPECT_LE(rightmost, ribbon.right);
            if (width == 1400) {
                for (RibbonGroupSize size : sizes)
                    EXPECT_EQ(RibbonGroupSize::Full, size);
            }
        }
    }
    SetRibbonWidth(400);
    SwitchTab(1);
    EXPECT_EQ(RibbonGroupSize::Collapsed, m_ribbon.GroupSizes(1).back());
}

// After each change of width, font, minimised state or tab the ribbon shows
// what a full repaint shows: no control keeps the pixels of where it stood.
TEST_F(RibbonLooksTest, AfterEveryChangeTheRibbonShowsWhatAFullRepaintShows)
{
    SetWindowPos(m_frame.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SwitchTab(1);
    SettledPixels(m_ribbon.Hwnd());
    const struct {
        const wchar_t* name;
        std::function<void()> change;
    } steps[] = {
        { L"narrower", [&] { SetRibbonWidth(700); } },
        { L"narrower-still", [&] { SetRibbonWidth(450); } },
        { L"wider", [&] { SetRibbonWidth(1000); } },
        { L"larger-font", [&] { m_ribbon.SetFontHeight(15); } },
        { L"system-font", [&] { m_ribbon.SetFontHeight(0); } },
        { L"minimised", [&] { m_ribbon.SetMinimized(true); } },
        { L"restored", [&] { m_ribbon.SetMinimized(false); } },
        { L"other-tab", [&] { SwitchTab(2); } },
        { L"back-to-programs", [&] { SwitchTab(1); } },
        { L"widest", [&] { SetRibbonWidth(1400); } },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << std::string(step.name, step.name + wcslen(step.name)));
        step.change();
        const std::vector<DWORD> shown = SettledPixels(m_ribbon.Hwnd());
        RedrawWindow(m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        const std::vector<DWORD> repainted = SettledPixels(m_ribbon.Hwnd());
        ASSERT_EQ(shown.size(), repainted.size());
        size_t changed = 0;
        for (size_t i = 0; i < shown.size(); ++i)
            changed += shown[i] != repainted[i] ? 1 : 0;
        EXPECT_EQ(0u, changed) << "pixels changed by a full repaint";
    }
}

TEST_F(RibbonLooksTest, ACollapsedGroupDropsDownWithWorkingControls)
{
    SetRibbonWidth(400);
    SwitchTab(1);
    HWND options = FindVisibleChild(m_ribbon.Hwnd(), 5026);
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(L"Options", WindowText(options));
    SendMessageW(options, BM_CLICK, 0, 0);
    Pump();
    HWND dropDown = VisibleDropDown();
    ASSERT_NE(nullptr, dropDown);
    const RECT below = ScreenRect(dropDown);
    EXPECT_GE(below.top, ScreenRect(options).bottom - 1);
    HWND settings = FindVisibleChild(dropDown, 32775);
    ASSERT_NE(nullptr, settings);
    EXPECT_TRUE(Contains(below, ScreenRect(settings)));
    EXPECT_EQ(L"Options", WindowText(GetParent(settings)));

    // A command runs from the drop-down and closes it.
    SendMessageW(settings, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ((std::vector<UINT> { 32775 }), m_frame.commands);
    EXPECT_EQ(nullptr, VisibleDropDown());
    EXPECT_EQ(nullptr, FindVisibleChild(m_ribbon.Hwnd(), 32775));

    // Escape closes it without a command; so does another window taking the focus.
    SendMessageW(options, BM_CLICK, 0, 0);
    Pump();
    ASSERT_NE(nullptr, VisibleDropDown());
    SendMessageW(VisibleDropDown(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_EQ(nullptr, VisibleDropDown());
    SendMessageW(options, BM_CLICK, 0, 0);
    Pump();
    ASSERT_NE(nullptr, VisibleDropDown());
    SetActiveWindow(m_frame.Hwnd());
    Pump();
    EXPECT_EQ(nullptr, VisibleDropDown());
    EXPECT_EQ(1u, m_frame.commands.size());
}

TEST_F(RibbonLooksTest, AMinimisedRibbonIsItsTabRowAndDropsATabsGroupsDown)
{
    const int full = m_ribbon.Height();
    m_ribbon.SetMinimized(true);
    Pump();
    EXPECT_TRUE(m_ribbon.IsMinimized());
    EXPECT_EQ((std::vector<bool> { true }), m_minimizedEvents);
    EXPECT_LT(m_ribbon.Height(), full / 2);
    EXPECT_EQ(m_ribbon.Height(), ScreenRect(m_ribbon.Hwnd()).bottom - ScreenRect(m_ribbon.Hwnd()).top);
    EXPECT_EQ(nullptr, FindVisibleChild(m_frame.Hwnd(), 32779));

    // A click on a tab selects it and drops its groups down below the tab row.
    ClickTab(2);
    EXPECT_EQ(2, m_ribbon.GetSelectedTab());
    EXPECT_EQ((std::vector<int> { 2 }), m_tabEvents);
    HWND dropDown = VisibleDropDown();
    ASSERT_NE(nullptr, dropDown);
    EXPECT_GE(ScreenRect(dropDown).top, ScreenRect(m_ribbon.TabControl()).bottom - 1);
    HWND import = FindVisibleChild(dropDown, 32785);
    ASSERT_NE(nullptr, import);
    SendMessageW(import, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ((std::vector<UINT> { 32785 }), m_frame.commands);
    EXPECT_EQ(nullptr, VisibleDropDown());

    // Escape closes it; a click on the same tab drops it again.
    ClickTab(2);
    ASSERT_NE(nullptr, VisibleDropDown());
    PressEscape();
    EXPECT_EQ(nullptr, VisibleDropDown());
    EXPECT_TRUE(m_ribbon.IsMinimized());

    // A double click on a tab gives the ribbon its group area back.
    ClickTab(0, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(m_ribbon.IsMinimized());
    EXPECT_EQ(full, m_ribbon.Height());
    EXPECT_EQ((std::vector<bool> { true, false }), m_minimizedEvents);
    EXPECT_EQ(nullptr, VisibleDropDown());
    EXPECT_NE(nullptr, FindVisibleChild(m_ribbon.Hwnd(), 32779));
}

TEST_F(RibbonLooksTest, KeyTipsLeadFromTheTabsToACommandAndEscapeStepsBack)
{
    ASSERT_TRUE(m_ribbon.OnKeyMenu(0));
    Pump();
    EXPECT_TRUE(m_ribbon.IsShowingKeyTips());
    const std::map<UINT, std::wstring> tabs { { 5010, L"F" }, { 5000, L"S" }, { 5004, L"P" }, { 5005, L"I" },
        { 5007, L"C" }, { 5002, L"H" } };
    EXPECT_EQ(tabs, KeyTips());

    // P: the Programs tab, and the tips of its controls, each unique.
    Type(L"p");
    EXPECT_EQ(1, m_ribbon.GetSelectedTab());
    EXPECT_EQ((std::vector<int> { 1 }), m_tabEvents);
    std::map<UINT, std::wstring> controls = KeyTips();
    std::set<UINT> expected;
    for (const DemoGroup& group : kTabs[1])
        expected.insert(group.commands.begin(), group.commands.end());
    std::set<UINT> shown;
    std::set<std::wstring> letters;
    for (const auto& tip : controls) {
        shown.insert(tip.first);
        EXPECT_TRUE(letters.insert(tip.second).second) << "twice: " << testing::PrintToString(tip.second);
    }
    EXPECT_EQ(expected, shown);
    EXPECT_EQ(L"U", controls[32808]); // "&Uninstall"

    // Escape steps back to the tabs, and once more ends the tips.
    PressEscape();
    EXPECT_EQ(tabs, KeyTips());
    PressEscape();
    EXPECT_TRUE(KeyTips().empty());
    EXPECT_FALSE(m_ribbon.IsShowingKeyTips());

    // Alt with a tab's letter goes straight to its controls; a command's letters run it.
    ASSERT_TRUE(m_ribbon.OnKeyMenu(L'p'));
    Pump();
    controls = KeyTips();
    ASSERT_FALSE(controls[32786].empty());
    Type(controls[32786]);
    EXPECT_EQ((std::vector<UINT> { 32786 }), m_frame.commands);
    EXPECT_TRUE(KeyTips().empty());

    // A disabled command's tip does nothing; the tips stay.
    m_frame.SetState(32843, false);
    m_ribbon.UpdateCommandStates(m_frame.Query());
    m_ribbon.OnKeyMenu(L'p');
    Pump();
    Type(KeyTips()[32843]);
    EXPECT_EQ(1u, m_frame.commands.size());
    EXPECT_FALSE(KeyTips().empty());

    // A click ends them.
    SendMessageW(m_ribbon.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(m_ribbon.ClientRect().right - 2, 2));
    Pump();
    EXPECT_TRUE(KeyTips().empty());

    // The edit box's tip gives it the keyboard.
    m_ribbon.OnKeyMenu(L'p');
    Pump();
    Type(KeyTips()[32795]);
    EXPECT_TRUE(KeyTips().empty());
    EXPECT_TRUE(m_ribbon.IsEditing(32795));

    // The focus going elsewhere ends them.
    m_ribbon.OnKeyMenu(0);
    Pump();
    ASSERT_FALSE(KeyTips().empty());
    SetFocus(m_frame.Hwnd());
    Pump();
    EXPECT_TRUE(KeyTips().empty());
    EXPECT_FALSE(m_ribbon.IsShowingKeyTips());
}

// The window loses the activation while the tips show (they end); activated
// again, the frame gives the focus back to the ribbon, which hands it on to
// the window that had it before the tips.
TEST_F(RibbonLooksTest, TheFocusGivenBackToTheRibbonAfterItsTipsWereLostGoesWhereItWasBeforeThem)
{
    HWND before = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 300, 100, 20, m_frame.Hwnd(), nullptr, nullptr, nullptr);
    SetFocus(before);
    ASSERT_TRUE(m_ribbon.OnKeyMenu(0));
    Pump();
    ASSERT_EQ(m_ribbon.Hwnd(), GetFocus());
    SetFocus(nullptr);
    Pump();
    EXPECT_FALSE(m_ribbon.IsShowingKeyTips());
    SetFocus(m_ribbon.Hwnd());
    EXPECT_EQ(before, GetFocus());
    DestroyWindow(before);
}

// A key as the message loop hands it on: to the window with the focus, with
// Shift down or up in this thread's key state; true when it was taken.
bool PressKey(WORD key, bool shift = false)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG msg = {};
    msg.hwnd = GetFocus();
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    const bool taken = kit::MessageLoop::PreTranslate(msg);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    Pump();
    return taken;
}

// The File page opened by its key tip or the system button keeps the
// keyboard among its enabled commands until it closes, and then gives it back
// to the window that had it before.
TEST_F(RibbonLooksTest, TheBackstageKeepsTheKeyboardAmongItsCommandsAndGivesItBack)
{
    HWND before = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 300, 100, 20, m_frame.Hwnd(), nullptr, nullptr, nullptr);
    kit::Backstage& backstage = m_ribbon.GetBackstage();
    // The commands that ran, without the edit box's notifications (id 0).
    auto ran = [this] {
        std::vector<UINT> commands;
        std::copy_if(m_frame.commands.begin(), m_frame.commands.end(), std::back_inserter(commands),
            [](UINT id) { return id != 0; });
        return commands;
    };
    SetFocus(before);
    ASSERT_TRUE(m_ribbon.OnKeyMenu(0));
    Pump();
    Type(KeyTips()[5010]);
    ASSERT_TRUE(backstage.IsShown());
    const HWND settings = FindVisibleChild(backstage.Hwnd(), 32775);
    const HWND close = FindVisibleChild(backstage.Hwnd(), 57665);
    const HWND exit = FindVisibleChild(backstage.Hwnd(), 32778);
    ASSERT_NE(nullptr, exit);
    EXPECT_EQ(settings, GetFocus());
    const struct {
        const char* name;
        WORD key;
        bool shift;
        HWND focus;
    } steps[] = {
        { "Down", VK_DOWN, false, close },
        { "Down to the bottom bar", VK_DOWN, false, exit },
        { "Down round to the top", VK_DOWN, false, settings },
        { "Up round to the bottom", VK_UP, false, exit },
        { "Tab round to the top", VK_TAB, false, settings },
        { "Shift+Tab", VK_TAB, true, exit },
        { "F6 stays", VK_F6, false, exit },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_TRUE(PressKey(step.key, step.shift));
        EXPECT_EQ(step.focus, GetFocus());
        EXPECT_TRUE(backstage.IsShown());
    }
    EXPECT_TRUE(PressKey(VK_ESCAPE));
    EXPECT_FALSE(backstage.IsShown());
    EXPECT_EQ(before, GetFocus());
    EXPECT_TRUE(ran().empty());

    // From the system button, with Close window disabled: Down passes it by, Enter runs Exit.
    m_frame.SetState(57665, false);
    m_ribbon.UpdateCommandStates(m_frame.Query());
    SendMessageW(FindVisibleChild(m_frame.Hwnd(), 5010), BM_CLICK, 0, 0);
    Pump();
    ASSERT_TRUE(backstage.IsShown());
    EXPECT_EQ(settings, GetFocus());
    EXPECT_TRUE(PressKey(VK_DOWN));
    EXPECT_EQ(exit, GetFocus());
    EXPECT_TRUE(PressKey(VK_RETURN));
    EXPECT_FALSE(backstage.IsShown());
    EXPECT_EQ((std::vector<UINT> { 32778 }), ran());
    EXPECT_EQ(before, GetFocus());
    DestroyWindow(before);
}

// The frame's page for a tab may take the focus when the tab is chosen: the
// tips go on, and when they end the focus goes to that page.
TEST_F(RibbonLooksTest, KeyTipsGoOnWhenTheChosenTabsPageTakesTheFocus)
{
    HWND before = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 300, 100, 20, m_frame.Hwnd(), nullptr, nullptr, nullptr);
    HWND page = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 330, 100, 20, m_frame.Hwnd(), nullptr, nullptr, nullptr);
    SetFocus(before);
    m_ribbon.onTabChanged = [page](int) { SetFocus(page); };
    ASSERT_TRUE(m_ribbon.OnKeyMenu(0));
    Type(L"h");
    EXPECT_EQ(4, m_ribbon.GetSelectedTab());
    EXPECT_EQ(3u, KeyTips().size());
    PressEscape();
    EXPECT_EQ(6u, KeyTips().size());
    PressEscape();
    EXPECT_TRUE(KeyTips().empty());
    EXPECT_EQ(page, GetFocus());
    DestroyWindow(page);
    DestroyWindow(before);
}

TEST_F(RibbonLooksTest, KeyTipsReachTheControlsOfACollapsedGroupAndOfAMinimisedRibbon)
{
    SetRibbonWidth(400);
    ASSERT_TRUE(m_ribbon.OnKeyMenu(L'p'));
    Pump();
    ASSERT_EQ(RibbonGroupSize::Collapsed, m_ribbon.GroupSizes(1).back());
    std::map<UINT, std::wstring> tips = KeyTips();
    ASSERT_FALSE(tips[5026].empty()); // the collapsed Options group
    EXPECT_EQ(0u, tips.count(32775));
    Type(tips[5026]);
    ASSERT_NE(nullptr, VisibleDropDown());
    tips = KeyTips();
    std::set<UINT> ids;
    for (const auto& tip : tips)
        ids.insert(tip.first);
    EXPECT_EQ((std::set<UINT> { 32775, 32840 }), ids);
    // Escape: back to the tab's level, the group closed.
    PressEscape();
    EXPECT_EQ(nullptr, VisibleDropDown());
    tips = KeyTips();
    ASSERT_FALSE(tips[5026].empty());
    Type(tips[5026]);
    Type(KeyTips()[32840]);
    EXPECT_EQ((std::vector<UINT> { 32840 }), m_frame.commands);
    EXPECT_EQ(nullptr, VisibleDropDown());

    SetRibbonWidth(1400);
    m_ribbon.SetMinimized(true);
    Pump();
    ASSERT_TRUE(m_ribbon.OnKeyMenu(0));
    Pump();
    Type(L"c");
    ASSERT_NE(nullptr, VisibleDropDown());
    tips = KeyTips();
    EXPECT_EQ(4u, tips.size());
    Type(tips[32947]);
    EXPECT_EQ((std::vector<UINT> { 32840, 32947 }), m_frame.commands);
    EXPECT_EQ(nullptr, VisibleDropDown());
    EXPECT_TRUE(m_ribbon.IsMinimized());
}

} // namespace

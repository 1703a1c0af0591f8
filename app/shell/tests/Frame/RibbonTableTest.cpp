// The program's own ribbon: its table against the main window's layout, the
// texts and images of its commands from the program's resources, and in the
// real frame: every command reachable at every width, the minimised ribbon
// kept with the profile, Alt reaching the key tips.
#include "FrameFixture.h"

#include <commctrl.h>

#include <map>
#include <set>

#include "kit/app/Profile.h"
#include "kit/app/ResourceChain.h"
#include "kit/controls/CommandImages.h"
#include "kit/controls/Ribbon.h"
#include "shell/frame/RibbonLayout.h"

namespace {

using kit::RibbonItemKind;

// One expected ribbon control: its kind, its id, and for a pop-up the ids of its menu items in
// order.
struct SExpectedControl {
    RibbonItemKind kind;
    UINT id;
    std::vector<UINT> items; // pop-ups: their commands
};

// A group, given by its caption string id, with its controls in order.
struct SExpectedGroup {
    UINT caption;
    std::vector<SExpectedControl> controls;
};

// A tab, given by its caption string id, with its groups in order.
struct SExpectedTab {
    UINT caption;
    std::vector<SExpectedGroup> groups;
};

// Builds a plain button with no menu items.
SExpectedControl B(UINT id) { return { RibbonItemKind::Button, id, {} }; }
// Builds a pop-up; its items default to none, as for 32879.
SExpectedControl Pop(UINT id, std::vector<UINT> items = {}) { return { RibbonItemKind::Popup, id, std::move(items) }; }

// The display filter's items on the programs tab.
const std::vector<UINT> kFilters { 32803, 32804, 32805, 32806, 32810, 32811 };
// The import tab's filter: the same six ids with 32812 added at the end.
const std::vector<UINT> kImportFilters { 32803, 32804, 32805, 32806, 32810, 32811, 32812 };

// The General and Search groups shared by the start, programs and import tabs. The search group is
// label 260 followed by edit 32795.
std::vector<SExpectedGroup> GeneralAndSearch()
{
    return { { 5020, { B(32779), B(32781), B(32780), B(32784) } },
        { 5038, { { RibbonItemKind::Label, 260, {} }, { RibbonItemKind::Edit, 32795, {} } } } };
}

// The main window's ribbon: tabs, groups and controls in order.
std::vector<SExpectedTab> ExpectedTabs()
{
    // The Options group, last on the start, programs and import tabs.
    const SExpectedGroup options { 5026, { B(32775), B(32840) } };
    SExpectedTab start { 5000, GeneralAndSearch() };
    start.groups.push_back(options);
    SExpectedTab programs { 5004, GeneralAndSearch() };
    programs.groups.push_back({ 5031, { B(32808), B(32843), B(32842) } });
    // This Programs group holds 32786, which the import tab's Programs group lacks.
    programs.groups.push_back({ 5021, { B(32790), B(32952), B(32791), B(32809), B(32793), B(32786), B(32933) } });
    programs.groups.push_back({ 5034, { Pop(32879), Pop(32839, kFilters) } });
    programs.groups.push_back(options);
    // The import tab begins with its own group, 5037, before the shared ones.
    SExpectedTab import { 5005, { { 5037, { B(32785), Pop(32794), B(32787), B(32788) } } } };
    for (const SExpectedGroup& group : GeneralAndSearch())
        import.groups.push_back(group);
    import.groups.push_back({ 5021, { B(32790), B(32952), B(32791), B(32809), B(32793), B(32933) } });
    import.groups.push_back({ 5034, { Pop(32879), Pop(32839, kImportFilters) } });
    import.groups.push_back(options);
    SExpectedTab cleaner { 5007, { { 5040, { B(32947) } }, { 5041, { B(32948), B(32949), B(32950) } } } };
    SExpectedTab help { 5002, { { 5023, { B(32782), B(32834), B(57664) } } } };
    // Tab order: start, programs, import, cleaner, help, so index 3 is the cleaner tab.
    return { start, programs, import, cleaner, help };
}

// Every command a tab shows, by group (the label is no command).
std::vector<std::pair<UINT, std::vector<UINT>>> TabCommands(const SExpectedTab& tab)
{
    // Labels are dropped, so the search group yields only the edit 32795.
    std::vector<std::pair<UINT, std::vector<UINT>>> groups;
    for (const SExpectedGroup& group : tab.groups) {
        std::vector<UINT> ids;
        for (const SExpectedControl& control : group.controls) {
            if (control.kind != RibbonItemKind::Label)
                ids.push_back(control.id);
        }
        groups.emplace_back(group.caption, ids);
    }
    return groups;
}

TEST(ProgramRibbonTable, TabsGroupsAndControlsAreTheMainWindowsLayout)
{
    // Walks tabs, groups and controls alongside the expected layout. The count ASSERTs stop a tab
    // or group before its items are indexed past the end.
    const kit::RibbonTable table = MainRibbonTable();
    const std::vector<SExpectedTab> expected = ExpectedTabs();
    ASSERT_EQ(expected.size(), table.tabs.size());
    for (size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(testing::Message() << "tab " << expected[t].caption);
        const kit::RibbonTab& tab = table.tabs[t];
        EXPECT_EQ(expected[t].caption, tab.captionId);
        ASSERT_EQ(expected[t].groups.size(), tab.groups.size());
        for (size_t g = 0; g < tab.groups.size(); ++g) {
            SCOPED_TRACE(testing::Message() << "group " << expected[t].groups[g].caption);
            const auto& wanted = expected[t].groups[g].controls;
            const auto& items = tab.groups[g].items;
            EXPECT_EQ(expected[t].groups[g].caption, tab.groups[g].captionId);
            ASSERT_EQ(wanted.size(), items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "control " << wanted[i].id);
                EXPECT_EQ(wanted[i].kind, items[i].kind);
                EXPECT_EQ(wanted[i].id, items[i].id);
                // Menu ids of the control, empty for buttons, compared with the expected pop-up
                // items.
                std::vector<UINT> menu;
                for (const kit::RibbonMenuItem& item : items[i].menu)
                    menu.push_back(item.id);
                EXPECT_EQ(wanted[i].items, menu);
                // Edits must be 150 wide; width is checked for no other kind.
                if (items[i].kind == RibbonItemKind::Edit) {
                    EXPECT_EQ(150, items[i].width);
                }
            }
        }
    }
    // The system button: its caption id, its three menu commands, and 32778, the last of them,
    // also as its bottom command.
    EXPECT_EQ(5010u, table.systemButton.id);
    EXPECT_EQ((std::vector<UINT> { 32775, 57665, 32778 }), table.systemButton.commands);
    EXPECT_EQ(32778u, table.systemButton.bottomCommand);
}

TEST(ProgramRibbonTable, CaptionsAndTooltipsComeFromTheStrings)
{
    const struct {
        UINT id;
        const wchar_t* caption;
        const wchar_t* tooltip; // null: the program's own wording, not empty
    } rows[] = {
        { 32779, L"&Search for updates", L"Scans your computer for installed programs and possible updates" },
        { 32780, L"&Stop", L"Stops the search for updates" },
        { 32781, L"Refresh news", L"Checks for news" },
        { 32784, L"History", L"Shows the history of installed programs" },
        { 32795, nullptr, L"Searches for programs on the Quellbrook website" },
        { 32775, L"Settings", L"Opens the Quellbrook settings" },
        { 32840, L"Large font", L"Increases the font for the visually impaired." },
        { 32808, L"&Uninstall", L"Uninstalls the selected program." },
        { 32843, L"Change", L"Changes the current installation of the program." },
        { 32842, L"Repair", L"Repairs the current installation of the program." },
        { 32790, L"Download", L"Brings you to the download page" },
        { 32952, L"Direct download", L"Directly downloads the version." },
        { 32791, L"Purchase", L"Brings you to the purchase page" },
        { 32809, L"More Information", L"Displays additional information about a program or an update." },
        { 32793, L"News", L"Displays news about program" },
        { 32786, L"Export", L"Exports all or a part of the program in a file." },
        { 32933, L"Refresh", L"Refreshes the view in the program list." },
        { 32879, L"Columns", L"Shows or hides the table columns" },
        { 32839, L"Display filter", L"Opens the filter settings." },
        { 32785, L"Import", L"Imports a file into Quellbrook." },
        { 32794, L"Change import views", L"Changes views of imported program lists" },
        { 32787, L"Close", L"Closes an imported list." },
        { 32788, L"Download Quellbrook Packs", L"Enables the downloading of predefined program lists." },
        { 32947, L"Search for unreferenced entries",
            L"Initializes the search for unreferenced entries in the registry database." },
        { 32948, L"Open in RegEdit", nullptr },
        { 32949, L"Create backup", nullptr },
        { 32950, L"Remove", nullptr },
        { 32782, L"Terms of privacy", L"Displays the terms of privacy" },
        { 32834, L"Help topics", L"Displays help topics." },
        { 57664, L"About Quellbrook", nullptr },
        { 57665, L"Close window", L"Closes the window and runs Quellbrook in the background" },
        { 32778, L"Exit", L"Exit Quellbrook" },
        { 5010, L"&File", nullptr },
    };
    // For each id, the prompt's caption and description come from the string resources. A null
    // caption skips the caption check.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const kit::ResourceChain::PromptText prompt = kit::ResourceChain::Prompt(row.id);
        if (row.caption != nullptr) {
            EXPECT_EQ(std::wstring(row.caption), prompt.caption);
        }
        if (row.tooltip != nullptr) {
            EXPECT_EQ(std::wstring(row.tooltip), prompt.description);
        } else {
            EXPECT_FALSE(prompt.description.empty());
        }
    }
    const struct {
        UINT id;
        const wchar_t* text;
    } texts[] = {
        { 5000, L"&Start page" },
        { 5004, L"&Programs" },
        { 5005, L"&Import" },
        { 5007, L"&Cleaner" },
        { 5002, L"&Help" },
        { 5020, L"General" },
        { 5038, L"Search" },
        { 5026, L"Options" },
        { 5031, L"Support" },
        { 5021, L"Programs" },
        { 5034, L"List" },
        { 5037, L"Imported lists" },
        { 5040, L"General" },
        { 5041, L"Unreferenced entries" },
        { 5023, L"Help" },
        { 260, L"Search for software:" },
        // The display filter's items: captions and descriptions of their own.
        { 233, L"Current programs" },
        { 234, L"Displays all programs with a current version." },
        { 235, L"Outdated programs" },
        { 236, L"Displays all programs without a current version." },
        { 237, L"Unknown programs" },
        { 238, L"Displays all unknown programs." },
        { 239, L"Ignored programs" },
        { 240, L"Display all ignored programs." },
        { 241, L"Programs with an unknown version" },
        { 242, L"Displays all programs whose version is unknown." },
        { 243, L"System programs" },
        { 244, L"Displays all system programs." },
        { 246, L"Programs that are not installed" },
        { 247, L"Displays all programs that are not installed." },
    };
    // Tab, group, label and filter texts are plain strings read by id.
    for (const auto& row : texts) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(std::wstring(row.text), kit::ResourceChain::String(row.id));
    }
    // The filter items name those strings.
    const kit::RibbonTable table = MainRibbonTable();
    // tabs[2] is the import tab. Its groups are 5037, 5020, 5038, 5021, 5034 and 5026, so index 4
    // is List, and item 1 there is the display filter with seven items.
    const auto& filter = table.tabs[2].groups[4].items[1].menu;
    ASSERT_EQ(7u, filter.size());
    // Each filter item names the first id of its caption and description pair: 233 with 234, and
    // so on up to 246 with 247.
    const UINT captions[] = { 233, 235, 237, 239, 241, 243, 246 };
    for (size_t i = 0; i < filter.size(); ++i)
        EXPECT_EQ(captions[i], filter[i].captionId);
}

// Every command of the ribbon, of the system button's menu and of the frame's
// menu has an image at each DPI step, in the step's two sizes.
TEST(ProgramRibbonTable, EveryCommandHasAnImageAtEveryDpiStep)
{
    // A set, so a command shown in several places counts once.
    std::set<UINT> commands;
    const kit::RibbonTable table = MainRibbonTable();
    for (const kit::RibbonTab& tab : table.tabs) {
        for (const kit::RibbonGroup& group : tab.groups) {
            for (const kit::RibbonItem& item : group.items) {
                // Labels carry no command; pop-up menu items are commands in their own right.
                if (item.kind != RibbonItemKind::Label)
                    commands.insert(item.id);
                for (const kit::RibbonMenuItem& menuItem : item.menu)
                    commands.insert(menuItem.id);
            }
        }
    }
    commands.insert(table.systemButton.commands.begin(), table.systemButton.commands.end());
    kit::ScopedMenu menu = kit::ResourceChain::Menu(IDR_MAINFRAME);
    ASSERT_TRUE(menu);
    // The frame's menu resource is walked depth first, with a stack of menus still to visit.
    std::vector<HMENU> pending { menu.Get() };
    while (!pending.empty()) {
        HMENU current = pending.back();
        pending.pop_back();
        for (int i = 0; i < GetMenuItemCount(current); ++i) {
            // Submenus are queued; items with id 0, such as separators, are skipped.
            if (HMENU sub = GetSubMenu(current, i))
                pending.push_back(sub);
            else if (GetMenuItemID(current, i) != 0)
                commands.insert(GetMenuItemID(current, i));
        }
    }
    // A floor on the count, so an empty walk cannot pass.
    EXPECT_GE(commands.size(), 40u);

    // Four small and four large bitmaps, one of each per DPI step.
    const kit::CommandImageResources resources { IDR_COMMAND_IMAGES,
        { IDB_COMMANDS_16, IDB_COMMANDS_20, IDB_COMMANDS_24, IDB_COMMANDS_32 },
        { IDB_COMMANDS_LARGE_32, IDB_COMMANDS_LARGE_40, IDB_COMMANDS_LARGE_48, IDB_COMMANDS_LARGE_64 } };
    // 96, 120, 144 and 192 DPI are the four steps.
    for (int dpi : { 96, 120, 144, 192 }) {
        SCOPED_TRACE(testing::Message() << dpi << " DPI");
        kit::CommandImages images;
        ASSERT_TRUE(images.Load(resources, dpi));
        EXPECT_EQ(kit::CommandImages::SmallSizeFor(dpi), images.SmallSize());
        EXPECT_EQ(2 * images.SmallSize(), images.LargeSize());
        std::set<int> indices;
        for (UINT id : commands) {
            const int index = images.IndexOf(id);
            EXPECT_GE(index, 0) << "command " << id << " has no image";
            indices.insert(index);
        }
        // Distinct commands must map to distinct indices; a smaller set of indices means two
        // commands share an image.
        EXPECT_EQ(commands.size(), indices.size()) << "two commands share an image";
    }
}

// EnumThreadWindows callback. It notes a visible window of the ribbon's drop-down class, keeping
// the last one met, and never stops early.
BOOL CALLBACK FindDropDown(HWND window, LPARAM lParam)
{
    wchar_t className[64] = L"";
    GetClassNameW(window, className, 64);
    if (IsWindowVisible(window) && std::wstring(className) == kit::Ribbon::kDropDownClass)
        *reinterpret_cast<HWND*>(lParam) = window;
    return TRUE;
}

// The id sought and the first visible match.
struct SSearch {
    UINT id;
    HWND found;
};

// EnumChildWindows callback that keeps the first visible child with the id but visits every child.
BOOL CALLBACK FindVisible(HWND window, LPARAM lParam)
{
    auto& search = *reinterpret_cast<SSearch*>(lParam);
    if (static_cast<UINT>(GetDlgCtrlID(window)) == search.id && IsWindowVisible(window) && search.found == nullptr)
        search.found = window;
    return TRUE;
}

class ProgramRibbonTest : public FrameTest {
protected:
    kit::Ribbon& Ribbon() { return m_frame->GetRibbon(); }

    // The frame's outer width; the ribbon takes the client area's.
    void SetFrameWidth(int width)
    {
        // Height fixed at 750; only the width varies.
        SetWindowPos(m_frame->Hwnd(), nullptr, 0, 0, width, 750, SWP_NOMOVE | SWP_NOZORDER);
        Pump();
    }

    // The visible drop-down among the test thread's top-level windows, or null.
    static HWND VisibleDropDown()
    {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindDropDown, reinterpret_cast<LPARAM>(&found));
        return found;
    }

    static HWND Visible(HWND root, UINT id)
    {
        SSearch search { id, nullptr };
        EnumChildWindows(root, FindVisible, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    // True when window lies wholly inside outer, both in screen coordinates, and has a positive
    // width, so a zero-width button does not count as shown.
    static bool Inside(const RECT& outer, HWND window)
    {
        RECT rect {};
        GetWindowRect(window, &rect);
        return rect.left >= outer.left && rect.top >= outer.top && rect.right <= outer.right
            && rect.bottom <= outer.bottom && rect.right > rect.left;
    }
};

} // namespace

// Widths x tabs: each command is a visible button inside the ribbon's client
// area, or inside its collapsed group's drop-down; at the first start's width
// every group of every tab is shown in full.
TEST_F(ProgramRibbonTest, EveryCommandIsReachableAtEveryWidthAndAllGroupsAreFullAtTheFirstStartsWidth)
{
    const std::vector<SExpectedTab> tabs = ExpectedTabs();
    int dropped = 0;
    // 420 is narrower than the ribbon is made for: groups collapse there and drop down.
    for (int width : { 420, 500, 700, 1000, 1400 }) {
        SetFrameWidth(width);
        RECT ribbon = Ribbon().ClientRect();
        // The ribbon's client rect is mapped to screen coordinates to compare with window rects.
        MapWindowPoints(Ribbon().Hwnd(), nullptr, reinterpret_cast<POINT*>(&ribbon), 2);
        for (size_t t = 0; t < tabs.size(); ++t) {
            SCOPED_TRACE(testing::Message() << width << " pixels, tab " << t);
            Ribbon().SelectTab(static_cast<int>(t));
            Pump();
            const std::vector<kit::RibbonGroupSize> sizes = Ribbon().GroupSizes(static_cast<int>(t));
            // At 1000 and 1400 pixels no group may be reduced.
            if (width >= 1000) {
                for (size_t g = 0; g < sizes.size(); ++g)
                    EXPECT_EQ(kit::RibbonGroupSize::Full, sizes[g]) << "group " << g;
            }
            const auto groups = TabCommands(tabs[t]);
            ASSERT_EQ(groups.size(), sizes.size());
            for (size_t g = 0; g < groups.size(); ++g) {
                const UINT groupId = groups[g].first;
                // A group that is not collapsed must show each of its commands as a visible button
                // inside the ribbon.
                if (sizes[g] != kit::RibbonGroupSize::Collapsed) {
                    for (UINT id : groups[g].second) {
                        HWND button = Visible(Ribbon().Hwnd(), id);
                        ASSERT_NE(nullptr, button) << id;
                        EXPECT_TRUE(Inside(ribbon, button)) << id;
                    }
                    continue;
                }
                // A collapsed group shows one button with the group's caption id. Clicking it
                // opens a drop-down that must hold every command of the group.
                HWND collapsed = Visible(Ribbon().Hwnd(), groupId);
                ASSERT_NE(nullptr, collapsed) << "group " << groupId;
                EXPECT_TRUE(Inside(ribbon, collapsed)) << "group " << groupId;
                SendMessageW(collapsed, BM_CLICK, 0, 0);
                Pump();
                HWND dropDown = VisibleDropDown();
                ASSERT_NE(nullptr, dropDown) << "group " << groupId;
                RECT area {};
                GetWindowRect(dropDown, &area);
                for (UINT id : groups[g].second) {
                    HWND button = Visible(dropDown, id);
                    ASSERT_NE(nullptr, button) << id;
                    EXPECT_TRUE(Inside(area, button)) << id;
                }
                // Closed before the next group, so VisibleDropDown finds only the new one.
                Ribbon().CloseDropDowns();
                Pump();
                ++dropped;
            }
        }
    }
    // At least one group must have collapsed, or the drop-down path went untested.
    EXPECT_GT(dropped, 0);
}

TEST_F(ProgramRibbonTest, TheMinimisedRibbonIsKeptWithTheProfile)
{
    // Height of the full ribbon, compared after minimising and after restoring.
    const int full = Ribbon().Height();
    // Ctrl+F1, through the frame's accelerators.
    BYTE keys[256] = {};
    // Ctrl is marked down in the thread's keyboard state so TranslateAcceleratorW sees Ctrl+F1;
    // the state is put back right after.
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_CONTROL] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    MSG key = { m_frame->Hwnd(), WM_KEYDOWN, VK_F1, 0, 0, {} };
    const int translated = TranslateAcceleratorW(m_frame->Hwnd(), m_frame->Accelerators(), &key);
    keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
    EXPECT_NE(0, translated);
    EXPECT_TRUE(Ribbon().IsMinimized());
    EXPECT_LT(Ribbon().Height(), full);
    kit::CmdState state(ID_RIBBON_MINIMIZE);
    m_frame->QueryCommandState(state);
    EXPECT_TRUE(state.enabled);
    EXPECT_TRUE(state.checked);
    // The client area starts below the tab row now.
    RECT ribbon {};
    GetWindowRect(Ribbon().Hwnd(), &ribbon);
    RECT splitter {};
    GetWindowRect(m_frame->GetSplitter().Hwnd(), &splitter);
    // Once minimised, the splitter begins right at the ribbon's bottom edge.
    EXPECT_EQ(ribbon.bottom, splitter.top);

    ASSERT_TRUE(m_frame->SaveState());
    DWORD stored = 0;
    // The flag is stored as 1 under RibbonMinimized, and the next CreateFrame reads it back.
    ASSERT_EQ(ERROR_SUCCESS, kit::Profile().ReadInt(L"QuellbrookSettings", L"RibbonMinimized", stored));
    EXPECT_EQ(1u, stored);
    CreateFrame();
    EXPECT_TRUE(Ribbon().IsMinimized());

    // Restoring by command and saving again makes the next frame start with the full ribbon.
    Command(ID_RIBBON_MINIMIZE);
    EXPECT_FALSE(Ribbon().IsMinimized());
    EXPECT_EQ(full, Ribbon().Height());
    m_frame->SaveState();
    CreateFrame();
    EXPECT_FALSE(Ribbon().IsMinimized());
}

TEST_F(ProgramRibbonTest, AltAndF10ReachTheKeyTipsThroughTheFrame)
{
    const struct {
        LPARAM key;
        int tab; // selected afterwards
        bool tips;
    } rows[] = { { 0, 0, true }, { L'c', 3, true }, { L'q', 0, false } };
    // SC_KEYMENU with lParam 0 is a bare Alt or F10: the tips show on tab 0. With 'c', the tab
    // captioned &Cleaner at index 3 is chosen and the tips stay; 'q' matches no tab, so the tips
    // close and tab 0 stays.
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.key));
        Ribbon().SelectTab(0);
        SendMessageW(m_frame->Hwnd(), WM_SYSCOMMAND, SC_KEYMENU, row.key);
        Pump();
        EXPECT_EQ(row.tips, Ribbon().IsShowingKeyTips());
        EXPECT_EQ(row.tab, Ribbon().GetSelectedTab());
        if (Ribbon().IsShowingKeyTips())
            SendMessageW(m_frame->Hwnd(), WM_SYSCOMMAND, SC_KEYMENU, 0);
        EXPECT_FALSE(Ribbon().IsShowingKeyTips());
    }
}

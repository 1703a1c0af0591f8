// The enable and check rules of the main frame's commands, over snapshots.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "res/resource.h"
#include "shell/frame/CommandState.h"
#include "shell/frame/RibbonLayout.h"

namespace {

// One case: a command id, a setter that edits the Base context, and the enabled and checked values
// expected from DecideCommandState.
struct SRow {
    UINT id;
    std::function<void(SCommandContext&)> set;
    bool enabled;
    bool checked;
};

// Every row starts from this snapshot, the installed-programs page with one import list. Each
// setter then changes only what it names, and every other field keeps the SCommandContext default.
// Busy alone enables Stop while busyUnstoppable disables it, so the default busyStoppable allows
// stopping.
SCommandContext Base()
{
    SCommandContext context;
    context.page = PAGE_PROGRAMS;
    context.importListCount = 1;
    return context;
}

} // namespace

TEST(CommandStateTest, EnableAndCheckRules)
{
    // Each factory captures its arguments by value. The returned setter therefore stays valid in
    // the table after the factory call ends.
    auto page = [](int p) { return [p](SCommandContext& c) { c.page = p; }; };
    auto busy = [](SCommandContext& c) { c.busy = true; };
    // This setter sets busy and also clears busyStoppable. Stop and the starting commands then
    // expect to be disabled together.
    auto busyUnstoppable = [](SCommandContext& c) {
        c.busy = true;
        c.busyStoppable = false;
    };
    // Page and action mask are set together because the program commands depend on both. An action
    // bit alone enables nothing on the start page.
    auto actions = [](int p, unsigned mask) {
        return [p, mask](SCommandContext& c) {
            c.page = p;
            c.actionMask = mask;
        };
    };
    // Sets both the list count and whether the shown import has items. Import Close depends on the
    // items flag, while Import depends on the count.
    auto imports = [](int count, bool items) {
        return [count, items](SCommandContext& c) {
            c.importListCount = count;
            c.hasImportItems = items;
        };
    };
    // Checks Base's defaults unchanged. For example, the Current filter and the status bar come
    // out checked, and tray Open comes out disabled.
    auto none = [](SCommandContext&) {};
    // Key cases: ten import lists disable Import, but nine and eleven do not. A column command is
    // checked when bit (id - ID_COLUMN_BASE) of visibleColumns is set, and column 17 needs the
    // 32-bit mask. ID_FILTER_UNKNOWN follows mask bit 0x08, not 0x04.
    const SRow rows[] = {
        // Jobs: the starting commands while idle, Stop only while busy.
        { ID_SEARCH_UPDATES, none, true, false },
        { ID_SEARCH_UPDATES, busy, false, false },
        { ID_REFRESH_NEWS, busy, false, false },
        { ID_CLEANER_SEARCH, busy, false, false },
        { ID_STOP, none, false, false },
        { ID_STOP, busy, true, false },
        { ID_STOP, busyUnstoppable, false, false },
        { ID_SEARCH_UPDATES, busyUnstoppable, false, false },
        { ID_HISTORY, busy, true, false },
        // Pages.
        { ID_REFRESH, page(PAGE_START), false, false },
        { ID_REFRESH, page(PAGE_CLEANER), true, false },
        { ID_VIEW_START_PAGE, page(PAGE_START), true, true },
        { ID_VIEW_START_PAGE, page(PAGE_IMPORT), true, false },
        { ID_VIEW_PROGRAMS, page(PAGE_START), true, false },
        { ID_VIEW_PROGRAMS, page(PAGE_CLEANER), true, true },
        { ID_COLUMNS, page(PAGE_START), false, false },
        { ID_DISPLAY_FILTER, page(PAGE_IMPORT), true, false },
        // Imports: ten lists disable the command, eleven enable it again.
        { ID_IMPORT, imports(9, true), true, false },
        { ID_IMPORT, imports(10, true), false, false },
        { ID_IMPORT, imports(11, true), true, false },
        { ID_IMPORT_CLOSE, imports(1, false), false, false },
        { ID_IMPORT_CLOSE, imports(1, true), true, false },
        { ID_IMPORT_VIEWS, imports(2, true), true, false },
        { ID_IMPORT_VIEW_FIRST + 1, [](SCommandContext& c) { c.shownImportCommand = ID_IMPORT_VIEW_FIRST + 1; }, false,
            true },
        { ID_IMPORT_VIEW_FIRST, [](SCommandContext& c) { c.shownImportCommand = ID_IMPORT_VIEW_FIRST + 1; }, true,
            false },
        // Selected program: the three program commands on the installed list only.
        { ID_PROGRAM_UNINSTALL, actions(PAGE_PROGRAMS, ACTION_UNINSTALL), true, false },
        { ID_PROGRAM_UNINSTALL, actions(PAGE_IMPORT, ACTION_UNINSTALL), false, false },
        { ID_PROGRAM_UNINSTALL, actions(PAGE_PROGRAMS, 0xFF & ~ACTION_UNINSTALL), false, false },
        { ID_PROGRAM_CHANGE, actions(PAGE_PROGRAMS, ACTION_CHANGE), true, false },
        { ID_PROGRAM_REPAIR, actions(PAGE_PROGRAMS, ACTION_REPAIR), true, false },
        { ID_PROGRAM_REPAIR, actions(PAGE_PROGRAMS, ACTION_CHANGE), false, false },
        { ID_PROGRAM_INFO, actions(PAGE_IMPORT, ACTION_INFO), true, false },
        { ID_PROGRAM_INFO, actions(PAGE_START, ACTION_INFO), false, false },
        { ID_PROGRAM_NEWS, actions(PAGE_IMPORT, ACTION_NEWS), true, false },
        { ID_PROGRAM_DOWNLOAD, actions(PAGE_PROGRAMS, ACTION_DOWNLOAD), true, false },
        { ID_PROGRAM_DOWNLOAD, actions(PAGE_PROGRAMS, ACTION_PURCHASE), false, false },
        { ID_PROGRAM_PURCHASE, actions(PAGE_PROGRAMS, ACTION_PURCHASE), true, false },
        { ID_PROGRAM_DIRECT_DOWNLOAD, actions(PAGE_IMPORT, ACTION_DIRECT_DOWNLOAD), true, false },
        { ID_PROGRAM_DIRECT_DOWNLOAD, actions(PAGE_IMPORT, ACTION_DOWNLOAD), false, false },
        { ID_PROGRAM_INCLUDE, [](SCommandContext& c) { c.includeChecked = true; }, true, true },
        // Columns: checked by visibility, column 17 included.
        { ID_COLUMN_BASE + 4, [](SCommandContext& c) { c.visibleColumns = 1u << 4; }, true, true },
        { ID_COLUMN_BASE + 5, [](SCommandContext& c) { c.visibleColumns = 1u << 4; }, true, false },
        { ID_COLUMN_BASE + 17, [](SCommandContext& c) { c.visibleColumns = 1u << 17; }, true, true },
        // Display filter: disabled and unchecked on the start page.
        { ID_FILTER_CURRENT, none, true, true },
        { ID_FILTER_CURRENT, page(PAGE_START), false, false },
        { ID_FILTER_UNKNOWN, [](SCommandContext& c) { c.filter.m_mask = 0x04; }, true, false },
        { ID_FILTER_UNKNOWN, [](SCommandContext& c) { c.filter.m_mask = 0x08; }, true, true },
        { ID_FILTER_SYSTEM, none, true, false },
        { ID_FILTER_UNKNOWN_VERSION, none, true, true },
        // Cleaner rows.
        { ID_CLEANER_OPEN_REGEDIT, [](SCommandContext& c) { c.cleanerAnySelected = true; }, false, false },
        { ID_CLEANER_BACKUP, [](SCommandContext& c) { c.cleanerOneSelected = c.cleanerAnySelected = true; }, true,
            false },
        { ID_CLEANER_REMOVE, [](SCommandContext& c) { c.cleanerAnySelected = true; }, true, false },
        // Application, tray and appearance.
        { ID_LARGE_FONT, [](SCommandContext& c) { c.largeFont = true; }, true, true },
        { ID_TRAY_OPEN, none, false, false },
        { ID_TRAY_OPEN, [](SCommandContext& c) { c.hiddenInTray = true; }, true, false },
        { ID_TRAY_OPEN, [](SCommandContext& c) { c.mainMinimised = true; }, true, false },
        { ID_TRAY_SHOW_ICON, [](SCommandContext& c) { c.trayIconShown = true; }, true, true },
        { ID_VIEW_STATUS_BAR, none, true, true },
        { ID_RIBBON_MINIMIZE, none, true, false },
        { ID_RIBBON_MINIMIZE, [](SCommandContext& c) { c.ribbonMinimized = true; }, true, true },
        { ID_CUSTOMIZE, busy, true, false },
        { ID_CUSTOMIZE_QAT, busy, true, false },
        { ID_APP_EXIT, busy, true, false },
        { ID_EXIT, busy, true, false },
    };
    // Each row gets a fresh copy of Base, so no setter leaks into later rows.
    for (const SRow& row : rows) {
        SCommandContext context = Base();
        row.set(context);
        // The trace is taken after the setter runs, so it shows the page actually tested.
        SCOPED_TRACE(testing::Message() << "id " << row.id << " page " << context.page);
        SCommandState state = DecideCommandState(row.id, context);
        // Every row must also be recognised, not merely default to disabled.
        EXPECT_TRUE(state.known);
        EXPECT_EQ(row.enabled, state.enabled);
        EXPECT_EQ(row.checked, state.checked);
    }
}

// Collects every id the ribbon table can raise: system-button commands, ribbon items, their
// drop-down menus and context-menu entries. Every collected id must be known to
// DecideCommandState. The std::set merges ids that appear on several surfaces.
TEST(CommandStateTest, EveryRibbonAndMenuCommandIsDecided)
{
    const kit::RibbonTable table = MainRibbonTable();
    std::set<UINT> ids(table.systemButton.commands.begin(), table.systemButton.commands.end());
    for (const kit::RibbonTab& tab : table.tabs)
        for (const kit::RibbonGroup& group : tab.groups)
            for (const kit::RibbonItem& item : group.items) {
                // Labels raise no command, so their own ids are skipped. Any menu entries under
                // them are still collected.
                if (item.kind != kit::RibbonItemKind::Label)
                    ids.insert(item.id);
                for (const kit::RibbonMenuItem& entry : item.menu)
                    ids.insert(entry.id);
            }
    // Context-menu entries with id zero are skipped.
    for (const kit::RibbonMenuItem& entry : table.contextMenu.commands)
        if (entry.id != 0)
            ids.insert(entry.id);
    // These ids are not taken from the ribbon table, so they are added by hand.
    for (UINT id : { ID_TRAY_OPEN, ID_TRAY_SHOW_ICON, ID_TRAY_EXIT, ID_PROGRAM_INCLUDE, ID_VIEW_STATUS_BAR })
        ids.insert(id);
    for (UINT id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(DecideCommandState(id, Base()).known);
    }
    EXPECT_FALSE(DecideCommandState(ID_COLOUR_SCHEME_DARK_GRAY, Base()).known); // no surface carries it
}

// From the default settings, each mask command clears only its own bit. Current is 0x01 (0x3F to
// 0x3E), Outdated 0x02, Unknown 0x08, Ignored 0x10 and Not Installed 0x20. The unknown-version and
// system commands flip their own flags and leave the mask at 0x3F.
TEST(CommandStateTest, FilterTogglesTheirOwnBitOnly)
{
    const struct {
        UINT id;
        DWORD mask;
        DWORD unknownVersion;
        DWORD system;
    } rows[] = {
        { ID_FILTER_CURRENT, 0x3E, 1, 0 },
        { ID_FILTER_OUTDATED, 0x3D, 1, 0 },
        { ID_FILTER_UNKNOWN, 0x37, 1, 0 }, // 0x08, not 0x04
        { ID_FILTER_IGNORED, 0x2F, 1, 0 },
        { ID_FILTER_NOT_INSTALLED, 0x1F, 1, 0 },
        { ID_FILTER_UNKNOWN_VERSION, 0x3F, 0, 0 },
        { ID_FILTER_SYSTEM, 0x3F, 1, 1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        SFilterSettings filter; // mask 63, unknown versions shown, system programs hidden
        EXPECT_TRUE(ToggleFilterCommand(row.id, filter));
        EXPECT_EQ(row.mask, filter.m_mask);
        EXPECT_EQ(row.unknownVersion, filter.m_showUnknownVersion);
        EXPECT_EQ(row.system, filter.m_showSystemPrograms);
        // Only the mask is checked after the second toggle.
        EXPECT_TRUE(ToggleFilterCommand(row.id, filter)); // and back
        EXPECT_EQ(0x3Fu, filter.m_mask);
    }
    // Starting from 0x04 alone, toggling every id from ID_FILTER_CURRENT to
    // ID_FILTER_NOT_INSTALLED sets the other five bits. The result is 0x04 | 0x3B = 0x3F.
    SFilterSettings filter;
    filter.m_mask = 0x04;
    for (UINT id = ID_FILTER_CURRENT; id <= ID_FILTER_NOT_INSTALLED; ++id)
        ToggleFilterCommand(id, filter);
    EXPECT_EQ(0x04u | 0x01 | 0x02 | 0x08 | 0x10 | 0x20, filter.m_mask); // bit 0x04 has no command and stays
    // A command that is not a filter command returns false.
    EXPECT_FALSE(ToggleFilterCommand(ID_COLUMNS, filter));
}

// Page commands and ribbon tabs kept in step; the Columns pop-up's items.
#include <gtest/gtest.h>

#include "res/resource.h"
#include "shell/frame/PageSwitch.h"
#include "shell/frame/RibbonLayout.h"

// Each row feeds one page command and a starting context to DecidePageSwitch and checks all six
// decisions. A command for the page already shown does nothing: PAGE_NONE, LOWER_KEEP, and -1 for
// tab and columns. The exception is import-on-import, which still selects its tab and rebuilds
// import columns. Without an import view, Import does nothing at all.
TEST(PageSwitchTest, PageCommands)
{
    // rebuildColumns is 0 for the programs list, 1 for an import and -1 for none. lowerRow tells
    // the frame to show, hide or keep the lower pane.
    const struct {
        const char* name;
        EPageCommand command;
        int page;
        bool importItems;
        bool importView;
        int showPage;
        bool remember;
        bool reset;
        ELowerRow lowerRow;
        int tab;
        int columns;
    } rows[] = {
        { "start from programs", PAGECMD_START, PAGE_PROGRAMS, false, true, PAGE_START, true, false, LOWER_HIDE,
            TAB_START, -1 },
        { "start before any page", PAGECMD_START, PAGE_NONE, false, true, PAGE_START, false, false, LOWER_HIDE,
            TAB_START, -1 },
        { "start on start", PAGECMD_START, PAGE_START, false, true, PAGE_NONE, false, false, LOWER_KEEP, -1, -1 },
        { "programs from start", PAGECMD_PROGRAMS, PAGE_START, true, true, PAGE_PROGRAMS, false, true, LOWER_SHOW,
            TAB_PROGRAMS, 0 },
        { "programs from cleaner", PAGECMD_PROGRAMS, PAGE_CLEANER, false, true, PAGE_PROGRAMS, false, true, LOWER_SHOW,
            TAB_PROGRAMS, 0 },
        { "programs from an import", PAGECMD_PROGRAMS, PAGE_IMPORT, true, true, PAGE_PROGRAMS, false, false, LOWER_KEEP,
            TAB_PROGRAMS, 0 },
        { "programs from cleaner, imports open", PAGECMD_PROGRAMS, PAGE_CLEANER, true, true, PAGE_PROGRAMS, false, true,
            LOWER_SHOW, TAB_PROGRAMS, 0 },
        { "programs on programs, imports open", PAGECMD_PROGRAMS, PAGE_PROGRAMS, true, true, PAGE_NONE, false, false,
            LOWER_KEEP, -1, -1 },
        { "cleaner from programs", PAGECMD_CLEANER, PAGE_PROGRAMS, false, true, PAGE_CLEANER, true, false, LOWER_HIDE,
            TAB_CLEANER, -1 },
        { "cleaner on cleaner", PAGECMD_CLEANER, PAGE_CLEANER, false, true, PAGE_NONE, false, false, LOWER_KEEP, -1,
            -1 },
        { "import from start, items", PAGECMD_IMPORT, PAGE_START, true, true, PAGE_IMPORT, false, true, LOWER_SHOW,
            TAB_IMPORT, 1 },
        { "import from start, empty", PAGECMD_IMPORT, PAGE_START, false, true, PAGE_IMPORT, false, false, LOWER_KEEP,
            TAB_IMPORT, 1 },
        { "import from programs, empty", PAGECMD_IMPORT, PAGE_PROGRAMS, false, true, PAGE_IMPORT, true, false,
            LOWER_HIDE, TAB_IMPORT, 1 },
        { "import from programs, items", PAGECMD_IMPORT, PAGE_PROGRAMS, true, true, PAGE_IMPORT, false, false,
            LOWER_KEEP, TAB_IMPORT, 1 },
        { "import before any page, items", PAGECMD_IMPORT, PAGE_NONE, true, true, PAGE_IMPORT, false, true, LOWER_SHOW,
            TAB_IMPORT, 1 },
        { "import on import", PAGECMD_IMPORT, PAGE_IMPORT, true, true, PAGE_NONE, false, false, LOWER_KEEP, TAB_IMPORT,
            1 },
        { "import without a view", PAGECMD_IMPORT, PAGE_START, true, false, PAGE_NONE, false, false, LOWER_KEEP, -1,
            -1 },
    };
    // Each row builds its own context, so fields a row leaves unset take SPageContext's defaults.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SPageContext context;
        context.page = row.page;
        context.hasImportItems = row.importItems;
        context.hasImportView = row.importView;
        SPageSwitch s = DecidePageSwitch(row.command, context);
        EXPECT_EQ(row.showPage, s.showPage);
        // Row height is remembered when leaving programs for a page without the lower row. It is
        // reset when the lower row reappears, as from start or the cleaner to programs.
        EXPECT_EQ(row.remember, s.rememberRowHeight);
        EXPECT_EQ(row.reset, s.resetRowHeight);
        EXPECT_EQ(row.lowerRow, s.lowerRow);
        EXPECT_EQ(row.tab, s.selectTab);
        EXPECT_EQ(row.columns, s.rebuildColumns);
    }
}

TEST(PageSwitchTest, EveryPageTabLeadsBackToItsPage)
{
    // Selecting a tab runs its page command, which selects that same tab:
    // the frame's own selection must not come round as a tab event again.
    for (int tab : { TAB_START, TAB_PROGRAMS, TAB_IMPORT, TAB_CLEANER }) {
        SCOPED_TRACE(tab);
        EPageCommand command;
        // ASSERT_TRUE ends the whole test on failure, which keeps command from being used unset.
        ASSERT_TRUE(PageCommandOfTab(tab, command));
        SPageContext context;
        // PAGE_NONE with an import view keeps every tab out of the do-nothing cases, where
        // selectTab would be -1.
        context.page = PAGE_NONE;
        context.hasImportView = true;
        EXPECT_EQ(tab, DecidePageSwitch(command, context).selectTab);
    }
    EPageCommand command;
    // The help tab maps to no page command, so the call returns false.
    EXPECT_FALSE(PageCommandOfTab(TAB_HELP, command));
}

// Items run from index 2 up to one below the column count, but stop at 17: twenty columns still
// end at 17. The import tab drops index 15. Two columns give no items.
TEST(PageSwitchTest, ColumnsPopupItems)
{
    const struct {
        int columns;
        bool importTab;
        std::vector<int> indices;
    } rows[] = {
        { 17, false, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 } },
        { 17, true, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16 } },
        { 18, false, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 } },
        { 20, true, { 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17 } },
        { 2, false, {} },
    };
    for (const auto& row : rows) {
        // Columns times ten plus the import flag gives distinct traces, for example 171 for
        // seventeen columns on the import tab.
        SCOPED_TRACE(row.columns * 10 + row.importTab);
        EXPECT_EQ(row.indices, ColumnsPopupIndices(row.columns, row.importTab));
    }
    // Pins the command id of column 15, the column dropped on the import tab.
    EXPECT_EQ(32893, ID_COLUMN_BASE + 15);
}

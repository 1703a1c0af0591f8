#pragma once
// How the upper pane's pages and the ribbon's tabs are kept in step: what a
// page command (or the selection of a ribbon tab) does, decided over a
// snapshot. Switching the page by a command selects the tab; selecting a tab
// switches the page, and the frame's own tab selection raises no tab event,
// so the two never recurse.
#include "shell/frame/CommandState.h"

enum EPageCommand {
    PAGECMD_START, // start page
    PAGECMD_PROGRAMS, // installed programs
    PAGECMD_IMPORT, // the current imported list
    PAGECMD_CLEANER,
};

// Ribbon tabs in order; the page commands select them.
enum ERibbonTab {
    TAB_START = 0,
    TAB_PROGRAMS = 1,
    TAB_IMPORT = 2,
    TAB_CLEANER = 3,
    TAB_HELP = 4,
};

struct SPageContext {
    int page = PAGE_NONE; // the page shown now
    bool hasImportItems = false;
    bool hasImportView = false; // the upper pane has a current import view
    bool hasRibbon = true;
};

enum ELowerRow {
    LOWER_KEEP,
    LOWER_SHOW, // with the stored height (-1: the splitter's own)
    LOWER_HIDE, // collapse to the upper pane
};

struct SPageSwitch {
    int showPage = PAGE_NONE; // page to switch to; PAGE_NONE: stay
    bool rememberRowHeight = false; // store the upper row's height first
    bool resetRowHeight = false; // stored height := -1
    ELowerRow lowerRow = LOWER_KEEP;
    int selectTab = -1; // -1: none
    int rebuildColumns = -1; // Columns pop-up to refill: 0 programs, 1 import, -1 none
};

SPageSwitch DecidePageSwitch(EPageCommand command, const SPageContext& context);

// The page command that selecting a ribbon tab gives; false for the Help tab.
bool PageCommandOfTab(int tab, EPageCommand& command);

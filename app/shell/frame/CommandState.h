#pragma once
// Which of the main frame's commands are enabled or checked, decided over a
// snapshot of the frame's state, and what the display-filter commands toggle.
// The frame fills SCommandContext from its live objects whenever a surface
// (ribbon, menu, tray menu) asks; the decision itself knows no window.
#include <windows.h>

#include "foundation/QlbSettings.h"

// Pages of the upper pane.
enum EFramePage {
    PAGE_NONE = 0,
    PAGE_START = 1,
    PAGE_PROGRAMS = 2,
    PAGE_CLEANER = 3,
    PAGE_IMPORT = 4,
};

// Action mask of the selected program: what can be done with it.
enum EProgramAction : unsigned {
    ACTION_UNINSTALL = 1,
    ACTION_INFO = 2,
    ACTION_NEWS = 4,
    ACTION_DOWNLOAD = 8,
    ACTION_PURCHASE = 16,
    ACTION_CHANGE = 32,
    ACTION_REPAIR = 64,
    ACTION_DIRECT_DOWNLOAD = 128,
};

struct SCommandContext {
    int page = PAGE_NONE;
    bool busy = false;
    // Stop can end the job that holds the busy state.
    bool busyStoppable = true;
    int importListCount = 0;
    bool hasImportItems = false;
    unsigned actionMask = 0;
    // Command id of the imported list shown on the import page; 0 when none is shown.
    UINT shownImportCommand = 0;
    // Bit i: program-list column i is visible.
    unsigned visibleColumns = 0;
    // Cleaner rows: exactly one selected, at least one selected.
    bool cleanerOneSelected = false;
    bool cleanerAnySelected = false;
    // The focused row's include cell is checked.
    bool includeChecked = false;
    SFilterSettings filter;
    bool largeFont = false;
    bool ribbonMinimized = false;
    bool hiddenInTray = false;
    // The main window is minimised (shown or hidden).
    bool mainMinimised = false;
    bool trayIconShown = false;
    bool statusBarVisible = true;
};

struct SCommandState {
    bool known = false; // the frame decides this id
    bool enabled = true;
    bool checked = false;
};

SCommandState DecideCommandState(UINT id, const SCommandContext& context);

// Display filter: flips the part of the filter that the command toggles.
// FALSE (nothing changed) for any other id.
BOOL ToggleFilterCommand(UINT id, SFilterSettings& filter);
// The part is on; FALSE for ids that toggle nothing.
BOOL IsFilterPartOn(UINT id, const SFilterSettings& filter);

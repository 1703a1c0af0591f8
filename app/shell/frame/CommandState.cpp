/*
 * Decides the enabled and checked state of the frame's commands from an SCommandContext snapshot,
 * and toggles or reads the display-filter parts. Ranges are tested first: import views, then
 * columns, then the filter table. Single ids are then handled in a switch, and an id matched
 * nowhere gets the default state with known false. The filter table maps each filter command
 * either to a bit of m_mask or, with bit 0, to one of two separate flags that FlagOf picks.
 */
#include "shell/frame/CommandState.h"

#include "res/resource.h"

namespace {

// Imported lists: at most this many may be opened by the command; a list
// handed over by a second start may still take the last free id.
const int kImportCommandLimit = 10;

struct SFilterPart {
    UINT id;
    DWORD maskBit; // 0: one of the two flags
};

// Mask bit 0x04 (installed version not detected) has no command: it stays as stored.
const SFilterPart kFilterParts[] = {
    { ID_FILTER_CURRENT, 0x01 },
    { ID_FILTER_OUTDATED, 0x02 },
    { ID_FILTER_UNKNOWN, 0x08 },
    { ID_FILTER_IGNORED, 0x10 },
    { ID_FILTER_NOT_INSTALLED, 0x20 },
    { ID_FILTER_UNKNOWN_VERSION, 0 },
    { ID_FILTER_SYSTEM, 0 },
};

const SFilterPart* FindFilterPart(UINT id)
{
    for (const SFilterPart& part : kFilterParts)
        if (part.id == id)
            return &part;
    return nullptr;
}

DWORD* FlagOf(UINT id, SFilterSettings& filter)
{
    // Only reached for table entries with mask bit 0; any id other than the unknown-version one
    // lands on the system-programs flag.
    return id == ID_FILTER_UNKNOWN_VERSION ? &filter.m_showUnknownVersion : &filter.m_showSystemPrograms;
}

SCommandState State(bool enabled, bool checked = false)
{
    SCommandState state;
    state.known = true;
    state.enabled = enabled;
    state.checked = checked;
    return state;
}

// The selected-program commands: on a list page, with the program's action bit.
SCommandState ProgramAction(const SCommandContext& c, unsigned bit, bool programsPageOnly)
{
    // Uninstall, change and repair need the installed-programs page. The other program actions are
    // allowed on every page but the start page, PAGE_NONE included.
    bool page = programsPageOnly ? c.page == PAGE_PROGRAMS : c.page != PAGE_START;
    return State(page && (c.actionMask & bit) != 0);
}

} // namespace

SCommandState DecideCommandState(UINT id, const SCommandContext& c)
{
    const bool listPage = c.page != PAGE_START;
    if (id >= ID_IMPORT_VIEW_FIRST && id <= ID_IMPORT_VIEW_LAST) {
        // The import view being shown is checked and disabled; every other id in the range is
        // enabled and unchecked.
        bool shown = id == c.shownImportCommand;
        return State(!shown, shown);
    }
    if (id >= ID_COLUMN_FIRST && id <= ID_COLUMN_LAST) {
        // Example: id ID_COLUMN_BASE + 3 is checked when visibleColumns has bit 3 set, as in 0x8.
        unsigned index = id - ID_COLUMN_BASE;
        return State(true, (c.visibleColumns >> index & 1u) != 0);
    }
    // Filter commands are enabled only off the start page, and there they show unchecked whatever
    // the stored filter holds.
    if (FindFilterPart(id) != nullptr)
        return State(listPage, listPage && IsFilterPartOn(id, c.filter));

    switch (id) {
    case ID_SEARCH_UPDATES:
    case ID_REFRESH_NEWS:
    case ID_CLEANER_SEARCH:
        return State(!c.busy);
    case ID_STOP:
        return State(c.busy && c.busyStoppable);
    case ID_REFRESH:
    case ID_COLUMNS:
    case ID_DISPLAY_FILTER:
        return State(listPage);
    case ID_VIEW_START_PAGE:
        return State(true, c.page == PAGE_START);
    case ID_VIEW_PROGRAMS:
        return State(true, c.page != PAGE_START);
    case ID_IMPORT:
        // Enabled unless exactly the limit of lists is open.
        return State(c.importListCount != kImportCommandLimit);
    case ID_IMPORT_CLOSE:
    case ID_IMPORT_VIEWS:
        return State(c.hasImportItems);
    case ID_PROGRAM_UNINSTALL:
        return ProgramAction(c, ACTION_UNINSTALL, true);
    case ID_PROGRAM_CHANGE:
        return ProgramAction(c, ACTION_CHANGE, true);
    case ID_PROGRAM_REPAIR:
        return ProgramAction(c, ACTION_REPAIR, true);
    case ID_PROGRAM_INFO:
        return ProgramAction(c, ACTION_INFO, false);
    case ID_PROGRAM_DOWNLOAD:
        return ProgramAction(c, ACTION_DOWNLOAD, false);
    case ID_PROGRAM_DIRECT_DOWNLOAD:
        return ProgramAction(c, ACTION_DIRECT_DOWNLOAD, false);
    case ID_PROGRAM_PURCHASE:
        return ProgramAction(c, ACTION_PURCHASE, false);
    case ID_PROGRAM_NEWS:
        return ProgramAction(c, ACTION_NEWS, false);
    case ID_PROGRAM_INCLUDE:
        return State(true, c.includeChecked);
    case ID_LARGE_FONT:
        return State(true, c.largeFont);
    case ID_RIBBON_MINIMIZE:
        return State(true, c.ribbonMinimized);
    case ID_TRAY_OPEN:
        // Brings back a hidden or a minimised window.
        return State(c.hiddenInTray || c.mainMinimised);
    case ID_TRAY_SHOW_ICON:
        return State(true, c.trayIconShown);
    case ID_VIEW_STATUS_BAR:
        return State(true, c.statusBarVisible);
    case ID_HISTORY:
    case ID_EXPORT:
    case ID_DOWNLOAD_PACKS:
    case ID_WEB_SEARCH:
    case ID_SETTINGS:
    case ID_TRAY_EXIT:
    case ID_EXIT:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_HELP_TOPICS:
    case ID_HELP_PRIVACY:
    case ID_CUSTOMIZE:
    case ID_CUSTOMIZE_QAT:
        return State(true);
    case ID_CLEANER_OPEN_REGEDIT:
    case ID_CLEANER_BACKUP:
        return State(c.cleanerOneSelected);
    case ID_CLEANER_REMOVE:
        return State(c.cleanerAnySelected);
    default:
        // Unknown ids keep the default state, whose known is false.
        return SCommandState();
    }
}

BOOL ToggleFilterCommand(UINT id, SFilterSettings& filter)
{
    const SFilterPart* part = FindFilterPart(id);
    if (part == nullptr)
        return FALSE;
    // Mask parts flip their one bit with XOR, leaving the other bits, 0x04 among them, as they
    // are. Flag parts turn any nonzero value into 0 and 0 into 1.
    if (part->maskBit != 0)
        filter.m_mask ^= part->maskBit;
    else
        *FlagOf(id, filter) = *FlagOf(id, filter) ? 0 : 1;
    return TRUE;
}

BOOL IsFilterPartOn(UINT id, const SFilterSettings& filter)
{
    const SFilterPart* part = FindFilterPart(id);
    if (part == nullptr)
        return FALSE;
    if (part->maskBit != 0)
        return (filter.m_mask & part->maskBit) != 0 ? TRUE : FALSE;
    // FlagOf takes a non-const filter, so it reads a local copy instead of the caller's filter.
    SFilterSettings copy = filter;
    return *FlagOf(id, copy) != 0 ? TRUE : FALSE;
}

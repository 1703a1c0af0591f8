/*
 * Builds the main window's ribbon as a plain kit::RibbonTable value: five tabs pushed in the order
 * of ERibbonTab, so the index of a selected tab maps straight to its page command, plus the system
 * button and the quick-access context menu. Small helpers make single items and shared groups, and
 * each call builds fresh vectors, so tabs hold their own copies of a group. ColumnsPopupIndices
 * picks which list columns the Columns pop-up offers on each tab.
 */
#include "shell/frame/RibbonLayout.h"

#include "res/resource.h"

namespace {

const int kSearchBoxWidth = 150;
// The highest column index that has a Columns pop-up command, counted from ID_COLUMN_BASE.
const int kLastPopupColumn = ID_COLUMN_LAST - ID_COLUMN_BASE;
// Column index left out of the Columns pop-up on the import tab only.
const int kImportHiddenColumn = 15;

using kit::RibbonGroup;
using kit::RibbonItem;
using kit::RibbonItemKind;

RibbonItem Button(UINT id)
{
    RibbonItem item;
    item.kind = RibbonItemKind::Button;
    item.id = id;
    return item;
}

// A group's main command: its image large, the caption below.
RibbonItem LargeButton(UINT id)
{
    RibbonItem item = Button(id);
    item.large = true;
    return item;
}

// The menu defaults to empty, as for the Columns and import-view pop-ups built here.
RibbonItem Popup(UINT id, const std::vector<kit::RibbonMenuItem>& menu = {})
{
    RibbonItem item;
    item.kind = RibbonItemKind::Popup;
    item.id = id;
    item.menu = menu;
    return item;
}

std::vector<RibbonGroup> GeneralGroups()
{
    RibbonItem label;
    label.kind = RibbonItemKind::Label;
    label.id = IDS_SEARCH_LABEL;
    RibbonItem edit;
    edit.kind = RibbonItemKind::Edit;
    edit.id = ID_WEB_SEARCH;
    edit.width = kSearchBoxWidth;
    return {
        { IDS_RIBBON_GROUP_GENERAL,
            { LargeButton(ID_SEARCH_UPDATES), Button(ID_REFRESH_NEWS), Button(ID_STOP), Button(ID_HISTORY) } },
        { IDS_RIBBON_GROUP_SEARCH, { label, edit } },
    };
}

RibbonGroup OptionsGroup() { return { IDS_RIBBON_GROUP_OPTIONS, { Button(ID_SETTINGS), Button(ID_LARGE_FONT) } }; }

RibbonGroup ListGroup(bool notInstalledFilter)
{
    std::vector<kit::RibbonMenuItem> filters = {
        { ID_FILTER_CURRENT, IDS_FILTER_CURRENT, L"" },
        { ID_FILTER_OUTDATED, IDS_FILTER_OUTDATED, L"" },
        { ID_FILTER_UNKNOWN, IDS_FILTER_UNKNOWN, L"" },
        { ID_FILTER_IGNORED, IDS_FILTER_IGNORED, L"" },
        { ID_FILTER_UNKNOWN_VERSION, IDS_FILTER_UNKNOWN_VERSION, L"" },
        { ID_FILTER_SYSTEM, IDS_FILTER_SYSTEM, L"" },
    };
    // Only the import tab passes true: the not-installed filter is appended last, after the six
    // common filters.
    if (notInstalledFilter)
        filters.push_back({ ID_FILTER_NOT_INSTALLED, IDS_FILTER_NOT_INSTALLED, L"" });
    return { IDS_RIBBON_GROUP_LIST, { Popup(ID_COLUMNS), Popup(ID_DISPLAY_FILTER, filters) } };
}

} // namespace

kit::RibbonTable MainRibbonTable()
{
    kit::RibbonTable table;

    kit::RibbonTab start { IDS_RIBBON_TAB_START, GeneralGroups() };
    start.groups.push_back(OptionsGroup());
    table.tabs.push_back(start);

    kit::RibbonTab programs { IDS_RIBBON_TAB_PROGRAMS, GeneralGroups() };
    programs.groups.push_back({ IDS_RIBBON_GROUP_SUPPORT,
        { LargeButton(ID_PROGRAM_UNINSTALL), Button(ID_PROGRAM_CHANGE), Button(ID_PROGRAM_REPAIR) } });
    programs.groups.push_back({ IDS_RIBBON_GROUP_PROGRAMS,
        { LargeButton(ID_PROGRAM_DOWNLOAD), Button(ID_PROGRAM_DIRECT_DOWNLOAD), Button(ID_PROGRAM_PURCHASE),
            Button(ID_PROGRAM_INFO), Button(ID_PROGRAM_NEWS), Button(ID_EXPORT), Button(ID_REFRESH) } });
    programs.groups.push_back(ListGroup(false));
    programs.groups.push_back(OptionsGroup());
    table.tabs.push_back(programs);

    // The import tab opens with its own group and then copies the general groups, so its first
    // group differs from those of the start and programs tabs.
    kit::RibbonTab import { IDS_RIBBON_TAB_IMPORT, {} };
    import.groups.push_back({ IDS_RIBBON_GROUP_IMPORTED,
        { LargeButton(ID_IMPORT),
            Popup(ID_IMPORT_VIEWS),
            Button(ID_IMPORT_CLOSE),
            Button(ID_DOWNLOAD_PACKS) } });
    for (const RibbonGroup& group : GeneralGroups())
        import.groups.push_back(group);
    // Six commands: two columns of three, which leaves the widest tab room in the first start's window.
    import.groups.push_back({ IDS_RIBBON_GROUP_PROGRAMS,
        { Button(ID_PROGRAM_DOWNLOAD),
            Button(ID_PROGRAM_DIRECT_DOWNLOAD),
            Button(ID_PROGRAM_PURCHASE),
            Button(ID_PROGRAM_INFO),
            Button(ID_PROGRAM_NEWS),
            Button(ID_REFRESH) } });
    import.groups.push_back(ListGroup(true));
    import.groups.push_back(OptionsGroup());
    table.tabs.push_back(import);

    // The cleaner and Help tabs are written inline because they share no group with the other
    // tabs.
    table.tabs.push_back({ IDS_RIBBON_TAB_CLEANER,
        { { IDS_RIBBON_GROUP_CLEANER, { LargeButton(ID_CLEANER_SEARCH) } },
            { IDS_RIBBON_GROUP_UNREFERENCED,
                { LargeButton(ID_CLEANER_OPEN_REGEDIT), LargeButton(ID_CLEANER_BACKUP),
                    LargeButton(ID_CLEANER_REMOVE) } } } });

    table.tabs.push_back({ IDS_RIBBON_TAB_HELP,
        { { IDS_RIBBON_GROUP_HELP,
            { LargeButton(ID_HELP_PRIVACY), LargeButton(ID_HELP_TOPICS), LargeButton(ID_APP_ABOUT) } } } });

    table.systemButton.id = ID_RIBBON_SYSTEM_BUTTON;
    table.systemButton.commands = { ID_SETTINGS, ID_APP_EXIT, ID_EXIT };
    table.systemButton.bottomCommand = ID_EXIT;

    table.contextMenu.addCaptionId = IDS_QAT_ADD;
    table.contextMenu.removeCaptionId = IDS_QAT_REMOVE;
    // The entry whose id and caption are both 0 sits between the two customize commands and the
    // minimize command.
    table.contextMenu.commands = { { ID_CUSTOMIZE_QAT, IDS_QAT_CUSTOMIZE, L"" },
        { ID_CUSTOMIZE, IDS_RIBBON_CUSTOMIZE, L"" }, { 0, 0, L"" }, { ID_RIBBON_MINIMIZE, IDS_RIBBON_MINIMIZE, L"" } };
    return table;
}

std::vector<int> ColumnsPopupIndices(int columnCount, bool importTab)
{
    std::vector<int> indices;
    // Indices start at 2 and stop at the smaller of columnCount - 1 and kLastPopupColumn; for
    // example columnCount 5 on the programs tab gives 2, 3, 4, and a columnCount of 2 or less
    // gives an empty list.
    for (int index = 2; index <= columnCount - 1 && index <= kLastPopupColumn; ++index)
        if (!(importTab && index == kImportHiddenColumn))
            indices.push_back(index);
    return indices;
}

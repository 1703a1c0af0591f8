/*
 * Builds the header's context menu in two steps: BuildHeaderMenu reads the report model into plain
 * item lists with command ids and check marks, then CreateHeaderPopup turns those lists into a
 * Win32 pop-up with two sub-menus and fixed commands.
 */
#include "views/programlist/HeaderMenu.h"

#include "res/resource.h"
#include "views/ResText.h"

SHeaderMenu BuildHeaderMenu(const kit::ReportModel& model, bool importView)
{
    SHeaderMenu menu;
    const kit::ReportColumns& columns = model.Columns();
    // Without a valid sort column, the direction stays ascending.
    if (columns.IsValid(model.SortColumn()))
        menu.ascending = model.SortAscending();
    // The loop also stops at the first index the model lacks, so a model with 10 columns lists 2
    // to 9.
    for (int i = kHeaderMenuFirstColumn; i <= kHeaderMenuLastColumn && columns.IsValid(i); ++i) {
        if (importView && i == kImportHiddenColumn)
            continue;
        const kit::ReportColumn& column = columns.At(i);
        // Sort by takes only visible columns with a caption, and its id is the base plus the
        // index, so column 5 gets ID_HEADER_SORT_BY_BASE + 5.
        if (column.visible && !column.caption.empty())
            menu.sortBy.push_back(
                { static_cast<UINT>(ID_HEADER_SORT_BY_BASE + i), column.caption, i == model.SortColumn() });
        // Columns lists hidden columns too, with their check cleared; ids follow the same
        // base-plus-index rule.
        menu.columns.push_back({ static_cast<UINT>(ID_HEADER_COLUMN_BASE + i), column.caption, column.visible });
    }
    return menu;
}

namespace {

HMENU CreateSubMenu(const std::vector<SHeaderMenuItem>& items)
{
    HMENU menu = CreatePopupMenu();
    for (const SHeaderMenuItem& item : items)
        AppendMenuW(menu, MF_STRING | (item.checked ? MF_CHECKED : 0), item.id, item.caption.c_str());
    return menu;
}

} // namespace

kit::ScopedMenu CreateHeaderPopup(const SHeaderMenu& menu)
{
    // A null handle is returned as it is, with nothing appended.
    kit::ScopedMenu popup(CreatePopupMenu());
    if (!popup)
        return popup;
    HMENU handle = popup.Get();
    AppendMenuW(
        handle, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateSubMenu(menu.columns)), ResText(IDS_HDR_COLUMNS).c_str());
    AppendMenuW(
        handle, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateSubMenu(menu.sortBy)), ResText(IDS_HDR_SORT_BY).c_str());
    AppendMenuW(handle, MF_STRING | (menu.ascending ? MF_CHECKED : 0), ID_HEADER_SORT_ASCENDING,
        ResText(IDS_HDR_SORT_ASCENDING).c_str());
    // Exactly one of the two direction items is checked, chosen by menu.ascending.
    AppendMenuW(handle, MF_STRING | (menu.ascending ? 0 : MF_CHECKED), ID_HEADER_SORT_DESCENDING,
        ResText(IDS_HDR_SORT_DESCENDING).c_str());
    AppendMenuW(handle, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(handle, MF_STRING, ID_HEADER_HIDE_COLUMN, ResText(IDS_HDR_HIDE_COLUMN).c_str());
    AppendMenuW(handle, MF_STRING, ID_HEADER_OPTIMAL_SIZE, ResText(IDS_HDR_OPTIMAL_SIZE).c_str());
    return popup;
}

// Columns of a program list: creation from the definitions, the saved sort,
// column commands, the header menu and saving the layout.
#include "views/programlist/QlbSoftwareView.h"

#include "foundation/Log.h"
#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"
#include "views/programlist/SoftwareViewRecord.h"

#include <algorithm>
#include <vector>

namespace {

const wchar_t kComponent[] = L"SwView";

// The widest a column sized to its texts gets, at 96 DPI.
const int kFitLimit = 350;

// The columns whose cells show text. The others show a check, an icon or a
// drawn control, whose room the defaults give.
const int kTextColumns[] = { CELL_KEY, CELL_PROGRAM, CELL_NAME, CELL_PUBLISHER, CELL_INSTALLED_VERSION,
    CELL_CURRENT_VERSION, CELL_MINOR_UPDATE, CELL_FOUND_ON };

kit::ReportColumn MakeColumn(const CProgramListColumn& definition)
{
    kit::ReportColumn column;
    column.itemIndex = definition.m_nItemIndex;
    column.caption = definition.m_sCaption;
    column.width = definition.m_nWidth;
    column.minWidth = definition.m_nMinWidth;
    column.headerIcon = definition.m_nIcon;
    column.visible = definition.m_bVisible;
    column.sortable = true;
    column.format = definition.m_nItemIndex == CELL_STATUS ? LVCFMT_CENTER : LVCFMT_LEFT;
    column.tooltip = definition.m_sSortText;
    return column;
}

} // namespace

void CQlbSoftwareView::CreateColumns()
{
    kit::ReportColumns& columns = m_grid.Model().Columns();
    columns.Clear();
    std::vector<const CProgramListColumn*> placed;
    for (size_t place = 0; place < m_columns.Count(); ++place) {
        const CProgramListColumn* definition = m_columns.FindByPosition(static_cast<int>(place));
        if (!definition)
            continue;
        GetAppLog().Write(LOG_INF, kComponent, L"add column %i", static_cast<int>(place));
        columns.Add(MakeColumn(*definition));
        placed.push_back(definition);
    }
    // A definition whose place another one holds (a layout saved while one
    // column could not be saved) still gets its column, after the others.
    for (size_t i = 0; i < m_columns.Count(); ++i) {
        const CProgramListColumn& definition = m_columns.At(i);
        bool isPlaced = false;
        for (const CProgramListColumn* other : placed)
            isPlaced = isPlaced || other == &definition;
        if (!isPlaced)
            columns.Add(MakeColumn(definition));
    }
    m_grid.RebuildColumns();
}

int CQlbSoftwareView::FitLimit() { return kit::Dpi::Scale(kFitLimit); }

void CQlbSoftwareView::FitColumns()
{
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    std::vector<int> fitted;
    for (int itemIndex : kTextColumns) {
        const int column = columns.FindByItemIndex(itemIndex);
        if (columns.IsValid(column) && columns.At(column).visible)
            fitted.push_back(column);
    }
    m_grid.AutoSizeColumns(fitted, FitLimit());
}

void CQlbSoftwareView::ApplySavedSort()
{
    kit::ReportModel& model = m_grid.Model();
    const int count = static_cast<int>(model.Columns().Count());
    SSortSettings sort;
    CQlbSettingsStore store;
    if (store.ReadSort(sort)) {
        if (static_cast<int>(sort.m_column) < count)
            model.SetSort(static_cast<int>(sort.m_column), sort.m_ascending != 0);
    } else if (count > 1) {
        model.SetSort(1, true);
    }
}

BOOL CQlbSoftwareView::IsColumnVisible(UINT commandId)
{
    const int index = static_cast<int>(commandId) - ID_COLUMN_BASE;
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    if (commandId < ID_COLUMN_FIRST || commandId > ID_COLUMN_LAST || !columns.IsValid(index))
        return FALSE;
    return columns.At(index).visible ? TRUE : FALSE;
}

void CQlbSoftwareView::ToggleColumn(UINT commandId)
{
    const int index = static_cast<int>(commandId) - ID_COLUMN_BASE;
    if (commandId < ID_COLUMN_FIRST || commandId > ID_COLUMN_LAST || !m_grid.Model().Columns().IsValid(index))
        return;
    m_grid.SetColumnVisible(index, !m_grid.Model().Columns().At(index).visible);
}

void CQlbSoftwareView::SaveColumnState()
{
    m_grid.SyncColumnState();
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    const std::vector<int>& order = columns.Order();
    for (size_t place = 0; place < order.size(); ++place) {
        const kit::ReportColumn& column = columns.At(order[place]);
        if (CProgramListColumn* definition = m_columns.FindByItemIndex(column.itemIndex)) {
            definition->m_nPosition = static_cast<int>(place);
            // A column dragged wider than the saved layout may be is kept at
            // the widest it may be: a width that could not be saved would
            // leave that column unsaved, and at the next start the whole
            // layout would go back to the defaults.
            definition->m_nWidth = std::min(column.width, CProgramListColumn::kMaxWidth);
            definition->m_bVisible = column.visible;
        }
    }
}

bool CQlbSoftwareView::SaveLayout()
{
    if (m_bImport)
        return false;
    SaveColumnState();
    m_columns.SaveColumns();
    const kit::ReportModel& model = m_grid.Model();
    // The sort column's place from the left is its index when the columns
    // are made from the saved positions at the next start.
    SSortSettings sort;
    if (model.Columns().IsValid(model.SortColumn())) {
        sort.m_column = static_cast<DWORD>(model.Columns().PositionOf(model.SortColumn()));
        sort.m_ascending = model.SortAscending() ? 1 : 0;
    }
    CQlbSettingsStore store;
    return store.WriteBinary(SET_SORT, &sort, sizeof(sort)) != FALSE;
}

void CQlbSoftwareView::SetLargeFont(bool large)
{
    kit::ScopedFont font = kit::Dpi::CreateMessageFont(-MulDiv(large ? 12 : 8, kit::Dpi::ScreenDpi(), 72));
    if (!font)
        return;
    m_grid.SetFont(font.Get());
    m_font = std::move(font);
    if (m_grid.IsWindow())
        InvalidateRect(m_grid.Hwnd(), nullptr, TRUE);
}

void CQlbSoftwareView::OnHeaderContextMenu(int column, POINT screen)
{
    kit::ScopedMenu popup = CreateHeaderPopup(BuildHeaderMenu(m_grid.Model(), m_bImport));
    if (!popup)
        return;
    const UINT command = static_cast<UINT>(TrackPopupMenuEx(
        popup.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, screen.x, screen.y, Hwnd(), nullptr));
    if (command != 0)
        OnHeaderCommand(command, column);
}

void CQlbSoftwareView::OnHeaderCommand(UINT commandId, int clickedColumn)
{
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    const int count = static_cast<int>(columns.Count());
    if (commandId >= ID_HEADER_SORT_BY_BASE && commandId < ID_HEADER_COLUMN_BASE) {
        const int index = static_cast<int>(commandId) - ID_HEADER_SORT_BY_BASE;
        if (index < count)
            m_grid.SetSort(index, true);
    } else if (commandId >= ID_HEADER_COLUMN_BASE) {
        const int index = static_cast<int>(commandId) - ID_HEADER_COLUMN_BASE;
        if (index < count)
            m_grid.SetColumnVisible(index, !columns.At(index).visible);
    } else if (!columns.IsValid(clickedColumn)) {
        return;
    } else if (commandId == ID_HEADER_HIDE_COLUMN) {
        m_grid.SetColumnVisible(clickedColumn, false);
        m_grid.Populate();
    } else if (commandId == ID_HEADER_OPTIMAL_SIZE) {
        m_grid.AutoSizeColumn(clickedColumn);
    } else if ((commandId == ID_HEADER_SORT_ASCENDING || commandId == ID_HEADER_SORT_DESCENDING)
        && columns.At(clickedColumn).sortable) {
        m_grid.SetSort(clickedColumn, commandId == ID_HEADER_SORT_ASCENDING);
    }
}

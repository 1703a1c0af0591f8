/*
 * Shows the document's orphaned uninstall entries in a report grid whose rows are
 * CQlbCleanerViewRecord objects. OnCreate builds the grid and its columns from kColumns, and
 * OnInitialUpdate fills it once. After that, FillList reconciles the rows with the document's
 * list: it matches each entry to an existing row, adds the unmatched ones and drops rows left
 * over. GetCheckedZombies copies the selected rows into a new list, and RemoveCheckedZombies has
 * the document delete them and then refills.
 */
#include "views/cleaner/QlbCleanerView.h"

#include "inventory/model/ZombieList.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/ResText.h"
#include "views/cleaner/QlbCleanerViewRecord.h"

namespace {

// itemIndex is the record cell the column shows. A zero caption uses text as the literal header,
// and scaled widths are converted for the display DPI.
struct SCleanerColumn {
    int itemIndex;
    UINT caption; // 0: the text below
    const wchar_t* text;
    int width;
    bool scaled;
    bool sortable;
    bool visible;
};
// The hidden 64bit and Name columns keep fixed widths and cannot be sorted; they carry what
// GetCheckedZombies reads back.
const SCleanerColumn kColumns[] = {
    { CLEANER_TYPE, IDS_CLEANER_COL_TYPE, nullptr, 20, true, true, true },
    { CLEANER_NAME, IDS_CLEANER_COL_NAME, nullptr, 200, true, true, true },
    { CLEANER_PUBLISHER, IDS_CLEANER_COL_PUBLISHER, nullptr, 200, true, true, true },
    { CLEANER_VERSION, IDS_CLEANER_COL_VERSION, nullptr, 80, true, true, true },
    { CLEANER_KEY, IDS_CLEANER_COL_KEY, nullptr, 300, true, true, true },
    { CLEANER_64BIT, 0, L"64bit", 10, false, false, false },
    { CLEANER_HIDDEN_NAME, 0, L"Name", 20, false, false, false },
    { CLEANER_VIEW, IDS_CLEANER_COL_VIEW, nullptr, 80, true, true, true },
};

} // namespace

CQlbCleanerView::CQlbCleanerView(const SViewContext& context)
    : CQlbReportView(context)
{
}

CQlbCleanerView::~CQlbCleanerView() = default;

int CQlbCleanerView::OnCreate()
{
    if (!m_grid.Create(Hwnd(), kGridId, ClientRect(), true))
        return -1;
    // Columns can be sized and sorted, not moved.
    ListView_SetExtendedListViewStyleEx(m_grid.Hwnd(), LVS_EX_HEADERDRAGDROP, 0);
    LoadIcons({ IDB_CLEANER_ICONS_16, IDB_CLEANER_ICONS_20, IDB_CLEANER_ICONS_24, IDB_CLEANER_ICONS_32 });
    CreateColumns();
    return 0;
}

void CQlbCleanerView::CreateColumns()
{
    kit::ReportColumns& columns = m_grid.Model().Columns();
    // Clearing first lets a repeated call rebuild the columns instead of adding a second set.
    columns.Clear();
    for (const SCleanerColumn& definition : kColumns) {
        kit::ReportColumn column;
        column.itemIndex = definition.itemIndex;
        column.caption = definition.caption ? ResText(definition.caption) : definition.text;
        column.width = definition.scaled ? kit::Dpi::Scale(definition.width) : definition.width;
        column.sortable = definition.sortable;
        column.visible = definition.visible;
        columns.Add(column);
    }
    m_grid.RebuildColumns();
}

void CQlbCleanerView::OnInitialUpdate()
{
    // The grid is filled only on the first initial update; later refills come through FillList.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    FillList();
}

void CQlbCleanerView::FillList()
{
    IViewDocument* document = Document();
    const CZombieList* list = document ? document->GetZombieList() : nullptr;
    if (!list)
        return;
    kit::ReportModel& model = m_grid.Model();
    for (const CZombieItem* entry : *list) {
        if (!entry)
            continue;
        // Only untouched rows are candidates, so two identical entries in one list each claim
        // their own row instead of both updating the first.
        CQlbCleanerViewRecord* found = nullptr;
        for (size_t i = 0; i < model.RecordCount() && !found; ++i) {
            auto& row = static_cast<CQlbCleanerViewRecord&>(model.RecordAt(i));
            if (!row.m_bTouched && row.IsRow(*entry))
                found = &row;
        }
        if (found)
            found->Update(*entry);
        else
            model.Add(std::make_unique<CQlbCleanerViewRecord>(*entry));
    }
    // Rows still untouched had no entry in this list and are removed, and touched flags are
    // cleared for the next fill. The loop runs backwards so RemoveAt never shifts a row not yet
    // visited.
    for (size_t i = model.RecordCount(); i-- > 0;) {
        auto& row = static_cast<CQlbCleanerViewRecord&>(model.RecordAt(i));
        if (row.m_bTouched)
            row.m_bTouched = false;
        else
            model.RemoveAt(i);
    }
    m_grid.Populate();
}

std::unique_ptr<CZombieList> CQlbCleanerView::GetCheckedZombies()
{
    if (!Document() || !m_grid.IsWindow())
        return nullptr;
    auto list = std::make_unique<CZombieList>();
    for (const kit::ReportRecord* record : m_grid.SelectedRecords()) {
        // Rows without every cell are skipped, because the hidden Name and 64bit cells are read
        // below.
        if (record->CellCount() < CLEANER_CELL_COUNT)
            continue;
        const std::wstring& name = record->Cell(CLEANER_HIDDEN_NAME)->text;
        const std::wstring& key = record->Cell(CLEANER_KEY)->text;
        if (name.empty() || key.empty())
            continue;
        // The hidden cell holds 1 for an entry of the 64-bit view and 0 otherwise.
        const int is64 = record->Cell(CLEANER_64BIT)->value > 0 ? 1 : 0;
        list->Add(new CZombieItem(name, std::wstring(), std::wstring(), key, is64, 0));
    }
    return list;
}

void CQlbCleanerView::RemoveCheckedZombies()
{
    IViewDocument* document = Document();
    if (!document)
        return;
    for (const kit::ReportRecord* record : m_grid.SelectedRecords()) {
        // Only the key cell is read here; the registry view comes from the record's own field.
        if (record->CellCount() < CLEANER_KEY + 1)
            continue;
        const auto* row = static_cast<const CQlbCleanerViewRecord*>(record);
        document->RemoveZombieEntry(row->Cell(CLEANER_KEY)->text, row->m_b64BitView);
    }
    // Refilling drops the rows whose entries the document has removed.
    FillList();
}

BOOL CQlbCleanerView::HasSelection(bool exactlyOne)
{
    const size_t count = m_grid.SelectedRecords().size();
    // Two selected rows give TRUE when at least one is asked for and FALSE when exactly one is.
    return (exactlyOne ? count == 1 : count >= 1) ? TRUE : FALSE;
}

/*
 * Shows one program list in the grid and keeps a selection, by key, across refreshes. FillList
 * matches each shown program to an existing row of the same key and status, adds rows for new
 * programs and removes rows that no program took. The selection helpers then focus the remembered
 * key's row, else its neighbour's, else hide the selection. Focus changes copy the focused program
 * into m_selected, which the command getters read, and the detail panes refresh through the frame,
 * deferred while a key is held. Include-check clicks go to the document and the frame, and may
 * drop the row.
 */
#include "views/programlist/QlbSoftwareView.h"

#include "foundation/Log.h"
#include "inventory/model/SoftwareList.h"
#include "kit/frame/FrameWnd.h"
#include "res/resource.h"
#include "views/FrameOperations.h"
#include "views/ResText.h"
#include "inventory/model/DisplayFilter.h"
#include "views/programlist/SoftwareViewRecord.h"

#include <algorithm>
#include <unordered_map>

namespace {

const wchar_t kComponent[] = L"SwView";

} // namespace

CQlbSoftwareView::CQlbSoftwareView(const SViewContext& context)
    : CQlbReportView(context)
{
    m_columns.Init();
}

CQlbSoftwareView::~CQlbSoftwareView() = default;

CSoftwareList* CQlbSoftwareView::ShownList() const
{
    IViewDocument* document = Document();
    // An import view without its list shows nothing rather than falling back to the installed
    // programs. Outside an import view, null is passed for the installed list.
    if (!document || (m_bImport && !m_pImportList))
        return nullptr;
    return document->GetProgramList(m_bImport ? m_pImportList : nullptr);
}

CSoftwareItem* CQlbSoftwareView::FindProgram(const std::wstring& key) const
{
    if (CSoftwareList* list = ShownList()) {
        // Returns the first program of that key, or null; null items in the list are skipped.
        for (CSoftwareItem* item : *list) {
            if (item && item->GetRegKey() == key)
                return item;
        }
    }
    return nullptr;
}

CQlbSoftwareViewRecord* CQlbSoftwareView::FocusedRow() const
{
    return static_cast<CQlbSoftwareViewRecord*>(m_grid.FocusedRecord());
}

// --- Creation ---

int CQlbSoftwareView::OnCreate()
{
    CLog& log = GetAppLog();
    log.Write(LOG_INF, kComponent, L"create");
    // The grid, icons, columns and saved sort are all set up before any handler is assigned, so
    // nothing done while building the grid reaches the view's handlers.
    if (!m_grid.Create(Hwnd(), kGridId, ClientRect(), false)) {
        log.Write(LOG_ERR, kComponent, L"create failed");
        return -1;
    }
    log.Write(LOG_INF, kComponent, L"set report settings");
    LoadIcons({ IDB_LIST_ICONS_16, IDB_LIST_ICONS_20, IDB_LIST_ICONS_24, IDB_LIST_ICONS_32 });
    log.Write(LOG_INF, kComponent, L"create report columns");
    CreateColumns();
    log.Write(LOG_INF, kComponent, L"get column sort");
    ApplySavedSort();
    m_grid.SetAutoSizeLimit(FitLimit());

    m_grid.onFocusChanged = [this](kit::ReportRecord*) { OnFocusChanged(); };
    m_grid.onNavigationKeyUp = [this] { RefreshDetails(); };
    m_grid.onRowContextMenu = [this](const kit::ReportHit&, POINT screen) { OnRowContextMenu(screen); };
    m_grid.onHeaderContextMenu = [this](int column, POINT screen) { OnHeaderContextMenu(column, screen); };
    m_grid.onCheckChanged = [this](kit::ReportRecord& record, int column) { OnCheckChanged(record, column); };
    m_grid.drawControl = [this](const kit::ReportControlPaint& paint) { DrawControl(paint); };
    m_grid.cellTooltip = [](const kit::ReportRecord& record, int itemIndex) {
        return static_cast<const CQlbSoftwareViewRecord&>(record).TooltipOf(itemIndex);
    };
    m_grid.onControlButton = [this](const kit::ReportHit& hit, bool down) { OnControlButton(hit, down); };
    m_grid.onControlClick = [this](const kit::ReportHit& hit) { OnControlClick(hit); };
    log.Write(LOG_INF, kComponent, L"create succeeded");
    return 0;
}

void CQlbSoftwareView::OnInitialUpdate()
{
    // Runs once; later updates repeat neither the menu load nor the first fill.
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_contextMenu.Load(IDR_LIST_MENU);
    FillList();
}

bool CQlbSoftwareView::OnCommand(UINT id)
{
    if (id != ID_EDIT_COPY && id != ID_EDIT_CUT && id != ID_EDIT_PASTE)
        return false;
    // The edit commands count as handled even without a frame; OnUpdateCommand disables them in
    // that case.
    if (m_context.m_pFrame)
        m_context.m_pFrame->ForwardEditCommand(id);
    return true;
}

bool CQlbSoftwareView::OnUpdateCommand(kit::CmdState& state)
{
    if (state.id != ID_EDIT_COPY && state.id != ID_EDIT_CUT && state.id != ID_EDIT_PASTE)
        return false;
    state.Enable(m_context.m_pFrame != nullptr);
    return true;
}

// --- Filling ---

void CQlbSoftwareView::AttachSearchBox()
{
    // Only the installed-programs view takes the search box, and only once.
    if (m_bImport || m_filterEdit.IsWindow() || !m_context.m_pFrame)
        return;
    if (!m_filterEdit.Attach(m_context.m_pFrame->GetSearchBox(), ResText(IDS_RIBBON_GROUP_SEARCH)))
        return;
    m_filterEdit.onTextChanged = [this](const std::wstring& text) {
        m_grid.SetFilter(text);
        FollowSelection();
    };
    // The box may already hold text. It goes straight to the model, ahead of the fill that
    // RefreshList runs next.
    m_grid.Model().SetFilter(m_filterEdit.GetText());
}

void CQlbSoftwareView::FollowSelection()
{
    // With a row focused, the focus event has already taken the selection.
    if (FocusedRow() != nullptr)
        return;
    // The selected program's row shows again: the focus event takes it.
    if (!m_sSelectedKey.empty() && SelectLastRowOf(m_sSelectedKey))
        return;
    HideSelection();
}

void CQlbSoftwareView::RefreshList(bool reselect)
{
    AttachSearchBox();
    FillList();
    if (!reselect) {
        FollowSelection();
        return;
    }
    // The restored row is taken here, once, rather than by the focus event;
    // without one the focused row (if any) is.
    auto handler = std::move(m_grid.onFocusChanged);
    // The focus handler was moved out just above, so the focus change RestoreSelection makes
    // raises no event; the handler is put back right after.
    RestoreSelection();
    m_grid.onFocusChanged = std::move(handler);
    if (UpdateSelectedItem())
        RefreshDetails();
    else
        HideSelection();
}

int CQlbSoftwareView::FillList()
{
    CSoftwareList* list = ShownList();
    if (!list)
        return 0;
    list->AssignSortRanks();
    const SFilterSettings filter = m_context.m_pFrame->GetDisplayFilter();
    kit::ReportModel& model = m_grid.Model();

    // Indexes every record, shown or filtered out, so a row is reused whether or not it currently
    // shows.
    std::unordered_multimap<std::wstring, CQlbSoftwareViewRecord*> rows;
    rows.reserve(model.RecordCount());
    for (size_t i = 0; i < model.RecordCount(); ++i) {
        auto& row = static_cast<CQlbSoftwareViewRecord&>(model.RecordAt(i));
        rows.emplace(row.GetKey(), &row);
    }
    for (CSoftwareItem* item : *list) {
        if (!item || IsHiddenByDisplayFilter(filter, *item))
            continue;
        const int mask = GetLinkMask(*item);
        const std::wstring key = item->GetRegKey();
        const int status = item->GetState();
        // A row of the same key and status not yet taken in this pass (two
        // programs of one key keep a row each).
        CQlbSoftwareViewRecord* found = nullptr;
        auto range = rows.equal_range(key);
        for (auto it = range.first; it != range.second && !found; ++it) {
            // Example: programs A and B both have key K and status 2, and there is one untouched
            // row for K. A takes that row, B finds none left and gets a new record.
            if (!it->second->m_bTouched && it->second->IsRow(key, status))
                found = it->second;
        }
        if (found)
            found->Update(item, &m_columns, item->m_nIncluded, mask);
        else
            model.Add(std::make_unique<CQlbSoftwareViewRecord>(item, &m_columns, item->m_nIncluded, mask));
    }
    // Runs from the end so that RemoveAt never shifts records not yet visited. Touched rows are
    // kept and their mark is cleared for the next pass; the rest, whose program left the list or
    // the filter, are removed.
    for (size_t i = model.RecordCount(); i-- > 0;) {
        auto& row = static_cast<CQlbSoftwareViewRecord&>(model.RecordAt(i));
        if (row.m_bTouched)
            row.m_bTouched = false;
        else
            model.RemoveAt(i);
    }
    // Before the list has the rows: the list lays its columns out anew for each width it is given.
    if (!m_bColumnsFitted && model.RecordCount() > 0) {
        // Set before fitting, so later fills never refit, even when this one used a saved layout.
        m_bColumnsFitted = true;
        if (!m_columns.IsSaved())
            FitColumns();
    }
    m_grid.Populate();
    // Counts the rows the grid shows after its filter, not all records.
    return static_cast<int>(model.RowCount());
}

// --- Selection ---

bool CQlbSoftwareView::UpdateSelectedItem()
{
    CQlbSoftwareViewRecord* row = FocusedRow();
    // A row with no cells is refused, since its key cell cannot be read.
    if (!row || !Document() || row->CellCount() == 0)
        return false;
    m_sSelectedKey = row->Cell(CELL_KEY)->text;
    // If the program is no longer in the list, m_selected is reset while its key is kept.
    if (CSoftwareItem* item = FindProgram(m_sSelectedKey))
        m_selected.CopyFrom(item);
    else
        m_selected.Reset();
    RememberNeighbourRow();
    return true;
}

void CQlbSoftwareView::RememberNeighbourRow()
{
    const kit::ReportModel& model = m_grid.Model();
    const int row = model.RowOf(m_grid.FocusedRecord());
    const kit::ReportRecord* neighbour = nullptr;
    // Example: with 5 rows and the focus on row 4, the last, row 5 is null, so row 3's key is
    // kept. A lone row leaves the key empty.
    if (row >= 0) {
        neighbour = model.RowRecord(static_cast<size_t>(row) + 1);
        if (!neighbour && row > 0)
            neighbour = model.RowRecord(static_cast<size_t>(row) - 1);
    }
    const kit::ReportCell* key = neighbour ? neighbour->Cell(CELL_KEY) : nullptr;
    m_sNeighbourKey = key ? key->text : std::wstring();
}

bool CQlbSoftwareView::SelectLastRowOf(const std::wstring& key)
{
    const kit::ReportModel& model = m_grid.Model();
    // Scans from the end, so among several rows with one key the last is focused; SelectByKey
    // takes the first.
    for (size_t row = model.RowCount(); row-- > 0;) {
        const kit::ReportRecord* record = model.RowRecord(row);
        const kit::ReportCell* cell = record ? record->Cell(CELL_KEY) : nullptr;
        if (cell && cell->text == key)
            return m_grid.SelectRecord(record);
    }
    return false;
}

bool CQlbSoftwareView::RestoreSelection()
{
    // The order is: the selected key's row first; then nothing, while that program is only
    // filtered out; then the neighbour's row, once the program has left the list.
    if (!m_sSelectedKey.empty()) {
        if (SelectLastRowOf(m_sSelectedKey))
            return true;
        // Still listed, only hidden by the filter: the selection waits for its row.
        if (FindProgram(m_sSelectedKey) != nullptr)
            return false;
    }
    return !m_sNeighbourKey.empty() && SelectLastRowOf(m_sNeighbourKey);
}

void CQlbSoftwareView::HideSelection()
{
    // Nothing to hide when m_selected is already empty. m_sSelectedKey is kept so that
    // FollowSelection can take the row back when it shows again.
    if (m_selected.GetRegKey().empty())
        return;
    m_selected.Reset();
    RefreshDetails();
}

bool CQlbSoftwareView::SelectByKey(const std::wstring& key)
{
    const kit::ReportModel& model = m_grid.Model();
    for (size_t row = 0; row < model.RowCount(); ++row) {
        const kit::ReportRecord* record = model.RowRecord(row);
        const kit::ReportCell* cell = record ? record->Cell(CELL_KEY) : nullptr;
        if (cell && cell->text == key)
            return m_grid.SelectRecord(record);
    }
    return false;
}

bool CQlbSoftwareView::SelectById(int productId)
{
    CSoftwareList* list = ShownList();
    if (!list)
        return false;
    std::unordered_map<std::wstring, const CSoftwareItem*> programs; // the first program of each key
    for (const CSoftwareItem* item : *list) {
        if (item)
            programs.emplace(item->GetRegKey(), item);
    }
    const kit::ReportModel& model = m_grid.Model();
    for (size_t row = 0; row < model.RowCount(); ++row) {
        const auto* record = static_cast<const CQlbSoftwareViewRecord*>(model.RowRecord(row));
        // Rows are visited in shown order and matched to the first program of their key. The first
        // row whose program has an update and that product id is focused.
        auto found = record ? programs.find(record->GetKey()) : programs.end();
        if (found == programs.end())
            continue;
        const CSoftwareItem* item = found->second;
        if (item->m_nUpdateAvail != 0 && item->m_nProductId == static_cast<unsigned>(productId))
            return m_grid.SelectRecord(record);
    }
    return false;
}

void CQlbSoftwareView::OnFocusChanged()
{
    // While a key is held the panes wait; onNavigationKeyUp refreshes them when the key is
    // released.
    if (UpdateSelectedItem() && !m_grid.IsKeyDown())
        RefreshDetails();
}

void CQlbSoftwareView::RefreshDetails()
{
    if (m_context.m_pFrame)
        m_context.m_pFrame->RefreshDetailPanes();
}

std::wstring CQlbSoftwareView::GetUninstallString() const { return m_selected.GetUninstallString(); }

std::wstring CQlbSoftwareView::GetModifyPath() const
{
    return m_selected.m_nNoModify != 0 ? std::wstring() : m_selected.GetModifyPath();
}

std::wstring CQlbSoftwareView::GetRepairCommand() const
{
    return m_selected.m_nNoRepair != 0 ? std::wstring() : m_selected.GetRepairCommand();
}

std::wstring CQlbSoftwareView::GetInfoUrl() const { return m_selected.GetInfoUrl(); }
std::wstring CQlbSoftwareView::GetDownloadUrl() const { return m_selected.GetDownloadUrl(); }
std::wstring CQlbSoftwareView::GetDirectDownloadUrl() const { return m_selected.GetDirectDownloadUrl(); }
std::wstring CQlbSoftwareView::GetBuyUrl() const { return m_selected.GetBuyUrl(); }

void CQlbSoftwareView::SetImportList(UINT commandId, CSoftwareList* list, IProgramListView* position)
{
    m_nImportCommand = commandId;
    m_pImportList = list;
    m_pImportPosition = position;
    m_bImport = true;
    // The view was filled from the installed programs at its initial update.
    if (m_bInitialised) {
        m_grid.Model().Clear();
        FillList();
    }
}

void CQlbSoftwareView::OnRowContextMenu(POINT screen)
{
    kit::FrameWnd* frame = GetParentFrame();
    HMENU popup = m_contextMenu.SubMenu(0);
    // Uses the menu's first submenu, tracked with the frame as owner so that its commands go to
    // the frame.
    if (frame && popup)
        kit::Menu::TrackPopup(popup, frame->Hwnd(), screen, 0, nullptr, kit::Menu::Anchor::TopLeft);
}

// --- Include check ---

void CQlbSoftwareView::SetIncludeCheck(const std::wstring& key, bool checked)
{
    kit::ReportModel& model = m_grid.Model();
    for (size_t i = 0; i < model.RecordCount(); ++i) {
        auto& row = static_cast<CQlbSoftwareViewRecord&>(model.RecordAt(i));
        if (row.GetKey() != key)
            continue;
        // Only the first record with that key is looked at, whether shown or filtered out. A cell
        // without a check state is left alone.
        kit::ReportCell* cell = row.Cell(CELL_INCLUDE);
        if (cell && cell->check != kit::CheckState::None) {
            SetIncludeCell(*cell, checked);
            m_grid.RedrawRecord(&row);
        }
        return;
    }
}

bool CQlbSoftwareView::IsFocusedIncluded() const
{
    const CQlbSoftwareViewRecord* row = FocusedRow();
    const kit::ReportCell* cell = row ? row->Cell(CELL_INCLUDE) : nullptr;
    return cell && cell->IsChecked();
}

void CQlbSoftwareView::OnCheckChanged(kit::ReportRecord& record, int column)
{
    const kit::ReportColumns& columns = m_grid.Model().Columns();
    // Only the include column's check concerns the view.
    if (!columns.IsValid(column) || columns.At(column).itemIndex != CELL_INCLUDE)
        return;
    kit::ReportCell* cell = record.Cell(CELL_INCLUDE);
    if (!cell)
        return;
    const bool included = cell->IsChecked();
    // The grid reads nothing of the record after this event, so the row may go.
    SetIncluded(static_cast<CQlbSoftwareViewRecord&>(record), included);
}

void CQlbSoftwareView::SetIncluded(CQlbSoftwareViewRecord& row, bool included)
{
    IFrameOperations* frame = m_context.m_pFrame;
    IViewDocument* document = Document();
    // Without a frame, a document or a key, nothing changes, not even the row's include value.
    if (!frame || !document || row.GetKey().empty())
        return;
    const std::wstring key = row.GetKey();
    document->SetIncludeInSearch(key, included);
    frame->RefreshIncludeCheck(key, included);
    row.m_nInclude = included ? 1 : 0;
    // The selected program's copy is updated too, so that its state and the row's status agree.
    if (m_sSelectedKey == key) {
        m_selected.m_nIncluded = included ? 1 : 0;
        row.SetStatus(m_selected.GetState());
    } else if (const CSoftwareItem* item = FindProgram(key)) {
        row.SetStatus(item->GetState());
    }
    m_grid.RedrawRecord(&row);
    frame->UpdateStatusBar();
    // The row is kept when included, or when the display filter shows ignored programs; otherwise
    // the excluded row is removed.
    if (included || (frame->GetDisplayFilter().m_mask & kFilterIgnoredBit) != 0)
        return;
    // The row that takes the removed row's place becomes the focused one.
    kit::ReportModel& model = m_grid.Model();
    const int place = model.RowOf(&row);
    model.Remove(&row);
    // The focus handler is muted while the grid repopulates and refocuses, and the selection is
    // then taken once. Example: removing row 7 of 8 leaves 7 rows, so row min(7, 6) = 6, the new
    // last row, gets the focus.
    auto handler = std::move(m_grid.onFocusChanged);
    m_grid.Populate();
    if (place >= 0 && model.RowCount() > 0)
        m_grid.SelectRecord(model.RowRecord(std::min(static_cast<size_t>(place), model.RowCount() - 1)));
    m_grid.onFocusChanged = std::move(handler);
    UpdateSelectedItem();
    RefreshDetails();
}

// The program list in a window: refills that keep rows, the selection handed
// to a neighbour, the include check, the header menu, the saved sort, held
// navigation keys, the search box and clicks on drawn controls.
#include "views/programlist/HeaderMenu.h"
#include "views/programlist/QlbSoftwareView.h"
#include "views/programlist/SoftwareViewRecord.h"
#include "views/container/SelectedActions.h"

#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "kit/app/Dpi.h"
#include "kit/frame/KitIds.h"
#include "res/resource.h"

#include "ListFixtures.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>

namespace {

// Adds four programs to the installed list before each test; the registry override comes first
// among the members, so it is in place before the host and list are built and is torn down after
// them.
class SoftwareViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Stops before any program is added when the host window could not be made.
        ASSERT_TRUE(m_host.IsWindow());
        // Insertion order differs from name order (alpha, beta, delta, gamma), so row order shows
        // that the view sorts.
        Installed().Add(MakeProgram(L"alpha", L"Alpha", STATE_CURRENT));
        Installed().Add(MakeProgram(L"beta", L"Beta", STATE_UPDATE_AVAILABLE));
        Installed().Add(MakeProgram(L"gamma", L"Gamma", STATE_UNKNOWN_TO_SERVICE));
        Installed().Add(MakeProgram(L"delta", L"Delta", STATE_CURRENT));
    }

    // A view over the installed list (or an import list), made and filled
    // as the upper pane does it.
    std::unique_ptr<CQlbSoftwareView> MakeView(CSoftwareList* import = nullptr)
    {
        // Every view shares m_list's context, so frame calls and the filter settings it reads come
        // from the fixture.
        auto view = std::make_unique<CQlbSoftwareView>(m_list.m_context);
        RECT client {};
        GetClientRect(m_host.Hwnd(), &client);
        // The list fills the host's client area; the control id is fixed for all views.
        EXPECT_TRUE(view->CreateListView(m_host.Hwnd(), client, 0xE901, nullptr));
        // After this message the view already holds rows; the tests read them at once.
        view->Send(kit::kWmInitialUpdate);
        if (import)
            view->SetImportList(ID_IMPORT_VIEW_FIRST, import, view.get());
        return view;
    }
    CSoftwareList& Installed() { return m_list.Installed(); }
    // Linear search by registry key; returns null when no program has it.
    CSoftwareItem* Program(const std::wstring& key)
    {
        for (CSoftwareItem* item : Installed()) {
            if (item->GetRegKey() == key)
                return item;
        }
        return nullptr;
    }
    // The keys of the rows, top to bottom.
    static std::vector<std::wstring> RowKeys(CQlbSoftwareView& view)
    {
        // Reads rows through RowRecord, which follows the displayed order, unlike RecordAt, which
        // walks the stored records.
        std::vector<std::wstring> keys;
        const kit::ReportModel& model = view.Grid().Model();
        for (size_t row = 0; row < model.RowCount(); ++row)
            keys.push_back(model.RowRecord(row)->Cell(CELL_KEY)->text);
        return keys;
    }
    static std::wstring FocusedKey(CQlbSoftwareView& view)
    {
        // An empty key stands for no focused row, so tests can compare against an empty string.
        kit::ReportRecord* record = view.Grid().FocusedRecord();
        return record ? record->Cell(CELL_KEY)->text : L"";
    }
    static int Count(const std::vector<std::wstring>& calls, const std::wstring& call)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }

    CScopedRegistryOverride m_hkcu; // no saved columns or sort
    CTestHost m_host;
    // Take returns the frame calls recorded so far; tests call it once to discard earlier calls,
    // then again to count what an action caused.
    SListContext m_list;
};

} // namespace

TEST_F(SoftwareViewTest, RefillKeepsUntouchedRowsAndReplacesChangedOnes)
{
    auto view = MakeView();
    ASSERT_EQ(4u, view->Grid().Model().RowCount());
    // Walks the stored records, not rows, and returns a pointer; comparing pointers tells a record
    // kept across a refill from one replaced.
    auto recordOf = [&](const std::wstring& key) -> const kit::ReportRecord* {
        const kit::ReportModel& model = view->Grid().Model();
        for (size_t i = 0; i < model.RecordCount(); ++i) {
            if (model.RecordAt(i).Cell(CELL_KEY)->text == key)
                return &model.RecordAt(i);
        }
        return nullptr;
    };
    const kit::ReportRecord* alpha = recordOf(L"alpha");
    const kit::ReportRecord* beta = recordOf(L"beta");
    // Beta's status changes, so its record must be replaced; alpha only changes its publisher, so
    // its record must stay and show the new text.
    Program(L"beta")->m_nUpdateAvail = 0; // now current
    Program(L"beta")->SetCurrentVersion(L"1.0");
    Program(L"alpha")->SetPublisher(L"Other publisher"); // same status: updated in place
    // Index 2 is gamma, the third one added; RemoveAt hands the item back, so the test deletes it.
    delete Installed().RemoveAt(2); // gamma uninstalled
    // FillList returns the number of rows shown.
    EXPECT_EQ(3, view->FillList());
    EXPECT_EQ(alpha, recordOf(L"alpha"));
    EXPECT_EQ(L"Other publisher", recordOf(L"alpha")->Cell(CELL_PUBLISHER)->text);
    ASSERT_NE(nullptr, recordOf(L"beta"));
    EXPECT_NE(beta, recordOf(L"beta"));
    EXPECT_EQ(STATE_CURRENT, static_cast<const CQlbSoftwareViewRecord*>(recordOf(L"beta"))->GetStatus());
    EXPECT_EQ(nullptr, recordOf(L"gamma"));
    EXPECT_EQ(3u, view->Grid().Model().RecordCount());

    // All three remaining programs are now current, so a mask showing only current still gives 3
    // rows, and mask 0 gives none.
    m_list.m_frame.m_filter.m_mask = 1u << STATE_CURRENT; // a filter that hides the others
    EXPECT_EQ(3, view->FillList());
    m_list.m_frame.m_filter.m_mask = 0;
    EXPECT_EQ(0, view->FillList());
}

TEST_F(SoftwareViewTest, UninstalledProgramHandsTheSelectionToItsNeighbour)
{
    auto view = MakeView();
    // Sorted by the program column (name order): alpha, beta, delta, gamma.
    ASSERT_EQ((std::vector<std::wstring> { L"alpha", L"beta", L"delta", L"gamma" }), RowKeys(*view));
    struct SCase {
        const wchar_t* selected;
        const wchar_t* expected;
    };
    // Beta hands its selection to delta, the next row; gamma is the last row, so it hands it to
    // delta above it.
    for (const SCase& row : { SCase { L"beta", L"delta" }, SCase { L"gamma", L"delta" } }) {
        SCOPED_TRACE(row.selected);
        ASSERT_TRUE(view->SelectByKey(row.selected));
        EXPECT_EQ(row.selected, view->GetSelectedKey());
        EXPECT_EQ(row.selected, view->GetSelectedItem()->GetRegKey());
        // Called while the selected program is still in the list, before it is removed.
        view->RememberNeighbourRow();
        for (size_t i = 0; i < Installed().GetCount(); ++i) {
            if (Installed().GetAt(i)->GetRegKey() == row.selected) {
                delete Installed().RemoveAt(i);
                break;
            }
        }
        // Discards earlier calls so only the refresh's calls are counted.
        m_list.m_frame.Take();
        view->RefreshList(true);
        EXPECT_EQ(row.expected, FocusedKey(*view));
        EXPECT_EQ(row.expected, view->GetSelectedItem()->GetRegKey());
        // One refill makes exactly one refresh of the detail panes.
        EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    }
}

TEST_F(SoftwareViewTest, ExcludingWhileIgnoredAreHiddenRemovesTheRowAndTellsTheOthers)
{
    // The mask drops the excluded bit, so excluding a program must remove its row.
    m_list.m_frame.m_filter.m_mask = 63 & ~(1u << STATE_EXCLUDED);
    auto view = MakeView();
    ASSERT_TRUE(view->SelectByKey(L"beta"));
    auto* row = static_cast<CQlbSoftwareViewRecord*>(view->Grid().FocusedRecord());
    ASSERT_TRUE(row->Cell(CELL_INCLUDE)->IsChecked());
    m_list.m_frame.Take();
    // Writes the include flag to the item, removes the row and focuses the row that moves into its
    // place.
    view->SetIncluded(*row, false);
    EXPECT_EQ(0, Program(L"beta")->m_nIncluded);
    EXPECT_EQ((std::vector<std::wstring> { L"alpha", L"delta", L"gamma" }), RowKeys(*view));
    EXPECT_EQ(L"delta", FocusedKey(*view)); // the row that took its place
    EXPECT_EQ(L"delta", view->GetSelectedItem()->GetRegKey());
    const std::vector<std::wstring> calls = m_list.m_frame.Take();
    // Other lists learn of the change through one RefreshIncludeCheck call with the key and the
    // new flag.
    EXPECT_EQ(1, Count(calls, L"RefreshIncludeCheck beta 0"));
    EXPECT_EQ(1, Count(calls, L"UpdateStatusBar"));
    EXPECT_EQ(1, Count(calls, L"RefreshDetailPanes"));

    // Shown while ignored: the row stays and shows its new status.
    m_list.m_frame.m_filter.m_mask = 63;
    // Refills with every status shown, so all four rows are back before the second part.
    view->FillList();
    ASSERT_TRUE(view->SelectByKey(L"alpha"));
    row = static_cast<CQlbSoftwareViewRecord*>(view->Grid().FocusedRecord());
    view->SetIncluded(*row, false);
    EXPECT_EQ(4u, RowKeys(*view).size());
    EXPECT_EQ(STATE_EXCLUDED, row->GetStatus());
    EXPECT_EQ(STATE_EXCLUDED, view->GetSelectedItem()->GetState());
    // Updates delta's check by key, as a click in another list would; delta is the third row in
    // name order.
    view->SetIncludeCheck(L"delta", false); // another list's click
    EXPECT_FALSE(
        static_cast<CQlbSoftwareViewRecord*>(view->Grid().Model().RowRecord(2))->Cell(CELL_INCLUDE)->IsChecked());
}

TEST_F(SoftwareViewTest, HeaderMenuListsColumnsTwoToSeventeen)
{
    auto view = MakeView();
    CSoftwareList imported(false);
    auto importView = MakeView(&imported);
    struct SCase {
        CQlbSoftwareView* view;
        bool import;
        size_t columns;
    };
    // The default view lists 16 columns, the import view 15, since kImportHiddenColumn is left out
    // there.
    for (const SCase& row : { SCase { view.get(), false, 16 }, SCase { importView.get(), true, 15 } }) {
        SCOPED_TRACE(row.import);
        const kit::ReportModel& model = row.view->Grid().Model();
        SHeaderMenu menu = BuildHeaderMenu(model, row.import);
        ASSERT_EQ(row.columns, menu.columns.size());
        // Menu ids are ID_HEADER_COLUMN_BASE plus the column index, so subtracting the base gives
        // the index back.
        EXPECT_EQ(UINT(ID_HEADER_COLUMN_BASE + 2), menu.columns.front().id);
        EXPECT_EQ(UINT(ID_HEADER_COLUMN_BASE + 17), menu.columns.back().id);
        size_t visible = 0;
        for (const SHeaderMenuItem& item : menu.columns) {
            const int index = static_cast<int>(item.id) - ID_HEADER_COLUMN_BASE;
            EXPECT_FALSE(row.import && index == kImportHiddenColumn);
            EXPECT_EQ(model.Columns().At(index).visible, item.checked) << index;
            EXPECT_EQ(model.Columns().At(index).caption, item.caption);
            visible += item.checked ? 1 : 0;
        }
        EXPECT_EQ(visible, menu.sortBy.size()); // only visible columns can be chosen to sort by
        EXPECT_TRUE(menu.ascending);
        for (const SHeaderMenuItem& item : menu.sortBy)
            EXPECT_EQ(false, item.checked); // the sort column (1) is not among them
    }
    // Hidden columns come back through the menu's command; sort by a column descending.
    view->OnHeaderCommand(ID_HEADER_COLUMN_BASE + 5, 4); // Publisher (position 5) is hidden by default
    EXPECT_TRUE(view->GetColumns().At(5).visible);
    // The second argument is the column the menu was opened on: sorting descending applies to
    // column 4, whose sort item is then the checked one.
    view->OnHeaderCommand(ID_HEADER_SORT_DESCENDING, 4);
    SHeaderMenu menu = BuildHeaderMenu(view->Grid().Model(), false);
    EXPECT_FALSE(menu.ascending);
    auto sorted
        = std::find_if(menu.sortBy.begin(), menu.sortBy.end(), [](const SHeaderMenuItem& i) { return i.checked; });
    ASSERT_NE(menu.sortBy.end(), sorted);
    EXPECT_EQ(UINT(ID_HEADER_SORT_BY_BASE + 4), sorted->id);
    // Hides column 4, the column the menu was opened on.
    view->OnHeaderCommand(ID_HEADER_HIDE_COLUMN, 4);
    EXPECT_FALSE(view->GetColumns().At(4).visible);
    EXPECT_TRUE(view->IsColumnVisible(ID_COLUMN_FIRST)); // index 2, the include check
    view->ToggleColumn(ID_COLUMN_FIRST);
    EXPECT_FALSE(view->IsColumnVisible(ID_COLUMN_FIRST));
    // A command past ID_COLUMN_LAST reports the column as not visible.
    EXPECT_FALSE(view->IsColumnVisible(ID_COLUMN_LAST + 1));
}

// The ribbon's column commands and the header menu read and change the same
// state, for every column either offers: the last one (Average rating) too.
TEST_F(SoftwareViewTest, ColumnCommandsAndTheHeaderMenuShareEachColumnsState)
{
    auto view = MakeView();
    const kit::ReportColumns& columns = view->GetColumns();
    ASSERT_EQ(18u, columns.Count());
    // ID_COLUMN_LAST is the base plus 17, the last of 18 columns, so command minus ID_COLUMN_BASE
    // is the column index.
    EXPECT_EQ(UINT(ID_COLUMN_BASE + 17), UINT(ID_COLUMN_LAST));
    // Rebuilds the menu on each call so it reflects the current state; a column without an item
    // counts as a failure and reads unchecked.
    const auto menuChecked = [&](int index) {
        for (const SHeaderMenuItem& item : BuildHeaderMenu(view->Grid().Model(), false).columns)
            if (static_cast<int>(item.id) - ID_HEADER_COLUMN_BASE == index)
                return item.checked;
        ADD_FAILURE() << "no header menu item for column " << index;
        return false;
    };
    // Each column is toggled by the ribbon command and toggled back through the header menu,
    // leaving the layout as it was for the next column.
    for (UINT command = ID_COLUMN_FIRST; command <= ID_COLUMN_LAST; ++command) {
        const int index = static_cast<int>(command - ID_COLUMN_BASE);
        SCOPED_TRACE(index);
        const bool shown = columns.At(index).visible;
        // IsColumnVisible returns a BOOL-style value, so it is compared with FALSE before being
        // matched to a bool.
        EXPECT_EQ(shown, view->IsColumnVisible(command) != FALSE);
        EXPECT_EQ(shown, menuChecked(index));
        view->ToggleColumn(command);
        EXPECT_EQ(!shown, columns.At(index).visible);
        EXPECT_EQ(!shown, view->IsColumnVisible(command) != FALSE);
        EXPECT_EQ(!shown, menuChecked(index));
        view->OnHeaderCommand(ID_HEADER_COLUMN_BASE + static_cast<UINT>(index), index);
        EXPECT_EQ(shown, view->IsColumnVisible(command) != FALSE);
    }
    EXPECT_EQ(L"Average rating", columns.At(ID_COLUMN_LAST - ID_COLUMN_BASE).caption);
}

TEST_F(SoftwareViewTest, TheSelectedProgramsCommandsFollowItsFlags)
{
    struct SCase {
        const wchar_t* key;
        int noRemove, noModify, noRepair;
        const wchar_t* modify; // what the view answers
        const wchar_t* repair;
        int actions;
    };
    // The uninstall string stays for beta despite its flag; a modify or repair flag empties the
    // matching path or command.
    const SCase cases[] = {
        { L"alpha", 0, 0, 0, L"m", L"r", ACTION_UNINSTALL | ACTION_MODIFY | ACTION_REPAIR },
        // The uninstall command stays; only the action mask refuses it.
        { L"beta", 1, 0, 0, L"m", L"r", ACTION_MODIFY | ACTION_REPAIR },
        { L"gamma", 0, 1, 0, L"", L"r", ACTION_UNINSTALL | ACTION_REPAIR },
        { L"delta", 0, 0, 1, L"m", L"", ACTION_UNINSTALL | ACTION_MODIFY },
    };
    for (const SCase& row : cases) {
        CSoftwareItem* program = Program(row.key);
        ASSERT_NE(nullptr, program);
        // Set before the view is made, so its records are built from these flags.
        program->SetUninstallString(L"u");
        program->SetModifyPath(L"m");
        program->SetRepairCommand(L"r");
        program->m_nNoRemove = row.noRemove;
        program->m_nNoModify = row.noModify;
        program->m_nNoRepair = row.noRepair;
    }
    auto view = MakeView();
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(view->SelectByKey(row.key));
        ASSERT_EQ(row.key, view->GetSelectedItem()->GetRegKey());
        EXPECT_EQ(L"u", view->GetSelectedUninstallString());
        EXPECT_EQ(row.modify, view->GetSelectedModifyPath());
        EXPECT_EQ(row.repair, view->GetSelectedRepairCommand());
        // The action mask is where the no-remove flag takes effect.
        EXPECT_EQ(row.actions, GetSelectedActionsOf(view->GetSelectedItem()));
    }
}

TEST_F(SoftwareViewTest, EveryColumnHeaderTellsWhatItSortsBy)
{
    auto view = MakeView();
    const HWND header = ListView_GetHeader(view->Grid().Hwnd());
    const HWND tooltip = view->Grid().HeaderTooltip();
    ASSERT_NE(nullptr, tooltip);
    const int count = Header_GetItemCount(header);
    ASSERT_GT(count, 10);
    // The header tooltip has one tool per header item.
    EXPECT_EQ(count, static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0)));
    std::vector<std::wstring> tips;
    // Each header item's tool id is its position, and its tip must read "Sort by: " followed by
    // the caption.
    for (int listColumn = 0; listColumn < count; ++listColumn) {
        wchar_t caption[64] = L"";
        HDITEMW item {};
        item.mask = HDI_TEXT;
        item.pszText = caption;
        item.cchTextMax = 64;
        Header_GetItem(header, listColumn, &item);
        std::vector<wchar_t> text(1024);
        TTTOOLINFOW tool {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = header;
        tool.uId = static_cast<UINT_PTR>(listColumn);
        tool.lpszText = text.data();
        // wParam gives the buffer size in characters for the tooltip to copy the text into.
        SendMessageW(tooltip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(L"Sort by: " + std::wstring(caption), std::wstring(text.data())) << listColumn;
        tips.push_back(text.data());
    }
    // The installed version column is shown by default, so its tip is among them.
    EXPECT_NE(tips.end(), std::find(tips.begin(), tips.end(), L"Sort by: Installed version"));
}

TEST_F(SoftwareViewTest, SavedSortIsRestored)
{
    struct SCase {
        const char* name;
        bool write;
        SSortSettings stored;
        int column;
        bool ascending;
    };
    // A stored direction of 0 means descending. Column 18 lies outside the 18 columns 0 to 17, and
    // direction 2 is neither 0 nor 1; both fall back to column 1 ascending, as when nothing is
    // stored.
    const SCase cases[] = {
        { "absent", false, {}, 1, true },
        { "in range", true, { 6, 0 }, 6, false },
        { "out of range", true, { 18, 1 }, 1, true },
        { "bad direction", true, { 4, 2 }, 1, true },
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        CQlbSettingsStore store;
        // Deleted each round so a value from the previous case cannot carry over.
        store.DeleteValue(SET_SORT);
        if (row.write)
            store.WriteBinary(SET_SORT, &row.stored, sizeof(row.stored));
        auto view = MakeView();
        EXPECT_EQ(row.column, view->Grid().Model().SortColumn());
        EXPECT_EQ(row.ascending, view->Grid().Model().SortAscending());
    }
}

TEST_F(SoftwareViewTest, SavedLayoutComesBackAfterARestart)
{
    {
        // The view is destroyed when this scope ends, before the stored sort is read.
        auto view = MakeView();
        // Name (column 4) moved to the front and sorted descending, Publisher shown.
        view->Grid().MoveColumn(4, 0);
        view->Grid().SetColumnVisible(5, true);
        view->Grid().SetSort(4, false);
        // Wider than any saved width may be; after the restart the width comes back as kMaxWidth.
        ListView_SetColumnWidth(view->Grid().Hwnd(), 0, 1700); // Name, wider than a saved width may be
        EXPECT_TRUE(view->SaveLayout());
    }
    SSortSettings sort;
    ASSERT_TRUE(CQlbSettingsStore().ReadSort(sort));
    // The sort is saved by list position: Name moved to position 0, and 0 means descending.
    EXPECT_EQ(0u, sort.m_column);
    EXPECT_EQ(0u, sort.m_ascending);
    auto view = MakeView();
    const kit::ReportColumns& columns = view->GetColumns();
    ASSERT_EQ(0, view->Grid().Model().SortColumn());
    EXPECT_EQ(CELL_NAME, columns.At(0).itemIndex);
    EXPECT_EQ(CProgramListColumn::kMaxWidth, columns.At(0).width);
    // The key column follows Name, so the column order is restored, not only the sort.
    EXPECT_EQ(CELL_KEY, columns.At(1).itemIndex);
    EXPECT_TRUE(columns.At(columns.FindByItemIndex(CELL_PUBLISHER)).visible);
    // Descending by name gives gamma, delta, beta, alpha.
    EXPECT_EQ((std::vector<std::wstring> { L"gamma", L"delta", L"beta", L"alpha" }), RowKeys(*view));

    // An import list shows its own programs (after a first fill with the
    // installed ones), reads the layout and never writes it.
    CSoftwareList imported;
    imported.Add(MakeProgram(L"other", L"Other", STATE_NOT_INSTALLED));
    // The import list is registered with the document before its view is made.
    m_list.m_frame.m_document.m_imports.push_back(&imported);
    auto importView = MakeView(&imported);
    EXPECT_EQ((std::vector<std::wstring> { L"other" }), RowKeys(*importView));
    EXPECT_EQ(0, importView->Grid().Model().SortColumn());
    // An import view refuses to save the list settings, so the installed view's layout stays.
    EXPECT_FALSE(importView->SaveListSettings());
}

TEST_F(SoftwareViewTest, HeldArrowKeysRefreshTheDetailsOnceOnRelease)
{
    auto view = MakeView();
    HWND grid = view->Grid().Hwnd();
    SetFocus(grid);
    ASSERT_TRUE(view->SelectByKey(L"alpha"));
    m_list.m_frame.Take();
    // The first press has lParam 1; the repeats set bit 30, the previous key state, as a held key
    // does. Three steps down from alpha reach gamma.
    for (int step = 0; step < 3; ++step)
        SendMessageW(grid, WM_KEYDOWN, VK_DOWN, step == 0 ? 1 : 0x40000001); // repeats while held
    EXPECT_EQ(L"gamma", FocusedKey(*view));
    EXPECT_EQ(L"gamma", view->GetSelectedKey());
    // No detail refresh while the key is held.
    EXPECT_EQ(0, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    // The release sets bits 30 and 31, previous state and transition; only now do the details
    // refresh, once.
    SendMessageW(grid, WM_KEYUP, VK_DOWN, 0xC0000001);
    EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    // Shift moves no selection, so its release refreshes nothing.
    SendMessageW(grid, WM_KEYDOWN, VK_SHIFT, 1);
    SendMessageW(grid, WM_KEYUP, VK_SHIFT, 0xC0000001);
    EXPECT_EQ(0, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    // A click (no key held) refreshes at once.
    view->SelectByKey(L"alpha");
    EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));

    // A key whose release never reached the list holds nothing down: focus
    // moved away (Ctrl+Tab), or a menu took the release (Shift+F10).
    SendMessageW(grid, WM_KEYDOWN, VK_CONTROL, 1);
    // Focus leaves and comes back while Ctrl is still down; the later selection must still refresh
    // at once.
    SetFocus(m_host.Hwnd());
    SetFocus(grid);
    view->SelectByKey(L"beta");
    EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    // Shift goes down and its release is never sent; a click on gamma must still refresh the
    // details once.
    SendMessageW(grid, WM_KEYDOWN, VK_SHIFT, 1);
    const int nameColumn = view->Grid().Model().Columns().FindByItemIndex(CELL_NAME);
    RECT cell {};
    // Row 3 is gamma in name order; the click lands just inside the left edge of its name cell.
    ASSERT_TRUE(view->Grid().CellRect(3, nameColumn, cell)); // gamma
    const LPARAM point = MAKELPARAM(cell.left + 4, (cell.top + cell.bottom) / 2);
    // The clicks are posted and handled later, so the test waits, up to 5000, for the focus to
    // reach gamma.
    PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, point);
    PostMessageW(grid, WM_LBUTTONUP, 0, point);
    ASSERT_TRUE(WaitFor([&] { return FocusedKey(*view) == L"gamma"; }, 5000));
    EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
}

TEST_F(SoftwareViewTest, SearchBoxFiltersTheInstalledList)
{
    // The frame finds the search box through m_searchBox; the control id is IDC_SEARCH_BOX.
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_host.Hwnd(),
        reinterpret_cast<HMENU>(IDC_SEARCH_BOX), nullptr, nullptr);
    m_list.m_frame.m_searchBox = box;
    auto view = MakeView();
    view->RefreshList(false);
    // "ta" matches Beta and Delta, so only their rows stay.
    SetWindowTextW(box, L"ta"); // Beta, Delta
    EXPECT_EQ((std::vector<std::wstring> { L"beta", L"delta" }), RowKeys(*view));
    SetWindowTextW(box, L"");
    EXPECT_EQ(4u, RowKeys(*view).size());
    // The view is destroyed while the box still exists; changing the text afterwards must not
    // reach it.
    view.reset();
    SetWindowTextW(box, L"x"); // the box outlives the list
    DestroyWindow(box);
}

// A selected program that the search box or the display filter hides is no
// selection: no command, the details refreshed once (to nothing); it is
// selected again once its row shows, not its neighbour meanwhile.
TEST_F(SoftwareViewTest, AHiddenSelectionIsNoneUntilItsRowShowsAgain)
{
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, m_host.Hwnd(),
        reinterpret_cast<HMENU>(IDC_SEARCH_BOX), nullptr, nullptr);
    m_list.m_frame.m_searchBox = box;
    // Only beta has an uninstall string, so "u" shows that beta is the selection.
    Program(L"beta")->SetUninstallString(L"u");
    auto view = MakeView();
    view->RefreshList(false);
    SFilterSettings& filter = m_list.m_frame.m_filter;
    // "lta" matches only Delta and the filter case drops the outdated bit, beta's status; both
    // hide beta, and each case's second step shows it again.
    const struct {
        const char* name;
        std::function<void()> hide;
        std::function<void()> show;
    } rows[] = {
        { "search text", [&] { SetWindowTextW(box, L"lta"); }, [&] { SetWindowTextW(box, L""); } },
        { "display filter",
            [&] {
                filter.m_mask = 63 & ~(1u << STATE_UPDATE_AVAILABLE);
                view->RefreshList(true);
            },
            [&] {
                filter.m_mask = 63;
                view->RefreshList(true);
            } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(view->SelectByKey(L"beta"));
        ASSERT_EQ(L"u", view->GetSelectedUninstallString());
        m_list.m_frame.Take();
        row.hide();
        // Nothing is focused, and the selected item still exists but has an empty key.
        EXPECT_EQ(L"", FocusedKey(*view));
        EXPECT_EQ(L"", view->GetSelectedItem()->GetRegKey());
        EXPECT_EQ(L"", view->GetSelectedUninstallString());
        EXPECT_EQ(0, GetSelectedActionsOf(view->GetSelectedItem()));
        EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
        row.show();
        // Beta is selected again, not delta, which stayed visible meanwhile.
        EXPECT_EQ(L"beta", FocusedKey(*view));
        EXPECT_EQ(L"beta", view->GetSelectedItem()->GetRegKey());
        EXPECT_EQ(L"u", view->GetSelectedUninstallString());
        EXPECT_EQ(1, Count(m_list.m_frame.Take(), L"RefreshDetailPanes"));
    }
    view.reset();
    DestroyWindow(box);
}

// With the default layout the text columns take the width of their widest
// text at the first fill, up to a limit; a double click on a header's
// divider sizes its column the same way.
TEST_F(SoftwareViewTest, TextColumnsTakeTheWidthOfTheirWidestText)
{
    // FitLimit is the widest a fitted text column may become.
    const int limit = CQlbSoftwareView::FitLimit();
    const struct {
        const char* name;
        std::wstring text;
        bool beyondLimit;
    } rows[] = { { "short names", L"Omega", false }, { "a name wider than the limit", std::wstring(120, L'W'), true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The extra program is added last and removed at the end of each case, so both cases start
        // from the same list.
        Installed().Add(MakeProgram(L"extra", row.text, STATE_CURRENT));
        auto view = MakeView();
        const HWND grid = view->Grid().Hwnd();
        const kit::ReportColumns& columns = view->GetColumns();
        const int name = columns.FindByItemIndex(CELL_NAME);
        const std::vector<int> shown = columns.VisibleOrder();
        // List view calls index columns by visible position, so the name column's index is turned
        // into its place in the visible order.
        const int listColumn = static_cast<int>(std::find(shown.begin(), shown.end(), name) - shown.begin());
        const int width = columns.At(name).width;
        if (row.beyondLimit) {
            EXPECT_EQ(limit, width);
        } else {
            // Measures the name with the grid's font; the fitted width must exceed the text extent
            // and stay below the scaled default of 250.
            HDC dc = GetDC(grid);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(grid, WM_GETFONT, 0, 0)));
            SIZE text {};
            GetTextExtentPoint32W(dc, row.text.c_str(), static_cast<int>(row.text.size()), &text);
            SelectObject(dc, old);
            ReleaseDC(grid, dc);
            EXPECT_GT(width, text.cx);
            EXPECT_LT(width, kit::Dpi::Scale(250)); // narrower than the default
        }
        EXPECT_EQ(width, ListView_GetColumnWidth(grid, listColumn));

        // Shrinks the column to 20, then double-clicks its divider; the view must size it back to
        // the same width and store that width in its column.
        ListView_SetColumnWidth(grid, listColumn, 20);
        NMHEADERW click {};
        click.hdr.hwndFrom = ListView_GetHeader(grid);
        click.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(click.hdr.hwndFrom));
        click.hdr.code = HDN_DIVIDERDBLCLICKW;
        click.iItem = listColumn;
        // The notification is sent to the grid with the header's id as sender.
        SendMessageW(grid, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
        EXPECT_EQ(width, ListView_GetColumnWidth(grid, listColumn));
        EXPECT_EQ(width, columns.At(name).width);
        delete Installed().RemoveAt(Installed().GetCount() - 1);
    }
}

TEST_F(SoftwareViewTest, ClickOnTheOwnRatingChangesItAndItsSortValue)
{
    auto view = MakeView();
    CQlbReportControl& grid = view->Grid();
    const int column = grid.Model().Columns().FindByItemIndex(CELL_YOUR_RATING);
    RECT cell {};
    ASSERT_TRUE(grid.CellRect(0, column, cell));
    const kit::ReportCell& rating = *grid.Model().RowRecord(0)->Cell(CELL_YOUR_RATING);
    // The control is centred in its cell: left = cell.left + (cell width - control width) / 2; a
    // 100-wide cell with an 80-wide control puts it 10 pixels in, and the hit lands 2 pixels
    // inside its right edge.
    const int width = rating.control.size.cx;
    const int left = cell.left + (cell.right - cell.left - width) / 2;
    kit::ReportHit hit = grid.HitTest(POINT { left + width - 2, (cell.top + cell.bottom) / 2 });
    ASSERT_TRUE(hit.onControl);
    m_list.m_frame.Take();
    grid.onControlClick(hit);
    // One ChangeRating call for alpha, and the cell's sort value becomes 5.
    EXPECT_EQ((std::vector<std::wstring> { L"ChangeRating alpha 0 5 1" }), m_list.m_frame.Take());
    EXPECT_EQ(5, grid.Model().RowRecord(0)->Cell(CELL_YOUR_RATING)->value);
    // The average rating only selects its row.
    const int average = grid.Model().Columns().FindByItemIndex(CELL_AVERAGE_RATING);
    ASSERT_TRUE(grid.CellRect(1, average, cell));
    hit = grid.HitTest(POINT { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 });
    ASSERT_TRUE(hit.onControl);
    // A full press, click and release on beta's average rating only selects beta.
    grid.onControlButton(hit, true);
    grid.onControlClick(hit);
    grid.onControlButton(hit, false);
    EXPECT_EQ((std::vector<std::wstring> { L"SelectProgram beta" }), m_list.m_frame.Take());
}

TEST_F(SoftwareViewTest, SelectByIdTakesTheFirstUpdatedProgramOfThatProduct)
{
    auto view = MakeView();
    // Beta is chosen because it has an update; id 8 matches nothing, and the failed calls leave
    // the focus on beta.
    EXPECT_TRUE(view->SelectById(7)); // alpha has the id too, but no update
    EXPECT_EQ(L"beta", FocusedKey(*view));
    EXPECT_FALSE(view->SelectById(8));
    EXPECT_FALSE(view->SelectByKey(L"missing"));
    EXPECT_EQ(L"beta", FocusedKey(*view));
}

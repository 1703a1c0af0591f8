#pragma once
// A program list: the installed programs, or one imported program list. One
// row per program of the list that the main frame's display filter shows;
// rows stay stable across refreshes (a row is kept while its program keeps
// key and status), the selection is remembered by key and restored, and a
// program that disappears (uninstalled) hands the selection to its
// neighbour. A program the filter hides is no selection while it is hidden:
// the commands and the details see none, and it is selected again once its
// row shows. The grid is a CQlbReportControl; the columns come from the
// column definitions, which the installed-programs list saves when the main
// window saves its state (import lists read that layout, never write it).
//
// The view talks to the rest of the program only through the frame
// operations (views/FrameOperations.h) and the document those give; without
// them every operation does nothing.
//
// The class is split by topic: QlbSoftwareView.cpp (creation, fill,
// selection, include check), QlbSoftwareViewColumns.cpp (columns, sort,
// header menu, layout), QlbSoftwareViewControls.cpp (the drawn controls).
#include "inventory/model/SoftwareItem.h"
#include "kit/controls/Menu.h"
#include "kit/window/Gdi.h"
#include "views/container/ListViewPorts.h"
#include "views/programlist/FilterEdit.h"
#include "views/programlist/HeaderMenu.h"
#include "views/programlist/ProgramListColumns.h"
#include "views/programlist/QlbReportView.h"

#include <memory>
#include <string>

class CSoftwareList;
class CQlbSoftwareViewRecord;

class CQlbSoftwareView : public CQlbReportView, public IProgramListView {
public:
    // The column definitions are built here: defaults, then the saved layout.
    explicit CQlbSoftwareView(const SViewContext& context);
    ~CQlbSoftwareView() override;

    // --- What the upper pane calls (IProgramListView) ---
    bool CreateListView(HWND parent, const RECT& rect, UINT id, kit::Document* document) override
    {
        return Create(parent, rect, id, document);
    }
    kit::View& GetView() override { return *this; }
    // The view's copy of the selected program (empty until a row was taken
    // and while no row of it shows).
    CSoftwareItem* GetSelectedItem() override { return &m_selected; }
    std::wstring GetSelectedUninstallString() override { return GetUninstallString(); }
    std::wstring GetSelectedModifyPath() override { return GetModifyPath(); }
    std::wstring GetSelectedRepairCommand() override { return GetRepairCommand(); }
    std::wstring GetSelectedInfoUrl() override { return GetInfoUrl(); }
    std::wstring GetSelectedDownloadUrl() override { return GetDownloadUrl(); }
    std::wstring GetSelectedDirectDownloadUrl() override { return GetDirectDownloadUrl(); }
    std::wstring GetSelectedPurchaseUrl() override { return GetBuyUrl(); }
    BOOL IsSelectedIncluded() override { return IsFocusedIncluded(); }
    void SelectProgramByKey(const std::wstring& key) override { SelectByKey(key); }
    void SelectProgramById(int productId) override { SelectById(productId); }
    BOOL SaveListSettings() override { return SaveLayout(); }

    // Attaches the search box (installed programs, first time), fills, and
    // with reselect restores the selection and refreshes the detail panes.
    void RefreshList(bool reselect) override;
    // Rebuilds the rows from the list; the number of rows.
    int FillList();
    // Focuses the first row of that key; false when none.
    bool SelectByKey(const std::wstring& key);
    // Focuses the first row whose program has an update and that product id.
    bool SelectById(int productId);
    // The check of the include cell of the first row of that key.
    void SetIncludeCheck(const std::wstring& key, bool checked) override;
    // The include state of the focused row; false without one.
    bool IsFocusedIncluded() const;
    // Turns the view into the view of an imported list (position: the view
    // as the upper pane names it) and shows that list's programs.
    void SetImportList(UINT commandId, CSoftwareList* list, IProgramListView* position) override;
    bool IsImportView() const { return m_bImport; }
    UINT GetImportCommand() const { return m_nImportCommand; }
    CSoftwareList* GetImportList() const { return m_pImportList; }
    IProgramListView* GetImportPosition() const { return m_pImportPosition; }
    // 12 pt (large) or 8 pt text.
    void SetLargeFont(bool large) override;
    // Stores the key of the row after the focused one (or before it, when
    // it is the last).
    void RememberNeighbourRow() override;
    // Copies each column's width, place and visibility into its definition.
    void SaveColumnState();
    // Saves the column definitions and Sort (installed programs only); true
    // when Sort was written.
    bool SaveLayout();
    // Column commands ID_COLUMN_FIRST..ID_COLUMN_LAST (column index = id - ID_COLUMN_BASE).
    BOOL IsColumnVisible(UINT commandId) override;
    void ToggleColumn(UINT commandId) override;
    const kit::ReportColumns& GetColumns() const { return m_grid.Model().Columns(); }

    // The selected program's commands and links (as stored; see the notes at
    // each one). Empty without a selected program.
    std::wstring GetUninstallString() const; // the no-remove flag is not looked at here
    std::wstring GetModifyPath() const; // empty when the no-modify flag is set
    std::wstring GetRepairCommand() const; // empty when the no-repair flag is set
    std::wstring GetInfoUrl() const;
    std::wstring GetDownloadUrl() const;
    std::wstring GetDirectDownloadUrl() const;
    std::wstring GetBuyUrl() const;
    const std::wstring& GetSelectedKey() const { return m_sSelectedKey; }
    const std::wstring& GetNeighbourKey() const { return m_sNeighbourKey; }

    // Takes the focused row as the selection; false without one.
    bool UpdateSelectedItem();
    // Focuses the selected key's row; when that program has left the list
    // (uninstalled), its neighbour's. False when no such row shows.
    bool RestoreSelection();
    // Includes or excludes the program of a row in the update search.
    void SetIncluded(CQlbSoftwareViewRecord& row, bool included);
    // The header menu's command for a clicked column (ReportColumns index).
    void OnHeaderCommand(UINT commandId, int clickedColumn);

    // The widest a column sized to its texts gets (pixels on this screen):
    // at the first fill with rows, and on a double click on a header's
    // divider.
    static int FitLimit();

    // Control id of the grid.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(kit::CmdState& state) override;

protected:
    void OnInitialUpdate() override;
    int OnCreate() override;

private:
    void CreateColumns();
    void ApplySavedSort();
    // At the first fill with rows, with the default layout only (a saved
    // one holds the user's widths): each text column as wide as its texts,
    // its header's included, up to FitLimit.
    void FitColumns();
    void AttachSearchBox();
    CSoftwareList* ShownList() const;
    CSoftwareItem* FindProgram(const std::wstring& key) const;
    CQlbSoftwareViewRecord* FocusedRow() const;
    bool SelectLastRowOf(const std::wstring& key);
    // The selected program's row does not show (the search box's text or
    // the display filter hides it): it is no selection for the commands and
    // the details until the row shows again; its key is kept for that.
    void HideSelection();
    // After the rows changed: without a focused row, the selected program's
    // row is focused again when it shows, else the selection is hidden.
    void FollowSelection();
    void OnFocusChanged();
    void OnRowContextMenu(POINT screen);
    void OnHeaderContextMenu(int column, POINT screen);
    void OnCheckChanged(kit::ReportRecord& record, int column);
    void RefreshDetails();
    // The drawn controls (QlbSoftwareViewControls.cpp).
    void DrawControl(const kit::ReportControlPaint& paint);
    void OnControlButton(const kit::ReportHit& hit, bool down);
    void OnControlClick(const kit::ReportHit& hit);

    CProgramListColumns m_columns;
    CSoftwareItem m_selected; // empty while no row of it shows
    std::wstring m_sSelectedKey;
    std::wstring m_sNeighbourKey;
    bool m_bImport = false;
    UINT m_nImportCommand = 0;
    CSoftwareList* m_pImportList = nullptr;
    IProgramListView* m_pImportPosition = nullptr;
    kit::Menu m_contextMenu;
    CFilterEdit m_filterEdit;
    kit::ScopedFont m_font;
    bool m_bInitialised = false;
    bool m_bColumnsFitted = false;
    // The drawn button held down.
    const kit::ReportRecord* m_pPressedRow = nullptr;
    int m_nPressedColumn = -1;
};

#pragma once
// A report grid: a report-mode, owner-data ListView over a ReportModel.
//
// The list holds no data: it knows only the number of rows and asks for each
// shown cell's text (LVN_GETDISPINFO), so thousands of rows cost nothing
// until they scroll into view. Bold and coloured text come from custom draw;
// check boxes and the model's "virtual controls" (buttons, ratings, level
// bars) are drawn over their cells after each row is painted and are
// hit-tested by the grid, so no cell ever has a window of its own. The icons
// of the cells after the first column are drawn so too (such a cell shows no
// text beside its icon): the list would keep an icon's room in every cell.
//
// Columns: the list shows the model's visible columns in their shown order,
// each header with its column's tooltip. Hiding, showing or moving a column
// rebuilds the list's columns from the model. What the user drags or resizes is read back into the model as soon
// as the header lets go (onColumnsChanged); an owner that changes the model's
// columns itself calls SyncColumnState first, then RebuildColumns.
//
// The owner changes the model, then calls Populate(), which re-filters and
// re-sorts and keeps the selection and focus on the same records.
#include "kit/controls/ReportModel.h"
#include "kit/window/Gdi.h"
#include "kit/window/Wnd.h"

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

namespace kit {

// Where a point of the grid lies.
struct ReportHit {
    int row = -1;
    ReportRecord* record = nullptr;
    int column = -1; // ReportColumns index, -1 outside the columns
    RECT cell {}; // client coordinates
    bool onCheck = false; // on the cell's check box
    bool onControl = false; // on the cell's drawn control
    RECT control {}; // the control's rectangle, when the cell has one
    POINT point {}; // the point, client coordinates
};

// What the owner gets to draw one cell's control.
struct ReportControlPaint {
    HDC dc;
    RECT rect; // the control's rectangle
    const ReportRecord& record;
    int column;
    const ReportCell& cell;
    bool hot; // the mouse is over it
    POINT mouse; // the mouse relative to rect (when hot)
    COLORREF background; // the row's background colour
};

class ReportGrid : public Wnd {
public:
    ReportGrid() = default;
    ~ReportGrid() override;

    // Creates the list as a child; multiple selection or single.
    bool Create(HWND parent, UINT id, const RECT& rect, bool multiSelect);

    ReportModel& Model() { return m_model; }
    const ReportModel& Model() const { return m_model; }

    // Rebuilds the rows (filter, sort) and shows them, keeping the selected
    // and the focused records selected and focused.
    void Populate();
    // Rebuilds the list's columns from the model (captions, widths, order,
    // visibility) and shows the sort arrow; what the user changed in the
    // list and SyncColumnState did not read yet is lost.
    void RebuildColumns();
    // Reads the user's widths and column order back into the model.
    void SyncColumnState();

    // Each of these changes the model and shows the result.
    void SetSort(int column, bool ascending);
    void SetFilter(const std::wstring& text);
    void SetColumnVisible(int column, bool visible);
    void MoveColumn(int column, int position);
    // Widens or narrows a column to its longest text (header included) of
    // any record, shown now or not (the filter's rows come and go), at most
    // maxWidth pixels (0: no limit) and at least its minimum width.
    void AutoSizeColumn(int column, int maxWidth = 0);
    // The same for several columns at once; cheapest before the records'
    // rows are populated.
    void AutoSizeColumns(const std::vector<int>& columns, int maxWidth = 0);
    // The limit of a double click on a header's divider, which sizes the
    // column left of it so (0: no limit).
    void SetAutoSizeLimit(int maxWidth) { m_autoSizeLimit = maxWidth; }

    // The tooltip control of the column headers (each column's tooltip text
    // over its header item); null while no shown column has a tooltip.
    HWND HeaderTooltip() const { return m_headerTips; }

    // Images for cells and headers; the caller keeps the list.
    void SetImageList(HIMAGELIST images);
    // The text font (null: the system's); bold cells use a bold copy of it.
    void SetFont(HFONT font);

    ReportRecord* FocusedRecord() const;
    std::vector<ReportRecord*> SelectedRecords() const;
    // Selects (only) the record and focuses it; false when it has no row.
    bool SelectRecord(const ReportRecord* record, bool ensureVisible = true);
    // Redraws the row of a record after its cells changed.
    void RedrawRecord(const ReportRecord* record);

    ReportHit HitTest(POINT client) const;
    // The rectangle of a cell in client coordinates; false when the row or
    // the column is not shown.
    bool CellRect(int row, int column, RECT& rect) const;

    // Events.
    std::function<void(ReportRecord* record)> onFocusChanged; // null: no focused row
    std::function<void()> onSelectionChanged;
    std::function<void(const ReportHit& hit)> onClick;
    std::function<void(const ReportHit& hit)> onDoubleClick;
    std::function<void(const ReportHit& hit)> onControlClick;
    // After a click flipped an editable check box (the cell holds the new state).
    std::function<void(ReportRecord& record, int column)> onCheckChanged;
    std::function<void(const ReportHit& hit, POINT screen)> onRowContextMenu;
    // column -1: beside the last column.
    std::function<void(int column, POINT screen)> onHeaderContextMenu;
    std::function<void(int column, bool ascending)> onSortChanged;
    // The user dragged or resized a column (the model is up to date).
    std::function<void()> onColumnsChanged;
    std::function<void(UINT key, bool down)> onKey;
    std::function<void(const ReportControlPaint& paint)> drawControl;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW& draw);
    void OnGetDispInfo(NMLVDISPINFOW& info);
    void PaintOverlays(HDC dc, int row, COLORREF background);
    void DrawCellIcon(HDC dc, const RECT& cell, int column, int icon) const;
    // The width that shows the column's header and its cells' texts, icons
    // and controls whole; dc is the list's, its font is changed.
    int ContentWidth(HDC dc, const ReportColumn& definition) const;
    static void DrawCheck(HDC dc, const RECT& box, bool checked);
    void BlitCheck(HDC dc, const RECT& box, bool checked);
    bool OnHeaderNotify(NMHDR& header, LRESULT& result);
    void OnMouseMove(POINT point);
    void OnContextMenu(HWND from, POINT screen);
    void UpdateSortArrows();
    // One tool per shown column with a tooltip, over its header item.
    void UpdateHeaderTips();
    // The header is a window of its own: whatever makes the list paint anew
    // (a new size, new columns) must make it paint too.
    void RedrawHeader() const;
    void InvalidateCell(const ReportRecord* record, int column);
    const ReportCell* CellAt(const ReportRecord* record, int listColumn) const;
    int ListColumnOf(int column) const;
    bool CellIn(const RECT& rowBounds, int listColumn, RECT& rect) const;
    RECT CheckRect(const RECT& cell) const;
    static RECT ControlRect(const RECT& cell, SIZE size);
    void RaiseFocusChanged();

    HWND Header() const;

    ReportModel m_model;
    std::vector<int> m_shown; // list column -> ReportColumns index
    HIMAGELIST m_images = nullptr;
    HFONT m_font = nullptr;
    ScopedFont m_boldFont;
    bool m_populating = false;
    bool m_hasFocus = false;
    int m_paintTop = -1; // the first shown row while painting
    RECT m_paintTopRect {};
    HDC m_checkDc = nullptr; // holds m_checkStrip: the check box unchecked and checked
    HGDIOBJ m_checkDefaultBitmap = nullptr;
    ScopedBitmap m_checkStrip;
    int m_checkSide = 0;
    const ReportRecord* m_lastFocused = nullptr;
    // The control under the mouse.
    const ReportRecord* m_hotRecord = nullptr;
    int m_hotColumn = -1;
    POINT m_hotPoint {};
    bool m_trackingMouse = false;
    HWND m_headerTips = nullptr;
    int m_autoSizeLimit = 0;
};

} // namespace kit

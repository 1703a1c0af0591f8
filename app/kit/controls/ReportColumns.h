#pragma once
// The columns of a report grid: plain data, no window. Columns keep the order
// in which they were added (the "index" callers use, e.g. for sort settings and
// column commands) apart from the order in which they are shown, which the
// user can change by dragging.
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace kit {

struct ReportColumn {
    int itemIndex = 0; // which cell of a record the column shows
    std::wstring caption;
    int width = 100; // pixels
    int minWidth = 0; // pixels; the user cannot make it narrower
    int headerIcon = -1; // index into the grid's image list, -1 none
    bool visible = true;
    bool sortable = true;
    int format = LVCFMT_LEFT; // LVCFMT_LEFT / LVCFMT_CENTER / LVCFMT_RIGHT
    std::wstring tooltip = std::wstring(); // shown while the mouse rests on the header; empty: none
};

class ReportColumns {
public:
    // Returns the new column's index (its place in the order of adding).
    int Add(ReportColumn column);
    void Clear();

    size_t Count() const { return m_columns.size(); }
    ReportColumn& At(int index) { return m_columns[static_cast<size_t>(index)]; }
    const ReportColumn& At(int index) const { return m_columns[static_cast<size_t>(index)]; }
    bool IsValid(int index) const { return index >= 0 && static_cast<size_t>(index) < m_columns.size(); }
    // Index of the first column showing that item index, -1 when none does.
    int FindByItemIndex(int itemIndex) const;

    // Shown order: column indexes from left to right, hidden ones included.
    const std::vector<int>& Order() const { return m_order; }
    // False (order unchanged) unless `order` holds every column index once.
    bool SetOrder(const std::vector<int>& order);
    // Place of a column in the shown order, -1 for an invalid index.
    int PositionOf(int index) const;
    // Moves a column to a place of the shown order (clamped to the ends).
    bool Move(int index, int position);
    // The visible columns from left to right.
    std::vector<int> VisibleOrder() const;
    // Places the visible columns in this order: the places that visible columns
    // hold get the new sequence, hidden columns keep theirs. False (unchanged)
    // unless `visibleOrder` is a permutation of VisibleOrder().
    bool SetVisibleOrder(const std::vector<int>& visibleOrder);

    // False for an invalid index.
    bool SetVisible(int index, bool visible);
    // Clamped to the column's minimum width; false for an invalid index.
    bool SetWidth(int index, int width);
    // Narrows the visible columns in proportion to their widths so that together
    // they take at most `width` pixels (a column's minimum width still holds);
    // columns that already fit keep their widths.
    void FitToWidth(int width);

private:
    std::vector<ReportColumn> m_columns;
    std::vector<int> m_order;
};

} // namespace kit

#pragma once
// A static splitter of one column and one or two rows, each row holding a
// view that the splitter owns. Pane ids follow the frame's numbering:
// kIdFirstPane + 16 * row + column. Between the rows lies a drag bar; the
// second row can be hidden, and then the first fills the splitter.
//
// Each row has an ideal height (SetRowHeight); the first row gets its ideal
// height within what fits, the second the rest. Once the splitter has been
// on the screen, the first row keeps its share of the splitter's height as
// the window grows or shrinks (a maximised window shows more of both rows),
// and its height when a bar beside the splitter comes or goes; before that,
// while the window is made and placed, a height given is kept as it is.
#include "kit/frame/KitIds.h"
#include "kit/frame/View.h"
#include "kit/window/Wnd.h"

#include <memory>

namespace kit {

class SplitterWnd : public Wnd {
public:
    static const wchar_t kClassName[];
    static constexpr int kBarHeight = 6; // at 96 DPI
    static constexpr int kMaxRows = 2;

    static UINT PaneId(int row, int column) { return kIdFirstPane + 16 * row + column; }

    // rows 1 or 2, columns 1.
    bool CreateStatic(HWND parent, int rows, int columns, DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
        UINT id = kIdFirstPane);
    // Makes and creates the view of a row; initial.cy becomes the row's ideal height.
    bool CreateView(int row, int column, const ViewFactory& factory, SIZE initial, Document* document);
    View* GetPane(int row, int column) const;
    int GetRowCount() const { return m_rows; }

    void SetRowHeight(int row, int height);
    // The row's current height (0 while hidden).
    int GetRowHeight(int row) const;
    // The first row's ideal height at the splitter's height now, also while
    // the second row is hidden.
    int GetIdealRowHeight() const;
    // Hides or shows a row other than the first, then lays out.
    void ShowRow(int row, bool show);
    bool IsRowShown(int row) const;
    void RecalcLayout();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Row {
        std::unique_ptr<View> view;
        int ideal = 0;
        int current = 0;
        bool shown = true;
    };
    bool TwoRowsShown() const { return m_rows == 2 && m_row[1].shown; }
    int Height() const;
    // The height of the window the splitter lies in (its parent's client area).
    int WindowHeight() const;
    void OnSize();
    int BarTop() const { return m_row[0].current; }
    bool OnBar(int y) const;

    int m_rows = 0;
    Row m_row[kMaxRows];
    // The splitter's height that the first row's ideal height is for; 0
    // until the splitter is first painted, and then the ideal height holds
    // at any height.
    int m_idealFor = 0;
    bool m_painted = false;
    // The splitter's and its window's heights at the last layout.
    int m_laidOutHeight = 0;
    int m_laidOutWindow = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
};

} // namespace kit

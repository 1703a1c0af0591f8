#pragma once
// The program's report grid, used by the program lists and the cleaner: the
// kit's grid plus tooltips for cells (a cell's tooltip shows while the mouse
// rests on it), a flag that tells whether a key is held down, an event when
// a navigation key is released, and the button-down of drawn controls.
//
// Holding an arrow key moves the focus row by row; the list's owner looks at
// IsKeyDown() to leave the slow panes alone until the key is released.
#include "kit/controls/ReportGrid.h"

#include <functional>
#include <string>

class CQlbReportControl : public kit::ReportGrid {
public:
    CQlbReportControl() = default;
    ~CQlbReportControl() override;

    // The grid, then its tooltip control.
    bool Create(HWND parent, UINT id, const RECT& rect, bool multiSelect);

    bool IsKeyDown() const { return m_bKeyDown; }
    HWND Tooltip() const { return m_tooltip; }

    // The tooltip of a cell (record, item index), asked when the tip shows;
    // without it the cell's own tooltip text is shown.
    std::function<std::wstring(const kit::ReportRecord& record, int itemIndex)> cellTooltip;
    // Page Up, Page Down, End, Home or an arrow key was released.
    std::function<void()> onNavigationKeyUp;
    // The left button went down (down true) over a drawn control, and the
    // list's own handling of that button ended (down false).
    std::function<void(const kit::ReportHit& hit, bool down)> onControlButton;

    // Relays mouse messages to the tooltip control.
    bool PreTranslateMessage(MSG& msg) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void TrackTooltipCell(POINT point);
    void UpdateToolRect();

    HWND m_tooltip = nullptr;
    bool m_bKeyDown = false;
    const kit::ReportRecord* m_tipRecord = nullptr;
    int m_tipColumn = -1;
    std::wstring m_tipText;
};

/*
 * Lays out one or two stacked views with a draggable bar between them. The first row's height is
 * kept as an ideal value together with the splitter height it was set for (m_idealFor).
 * RecalcLayout scales that value to the current height, clamps it, and gives the rest to the
 * second row. WM_SIZE, WM_PAINT, the mouse messages, SetRowHeight and ShowRow update that pair or
 * the shown flags, then lay out again. The heights from the last layout let OnSize tell a resized
 * parent window apart from a bar beside the splitter coming or going.
 */
#include "kit/frame/SplitterWnd.h"

#include "kit/app/Dpi.h"

#include <windowsx.h>

#include <algorithm>

namespace kit {

const wchar_t SplitterWnd::kClassName[] = L"QbKitSplitter";

bool SplitterWnd::CreateStatic(HWND parent, int rows, int columns, DWORD style, UINT id)
{
    // The class is registered once per process; if registration fails, every later CreateStatic
    // fails too.
    static const bool registered
        = RegisterWindowClass(kClassName, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    if (!registered || rows < 1 || rows > kMaxRows || columns != 1)
        return false;
    m_rows = rows;
    RECT rect = {};
    ::GetClientRect(parent, &rect);
    // The splitter starts out covering the parent's whole client area.
    return Create(kClassName, L"", style, 0, rect, parent, id);
}

bool SplitterWnd::CreateView(int row, int column, const ViewFactory& factory, SIZE initial, Document* document)
{
    // A row takes a single view; a second CreateView for the same row fails and leaves the first
    // view in place.
    if (!IsWindow() || row < 0 || row >= m_rows || column != 0 || m_row[row].view || !factory)
        return false;
    std::unique_ptr<View> view = factory();
    const RECT rect = { 0, 0, initial.cx, initial.cy };
    if (!view || !view->CreateView(Hwnd(), rect, PaneId(row, column), document))
        return false;
    m_row[row].view = std::move(view);
    m_row[row].ideal = initial.cy;
    return true;
}

View* SplitterWnd::GetPane(int row, int column) const
{
    return row >= 0 && row < m_rows && column == 0 ? m_row[row].view.get() : nullptr;
}

int SplitterWnd::Height() const { return IsWindow() ? ClientRect().bottom : 0; }

int SplitterWnd::WindowHeight() const
{
    RECT rect {};
    HWND parent = IsWindow() ? ::GetParent(Hwnd()) : nullptr;
    return parent != nullptr && ::GetClientRect(parent, &rect) ? rect.bottom : 0;
}

void SplitterWnd::OnSize()
{
    const int height = Height();
    // Example: the ideal is 200 for 600, and a bar hides so the splitter becomes 620 while the
    // window height is unchanged. The ideal stays 200 but is now for 620, so the row keeps 200 px.
    // Had the window itself grown, the 200 for 600 would stay and be scaled.
    if (m_idealFor > 0 && m_laidOutHeight > 0 && height != m_laidOutHeight && WindowHeight() == m_laidOutWindow) {
        // Only a bar beside the splitter came or went: the first row keeps
        // its height, and its share from now on is of the height left.
        m_row[0].ideal = MulDiv(m_row[0].ideal, m_laidOutHeight, m_idealFor);
        m_idealFor = height;
    }
    RecalcLayout();
}

void SplitterWnd::SetRowHeight(int row, int height)
{
    if (row < 0 || row >= m_rows)
        return;
    m_row[row].ideal = std::max(0, height);
    if (row == 0)
        m_idealFor = m_painted ? Height() : 0;
}

int SplitterWnd::GetRowHeight(int row) const { return row >= 0 && row < m_rows ? m_row[row].current : 0; }

int SplitterWnd::GetIdealRowHeight() const
{
    const int height = Height();
    if (m_idealFor <= 0 || height <= 0)
        return m_row[0].ideal;
    // For example, an ideal of 200 for 600 gives 300 at a height of 900.
    return MulDiv(m_row[0].ideal, height, m_idealFor);
}

void SplitterWnd::ShowRow(int row, bool show)
{
    if (row < 1 || row >= m_rows || m_row[row].shown == show)
        return;
    m_row[row].shown = show;
    RecalcLayout();
}

bool SplitterWnd::IsRowShown(int row) const { return row >= 0 && row < m_rows && m_row[row].shown; }

void SplitterWnd::RecalcLayout()
{
    if (!IsWindow())
        return;
    const RECT client = ClientRect();
    const int width = client.right;
    const int height = client.bottom;
    m_laidOutHeight = height;
    m_laidOutWindow = WindowHeight();
    if (TwoRowsShown()) {
        const int bar = Dpi::Scale(kBarHeight);
        // Clamped so the bar stays inside: at height 500 with a 6 px bar and an ideal of 600, the
        // first row gets 494 and the second 0.
        m_row[0].current = std::max(0, std::min(GetIdealRowHeight(), height - bar));
        m_row[1].current = std::max(0, height - m_row[0].current - bar);
    } else {
        m_row[0].current = height;
        if (m_rows == 2)
            m_row[1].current = 0;
    }
    int top = 0;
    for (int row = 0; row < m_rows; ++row) {
        View* view = m_row[row].view.get();
        const bool shown = m_row[row].shown;
        if (view != nullptr && view->IsWindow()) {
            if (shown)
                ::MoveWindow(view->Hwnd(), 0, top, width, m_row[row].current, TRUE);
            view->Show(shown ? SW_SHOWNA : SW_HIDE);
        }
        // Each row adds a bar's height, so the second row starts just below the bar.
        top += m_row[row].current + Dpi::Scale(kBarHeight);
    }
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
}

bool SplitterWnd::OnBar(int y) const
{
    return TwoRowsShown() && y >= BarTop() && y < BarTop() + Dpi::Scale(kBarHeight);
}

LRESULT SplitterWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_PAINT:
        // Shown at its first size: the heights given so far are for it.
        if (!m_painted && Height() > 0) {
            m_painted = true;
            if (m_idealFor == 0)
                m_idealFor = Height();
        }
        break;
    case WM_SETCURSOR:
        // Only when the cursor is over the splitter itself, not over a child view, and in its
        // client area.
        if (reinterpret_cast<HWND>(wParam) == Hwnd() && LOWORD(lParam) == HTCLIENT) {
            POINT point = {};
            ::GetCursorPos(&point);
            ::ScreenToClient(Hwnd(), &point);
            if (OnBar(point.y)) {
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZENS));
                return TRUE;
            }
        }
        break;
    case WM_LBUTTONDOWN:
        if (OnBar(GET_Y_LPARAM(lParam))) {
            m_dragging = true;
            // The offset keeps the grab point under the mouse: with the bar top at 200 and a click
            // at 203 the offset is 3, so a move to 250 sets the ideal to 247.
            m_dragOffset = GET_Y_LPARAM(lParam) - BarTop();
            ::SetCapture(Hwnd());
        }
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            m_row[0].ideal = std::max(0, GET_Y_LPARAM(lParam) - m_dragOffset);
            m_idealFor = Height();
            // Lays out and repaints at once, so the bar follows the mouse.
            RecalcLayout();
            ::UpdateWindow(Hwnd());
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging)
            ::ReleaseCapture();
        return 0;
    case WM_CAPTURECHANGED:
        m_dragging = false;
        return 0;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

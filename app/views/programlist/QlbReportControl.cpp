/*
 * Adds cell tooltips, a held-key flag and control-button events to the kit's report grid. One
 * tooltip tool covers the whole client area and asks for its text by callback. PreTranslateMessage
 * relays mouse messages to the tooltip, mouse moves record the cell under the pointer, and a
 * change of cell pops the tip so that its next showing asks again for the new cell. Key, click and
 * focus messages set and clear the held-key flag, and left-button messages become
 * onControlButton's down and up events.
 */
#include "views/programlist/QlbReportControl.h"

#include <windowsx.h>

namespace {

const UINT_PTR kToolId = 1;

// Page Up through the Down arrow in virtual-key order: Page Up, Page Down, End, Home and the four
// arrows.
bool IsNavigationKey(WPARAM key) { return key >= VK_PRIOR && key <= VK_DOWN; }

} // namespace

CQlbReportControl::~CQlbReportControl()
{
    if (m_tooltip)
        DestroyWindow(m_tooltip);
}

bool CQlbReportControl::Create(HWND parent, UINT id, const RECT& rect, bool multiSelect)
{
    if (!ReportGrid::Create(parent, id, rect, multiSelect))
        return false;
    // TTS_ALWAYSTIP shows tips even while the window is inactive, and TTS_NOPREFIX keeps
    // ampersands in cell texts. If the tooltip cannot be created, the grid still works, only
    // without tips.
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, nullptr, nullptr);
    if (m_tooltip) {
        TTTOOLINFOW tool {};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Hwnd();
        tool.uId = kToolId;
        // The tool rectangle is the client area at creation; WM_SIZE keeps it in step through
        // UpdateToolRect.
        tool.rect = ClientRect();
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return true;
}

bool CQlbReportControl::PreTranslateMessage(MSG& msg)
{
    if (m_tooltip && msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
        SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    return ReportGrid::PreTranslateMessage(msg);
}

void CQlbReportControl::UpdateToolRect()
{
    if (!m_tooltip)
        return;
    TTTOOLINFOW tool {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Hwnd();
    tool.uId = kToolId;
    tool.rect = ClientRect();
    SendMessageW(m_tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CQlbReportControl::TrackTooltipCell(POINT point)
{
    if (!m_tooltip)
        return;
    kit::ReportHit hit = HitTest(point);
    // Still over the same cell, so the tip that shows stays.
    if (hit.record == m_tipRecord && hit.column == m_tipColumn)
        return;
    // Another cell: the tip goes and comes back with that cell's text.
    m_tipRecord = hit.record;
    m_tipColumn = hit.column;
    SendMessageW(m_tooltip, TTM_POP, 0, 0);
}

LRESULT CQlbReportControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->hwndFrom != m_tooltip || header->code != TTN_GETDISPINFOW)
            break;
        NMTTDISPINFOW& info = *reinterpret_cast<NMTTDISPINFOW*>(lParam);
        m_tipText.clear();
        // The record is looked up among the model's rows before its cells are read, because it may
        // have left the grid since the pointer reached it. A failed check leaves the text empty.
        if (m_tipRecord && Model().RowOf(m_tipRecord) >= 0 && Model().Columns().IsValid(m_tipColumn)) {
            const int itemIndex = Model().Columns().At(m_tipColumn).itemIndex;
            const kit::ReportCell* cell = m_tipRecord->Cell(itemIndex);
            if (cellTooltip)
                m_tipText = cellTooltip(*m_tipRecord, itemIndex);
            else if (cell)
                m_tipText = cell->tooltip;
        }
        // The text lives in m_tipText so that the pointer stays valid after this handler returns.
        info.lpszText = const_cast<wchar_t*>(m_tipText.c_str());
        info.hinst = nullptr;
        return 0;
    }
    case WM_MOUSEMOVE:
        TrackTooltipCell(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        break;
    case WM_SIZE:
        UpdateToolRect();
        break;
    case WM_KEYDOWN:
        m_bKeyDown = true;
        break;
    case WM_KILLFOCUS:
    case WM_RBUTTONDOWN:
        // A key's release can go elsewhere (focus moved, a menu took it): a
        // click or the loss of focus means no key is being held in the list.
        m_bKeyDown = false;
        break;
    case WM_KEYUP: {
        m_bKeyDown = false;
        if (IsNavigationKey(wParam) && onNavigationKeyUp)
            onNavigationKeyUp();
        break;
    }
    case WM_LBUTTONDOWN: {
        m_bKeyDown = false;
        kit::ReportHit hit = HitTest(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        if (!hit.onControl || !onControlButton)
            break;
        onControlButton(hit, true);
        // The down event is sent before the base handler runs, so it comes ahead of any tracking.
        // If GetKeyState's high bit is clear afterwards, the button is already up and the up event
        // follows at once; otherwise WM_LBUTTONUP sends it later.
        LRESULT result = ReportGrid::WindowProc(message, wParam, lParam);
        // The list may track the button until it is released, or return at once.
        if ((GetKeyState(VK_LBUTTON) & 0x8000) == 0)
            onControlButton(hit, false);
        return result;
    }
    case WM_LBUTTONUP:
        // Sent on every release with the hit under the pointer, whether or not it is on a control.
        if (onControlButton)
            onControlButton(HitTest(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }), false);
        break;
    default:
        break;
    }
    return ReportGrid::WindowProc(message, wParam, lParam);
}

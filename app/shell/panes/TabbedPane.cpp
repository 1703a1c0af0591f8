#include "shell/panes/TabbedPane.h"

#include "views/html/QlbDetailsView.h"

void CTabbedPane::RefreshDetails()
{
    if (CQlbDetailsView* details = CQlbDetailsView::Current())
        details->Refresh();
}

LRESULT CTabbedPane::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        if (View::WindowProc(message, wParam, lParam) == -1)
            return -1;
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        const RECT client = { 0, 0, create->cx, create->cy };
        return m_view.Create(Hwnd(), client, static_cast<UINT>(GetDlgCtrlID(Hwnd())), GetDocument()) ? 0 : -1;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_SIZE:
        if (m_view.IsWindow())
            m_view.Move(RECT { 0, 0, LOWORD(lParam), HIWORD(lParam) });
        return 0;
    default:
        return View::WindowProc(message, wParam, lParam);
    }
}

/*
 * Hosts one report grid that fills the view. The view's own messages size the grid, pass the focus
 * on to it and run the subclass's OnCreate, and LoadIcons picks an icon strip by the scaled size
 * of a 16 px icon.
 */
#include "views/programlist/QlbReportView.h"

#include "kit/app/Dpi.h"
#include "kit/app/ResourceChain.h"
#include "views/FrameOperations.h"

bool CQlbReportView::Create(HWND parent, const RECT& rect, UINT id, kit::Document* document)
{
    return CreateView(
        parent, rect, id, document, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_STATICEDGE);
}

IViewDocument* CQlbReportView::Document() const
{
    return m_context.m_pFrame ? m_context.m_pFrame->GetViewDocument() : nullptr;
}

LRESULT CQlbReportView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        // Returning -1 from WM_CREATE makes the view's creation fail.
        if (OnCreate() == -1)
            return -1;
        break;
    case WM_SIZE:
        if (m_grid.IsWindow())
            m_grid.Move(ClientRect());
        break;
    case WM_SETFOCUS:
        if (m_grid.IsWindow())
            SetFocus(m_grid.Hwnd());
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // the grid covers the view
    default:
        break;
    }
    return View::WindowProc(message, wParam, lParam);
}

void CQlbReportView::LoadIcons(const SIconStrips& strips)
{
    // By the size a 16 px icon has on this screen.
    const int scaled = kit::Dpi::Scale(16);
    UINT id = strips.m_n32;
    int size = 32;
    // For example, a scaled size of 22 is not below 20 but is below 24, so the 20 px strip is
    // used; 32 or more keeps the 32 px strip.
    if (scaled < 20) {
        id = strips.m_n16;
        size = 16;
    } else if (scaled < 24) {
        id = strips.m_n20;
        size = 20;
    } else if (scaled < 32) {
        id = strips.m_n24;
        size = 24;
    }
    m_icons.LoadStrip(kit::ResourceChain::FindModule(RT_BITMAP, id), id, size);
    m_grid.SetImageList(m_icons.Handle());
}

#pragma once
// A splitter pane that holds one view as its only child over its whole client
// area. The view's window is made when the pane's window is created, so the
// frame finds it ready as soon as the splitter has made the pane, and a pane
// whose view cannot be made is never created.
#include "kit/frame/View.h"

#include <utility>

template <class TView> class CHostingPane : public kit::View {
protected:
    template <class... Args>
    explicit CHostingPane(Args&&... args)
        : m_view(std::forward<Args>(args)...)
    {
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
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

    TView m_view;
};

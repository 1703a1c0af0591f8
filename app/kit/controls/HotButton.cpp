#include "kit/controls/HotButton.h"

namespace kit {

bool HotButton::Create(HWND parent, UINT id, const std::wstring& text, const RECT& rect, DWORD extraStyle)
{
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW | extraStyle;
    return CreateControl(L"BUTTON", text.c_str(), style, 0, rect, parent, id);
}

void HotButton::SetChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (IsWindow())
        InvalidateRect(Hwnd(), nullptr, FALSE);
}

LRESULT HotButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!m_hot) {
            TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, Hwnd(), 0 };
            m_hot = TrackMouseEvent(&track) != FALSE;
            InvalidateRect(Hwnd(), nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        m_hot = false;
        InvalidateRect(Hwnd(), nullptr, FALSE);
        break;
    case WM_LBUTTONDBLCLK:
        // An owner-drawn button reports the second press of a double click as
        // BN_DOUBLECLICKED, not as a press: a quick second click, such as the
        // one that reopens a menu just closed with Escape, would do nothing.
        // It is a press, as on a plain push button or a toolbar button.
        return Default(WM_LBUTTONDOWN, wParam, lParam);
    case WM_SETFOCUS:
        m_focusBefore = reinterpret_cast<HWND>(wParam);
        break;
    case WM_ENABLE:
        if (!wParam)
            m_hot = false;
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

bool HotButton::OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_DRAWITEM && onDraw) {
        onDraw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), m_hot);
        result = TRUE;
        return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && onClick) {
        onClick();
        result = 0;
        return true;
    }
    return false;
}

} // namespace kit

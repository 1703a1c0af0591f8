/*
 * Makes a subclassed static control look transparent. The reflected WM_CTLCOLORSTATIC sets a
 * transparent text background and returns a null brush, so nothing is painted behind the glyphs.
 * WM_ERASEBKGND paints a saved bitmap of the parent's pixels under the control. That bitmap is
 * captured from the parent's screen DC on the first erase, and every later erase copies it back.
 */
#include "views/controls/TransparentStatic.h"

LRESULT CTransparentStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        EraseBackground(reinterpret_cast<HDC>(wParam));
        return TRUE;
    case WM_SETTEXT: {
        LRESULT result = Default(message, wParam, lParam);
        // The erase flag makes the saved background repaint under the new text, so the old text's
        // pixels do not remain beneath it.
        InvalidateRect(Hwnd(), nullptr, TRUE);
        return result;
    }
    default:
        return Default(message, wParam, lParam);
    }
}

bool CTransparentStatic::OnReflect(UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_CTLCOLORSTATIC)
        return false;
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    // Returning the null stock brush tells the static not to fill its background before drawing
    // the text.
    result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    return true;
}

void CTransparentStatic::EraseBackground(HDC dc)
{
    RECT client = ClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (!m_background) {
        // The first erase: keep what the parent shows under the control, draw nothing.
        HWND parent = GetParent(Hwnd());
        POINT corner { 0, 0 };
        // Mapping the origin gives the control's top-left corner in the parent's client
        // coordinates, which is where the copy is taken from.
        MapWindowPoints(Hwnd(), parent, &corner, 1);
        HDC parentDc = GetDC(parent);
        HDC memory = CreateCompatibleDC(parentDc);
        // The bitmap has the control's client size at the first erase; later erases copy that same
        // width and height back.
        m_background.Reset(CreateCompatibleBitmap(parentDc, width, height));
        HGDIOBJ old = SelectObject(memory, m_background.Get());
        BitBlt(memory, 0, 0, width, height, parentDc, corner.x, corner.y, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        ReleaseDC(parent, parentDc);
        return;
    }
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, m_background.Get());
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

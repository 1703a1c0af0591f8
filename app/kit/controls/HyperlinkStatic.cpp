/*
 * Draws a static control's text as a link itself. WM_PAINT fills the background with the brush the
 * parent returns for WM_CTLCOLORSTATIC, then draws the text in the link colour with an underlined
 * copy of the control's font. That copy is kept until the control's font changes. Hit testing, the
 * hand cursor and the button-up click are handled here too, and a click hands Url() to onClick.
 */
#include "kit/controls/HyperlinkStatic.h"

namespace kit {

bool HyperlinkStatic::Create(HWND parent, UINT id, const std::wstring& text, const RECT& rect)
{
    return CreateControl(L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_LEFT, 0, rect, parent, id);
}

void HyperlinkStatic::Paint(HDC dc)
{
    RECT client = ClientRect();
    // The parent's colours for statics, as the plain control would use them.
    HBRUSH background = reinterpret_cast<HBRUSH>(SendMessageW(
        GetParent(Hwnd()), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(Hwnd())));
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));
    // When no font is set (WM_GETFONT gives null), the stock GUI font is the base.
    HFONT font = reinterpret_cast<HFONT>(Send(WM_GETFONT));
    if (!font)
        font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    // The font is rebuilt only when the control's font differs from the one the copy came from, or
    // when no copy exists yet; otherwise every paint would create a font.
    if (font != m_fontOf || !m_underlined) {
        LOGFONTW logFont {};
        GetObjectW(font, sizeof(logFont), &logFont);
        logFont.lfUnderline = TRUE;
        m_underlined.Reset(CreateFontIndirectW(&logFont));
        m_fontOf = font;
    }
    HGDIOBJ old = SelectObject(dc, m_underlined.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLinkColour);
    std::wstring text = GetText();
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(Hwnd(), GWL_STYLE));
    // The static's alignment style carries over: SS_CENTER and SS_RIGHT map to DT_CENTER and
    // DT_RIGHT, and anything else draws left-aligned.
    UINT align = (style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : ((style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : 0);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &client, align | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}

LRESULT HyperlinkStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        Paint(dc);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_NCHITTEST:
        return HTCLIENT; // a static without SS_NOTIFY would let clicks through
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
    // The click fires on release and is not passed on to the default procedure.
    case WM_LBUTTONUP:
        if (onClick)
            onClick(Url());
        return 0;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

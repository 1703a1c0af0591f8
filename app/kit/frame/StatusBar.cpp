/*
 * Wraps the common status bar control as one part over the full width. Its text is set and read in
 * part 0, it can take a font and a minimum height, and it reports its height so the parent can lay
 * out around it.
 */
#include "kit/frame/StatusBar.h"

#include <commctrl.h>

#include <vector>

namespace kit {

bool StatusBar::Create(HWND parent, UINT id, DWORD style)
{
    INITCOMMONCONTROLSEX classes = { sizeof(classes), ICC_BAR_CLASSES };
    ::InitCommonControlsEx(&classes);
    if (!CreateControl(STATUSCLASSNAMEW, L"", style, 0, RECT {}, parent, id))
        return false;
    int right = -1;
    // A single part whose right edge is -1 reaches the bar's right edge.
    Send(SB_SETPARTS, 1, reinterpret_cast<LPARAM>(&right));
    return true;
}

void StatusBar::SetText(const std::wstring& text) const
{
    Send(SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring StatusBar::Text() const
{
    const LRESULT info = Send(SB_GETTEXTLENGTHW, 0);
    // The low word of the reply is the text length in characters; one more is added for the
    // terminator.
    std::vector<wchar_t> buffer(static_cast<size_t>(LOWORD(info)) + 1, L'\0');
    Send(SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return std::wstring(buffer.data());
}

void StatusBar::SetFont(HFONT font) const { Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }

void StatusBar::SetMinHeight(int px) const
{
    Send(SB_SETMINHEIGHT, static_cast<WPARAM>(px));
    // The bar takes a new height only when it is sized again.
    Send(WM_SIZE);
}

int StatusBar::Height() const
{
    // Returns 0 when the bar was never created or is hidden, so the layout leaves no gap for it.
    if (!IsWindow() || !(::GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_VISIBLE))
        return 0;
    RECT rect = {};
    ::GetWindowRect(Hwnd(), &rect);
    return rect.bottom - rect.top;
}

} // namespace kit

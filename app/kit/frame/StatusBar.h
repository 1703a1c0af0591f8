#pragma once
// The frame's status bar: a msctls_statusbar32 with one pane over the whole
// width. It places itself at the bottom of its parent when the parent
// forwards WM_SIZE (FrameWnd does); other processes read its text with
// WM_GETTEXT.
#include "kit/frame/KitIds.h"
#include "kit/window/Wnd.h"

#include <commctrl.h>

#include <string>

namespace kit {

class StatusBar : public Wnd {
public:
    bool Create(
        HWND parent, UINT id = kIdStatusBar, DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBARS_SIZEGRIP);

    void SetText(const std::wstring& text) const;
    std::wstring Text() const;
    // The font is not owned; it must live as long as the bar uses it.
    void SetFont(HFONT font) const;
    // SB_SETMINHEIGHT: the height of the drawing area, without borders.
    void SetMinHeight(int px) const;
    // The bar's current height in pixels (0 while the bar itself is hidden).
    int Height() const;
};

} // namespace kit

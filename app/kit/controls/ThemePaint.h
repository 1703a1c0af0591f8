#pragma once
// The paint routines that give the ribbon, the backstage and the pop-up
// window their particular look (the rest is plain flat drawing). They draw into
// any device context, so a test can check their pixels in a memory DC; sizes
// given at 96 DPI are scaled to `dpi`, images are never scaled.
#include "kit/controls/RibbonScheme.h"

#include <windows.h>
#include <commctrl.h>

#include <string>

namespace kit {

// A keyboard tip: RGB(82, 82, 82), white text centred on one line, no border.
void PaintKeyTip(HDC dc, const RECT& rect, const std::wstring& text, HFONT font);

// The ribbon bar's background: the tab row (tabRowHeight pixels from the top)
// in the tab-row colour, the rest in the group-area colour, then at the bottom
// a 2-pixel line and a 1-pixel line (scaled). Without a group area (a
// collapsed ribbon) the bar gets a COLOR_BTNSHADOW frame instead of the lines.
// Contextual tabs are not coloured.
void PaintRibbonBackground(
    HDC dc, const RECT& bar, int tabRowHeight, bool hasGroupArea, const RibbonScheme& scheme, int dpi);

// The backstage panel's background: the status-bar colour.
void PaintBackstageBackground(HDC dc, const RECT& rect, const RibbonScheme& scheme);

// A backstage command: RGB(25, 71, 138) under the mouse, else RGB(62, 109, 181)
// when selected, else the status-bar colour; the caption in white on one
// line, vertically centred, prefix characters hidden, inside margins of 2
// pixels (scaled) and `indent` pixels on the left.
void PaintBackstageButton(HDC dc, const RECT& rect, const std::wstring& caption, HFONT font, bool hot, bool selected,
    int indent, const RibbonScheme& scheme, int dpi);

struct PopupItemImages {
    HICON normal = nullptr;
    HICON hot = nullptr;
    HICON pressed = nullptr;
};

// A pop-up item's image at its own size (not scaled for the DPI) at the
// item's top-left corner moved by `offset`: the pressed image while pressed
// and highlighted, the hot image while pressed or highlighted, else the
// normal one. `buttonBackground` (CLR_NONE for none) fills the item first.
void PaintPopupItemImage(HDC dc, const RECT& item, POINT offset, const PopupItemImages& images, bool pressed,
    bool highlighted, COLORREF buttonBackground = CLR_NONE);

} // namespace kit

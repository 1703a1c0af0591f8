/*
 * Paints the ribbon's parts through two local helpers. Fill paints a rectangle in one colour;
 * DrawTextIn draws text transparently and restores the DC settings it changed. Each routine fills
 * before it draws, so callers need no erase of their own. Sizes given at 96 DPI go through Scale.
 */
#include "kit/controls/ThemePaint.h"

#include <algorithm>

namespace kit {
namespace {

    const COLORREF kKeyTipFill = RGB(82, 82, 82);
    const COLORREF kBackstageHot = RGB(25, 71, 138);
    const COLORREF kBackstageSelected = RGB(62, 109, 181);
    const COLORREF kWhite = RGB(255, 255, 255);

    // MulDiv rounds, so 1 pixel at 144 DPI gives 2 and 2 pixels give 3.
    int Scale(int px, int dpi) { return MulDiv(px, dpi, 96); }

    void Fill(HDC dc, const RECT& rect, COLORREF colour)
    {
        // ExtTextOut with ETO_OPAQUE fills without creating a brush.
        COLORREF old = SetBkColor(dc, colour);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
        // The background colour is restored so the caller's DC state survives.
        SetBkColor(dc, old);
    }

    void DrawTextIn(HDC dc, RECT rect, const std::wstring& text, HFONT font, COLORREF colour, UINT format)
    {
        // A null font keeps the DC's current font, and then nothing needs restoring.
        HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
        int oldMode = SetBkMode(dc, TRANSPARENT);
        COLORREF oldColour = SetTextColor(dc, colour);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
        SetTextColor(dc, oldColour);
        SetBkMode(dc, oldMode);
        if (oldFont)
            SelectObject(dc, oldFont);
    }

} // namespace

void PaintKeyTip(HDC dc, const RECT& rect, const std::wstring& text, HFONT font)
{
    Fill(dc, rect, kKeyTipFill);
    DrawTextIn(dc, rect, text, font, kWhite, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void PaintRibbonBackground(
    HDC dc, const RECT& bar, int tabRowHeight, bool hasGroupArea, const RibbonScheme& scheme, int dpi)
{
    RECT tabRow = bar;
    // Clamped so that a tab row taller than the bar fills it, leaving the group rect empty.
    tabRow.bottom = std::min<LONG>(bar.bottom, bar.top + tabRowHeight);
    Fill(dc, tabRow, scheme.tabRow);
    RECT groups = bar;
    groups.top = tabRow.bottom;
    Fill(dc, groups, scheme.groupArea);
    if (!hasGroupArea) {
        // The frame is drawn over both fills, around the whole bar.
        FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
        return;
    }
    int shadow = Scale(1, dpi);
    int line = Scale(2, dpi);
    // Stacked up from the bottom. At 96 DPI the shadow is the last row and the line is the two
    // rows above it.
    RECT shadowRect { bar.left, bar.bottom - shadow, bar.right, bar.bottom };
    RECT lineRect { bar.left, shadowRect.top - line, bar.right, shadowRect.top };
    Fill(dc, lineRect, scheme.bottomLine);
    Fill(dc, shadowRect, scheme.bottomShadow);
}

void PaintBackstageBackground(HDC dc, const RECT& rect, const RibbonScheme& scheme)
{
    Fill(dc, rect, scheme.statusBar);
}

void PaintBackstageButton(HDC dc, const RECT& rect, const std::wstring& caption, HFONT font, bool hot, bool selected,
    int indent, const RibbonScheme& scheme, int dpi)
{
    // Hot wins over selected.
    Fill(dc, rect, hot ? kBackstageHot : (selected ? kBackstageSelected : scheme.statusBar));
    int margin = Scale(2, dpi);
    // The indent is used as given, unscaled; only the margins are scaled.
    RECT text { rect.left + indent, rect.top + margin, rect.right - margin, rect.bottom - margin };
    DrawTextIn(dc, text, caption, font, kWhite, DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
}

void PaintPopupItemImage(HDC dc, const RECT& item, POINT offset, const PopupItemImages& images, bool pressed,
    bool highlighted, COLORREF buttonBackground)
{
    if (buttonBackground != CLR_NONE)
        Fill(dc, item, buttonBackground);
    HICON icon = images.normal;
    // A pressed, highlighted item without a pressed image falls through to the hot image if there
    // is one, else to normal.
    if (pressed && highlighted && images.pressed)
        icon = images.pressed;
    else if ((pressed || highlighted) && images.hot)
        icon = images.hot;
    // With no icon, only the optional background fill is drawn.
    if (!icon)
        return;
    // Width and height 0 without DI_DEFAULTSIZE: the icon's own size.
    DrawIconEx(dc, item.left + offset.x, item.top + offset.y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

} // namespace kit

// The ribbon's painting: its background, the tab row, groups, buttons and drop-downs.
#include "kit/controls/Ribbon.h"

#include "kit/app/Dpi.h"
#include "kit/controls/RibbonParts.h"
#include "kit/controls/ThemePaint.h"

#include <commctrl.h>

namespace kit {
namespace {

    // Fills a rectangle by drawing an empty, opaque text run: with ETO_OPAQUE, ExtTextOutW paints
    // the rectangle in the DC's background colour, so no brush has to be made or selected. That
    // background colour is left set on the DC afterwards.
    void Fill(HDC dc, const RECT& rect, COLORREF colour)
    {
        SetBkColor(dc, colour);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    }

} // namespace

// The shared theme painter draws the whole window's background; the flag passed is true only while
// the ribbon is not minimised, and the DPI is the screen's.
void Ribbon::Paint(HDC dc)
{
    PaintRibbonBackground(dc, ClientRect(), m_tabRowHeight, !m_minimized, m_scheme, Dpi::ScreenDpi());
}

// Owner-paints the tab control: it fills the row, then draws each tab's caption. The ribbon font
// stays selected for the loop and is put back at the end.
void Ribbon::PaintTabRow(HDC dc, HWND tabs)
{
    RECT client {};
    GetClientRect(tabs, &client);
    Fill(dc, client, m_scheme.tabRow);
    HGDIOBJ old = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    // The selection is -1 when no tab is selected, so then no tab gets the selected face.
    const int selected = TabCtrl_GetCurSel(tabs);
    // A minimised ribbon has no group area for the selected tab to join, unless one is dropped down.
    const bool joined = !m_minimized || m_tabDropDown->IsOpen();
    const int count = TabCtrl_GetItemCount(tabs);
    for (int i = 0; i < count; ++i) {
        RECT rect {};
        // A tab whose rectangle cannot be read is skipped rather than painted at an empty
        // rectangle.
        if (!TabCtrl_GetItemRect(tabs, i, &rect))
            continue;
        // The control's own rectangles leave a margin at the top; the
        // ribbon's tabs stand on the group area.
        rect.bottom = client.bottom;
        // At most 128 characters, the terminator included, are read into this buffer.
        wchar_t text[128] = L"";
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 128;
        TabCtrl_GetItem(tabs, i, &item);
        // The selected tab gets its face only while a group area shows below it.
        const bool face = i == selected && joined;
        if (face)
            Fill(dc, rect, m_scheme.tabSelected);
        SetTextColor(dc, face ? m_scheme.tabSelectedText : m_scheme.tabText);
        DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    }
    SelectObject(dc, old);
}

// Fills the area below the tabs. Groups at other sizes paint their own windows, so only collapsed
// groups need a separator here, on the last pixel column of each one's slot, inset Scale(4) at top
// and bottom. If the shown-tab index is out of range, only the fill is painted.
void Ribbon::PaintGroupArea(HDC dc, const RECT& client)
{
    Fill(dc, client, m_scheme.groupArea);
    if (m_shownTab < 0 || m_shownTab >= TabCount())
        return;
    // Collapsed groups have no window of their own: their separators are drawn here.
    for (const auto& group : m_tabs[static_cast<size_t>(m_shownTab)].groups) {
        if (group->size != RibbonGroupSize::Collapsed)
            continue;
        RECT separator { group->slot.right - 1, client.top + Scale(4), group->slot.right, client.bottom - Scale(4) };
        Fill(dc, separator, m_scheme.groupSeparator);
    }
}

// One group's window: the fill, a one-pixel separator on its right column, and the caption centred
// in the bottom band, captionHeight high. The text box stops one pixel short of the right edge so
// the separator is never drawn over. DT_NOPREFIX shows "&" as it stands, and DT_END_ELLIPSIS
// shortens a caption wider than the group.
void Ribbon::PaintGroup(HDC dc, const Group& group, const RECT& client)
{
    Fill(dc, client, m_scheme.groupArea);
    RECT separator { client.right - 1, client.top + Scale(4), client.right, client.bottom - Scale(4) };
    Fill(dc, separator, m_scheme.groupSeparator);
    RECT text = client;
    text.top = text.bottom - m_metrics.captionHeight;
    text.right -= 1;
    HGDIOBJ old = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_scheme.groupCaption);
    DrawTextW(dc, group.caption.c_str(), static_cast<int>(group.caption.size()), &text,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

void Ribbon::PaintDropDown(HDC dc, const RECT& client)
{
    // The drop-down panel is the group fill with a one-pixel frame in the bottom-shadow colour.
    // The stock DC brush takes the colour, so no brush object has to be freed.
    Fill(dc, client, m_scheme.groupArea);
    SetDCBrushColor(dc, m_scheme.bottomShadow);
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Ribbon::DrawArrow(HDC dc, int cx, int cy, COLORREF colour)
{
    // A small triangle pointing down.
    const int size = Scale(3);
    // When Scale(3) is 3, size/2 is 1, and the points are (cx-3, cy-1), (cx+3, cy-1) and (cx,
    // cy+2): a triangle 6 wide and 3 high around cy.
    POINT arrow[3] = { { cx - size, cy - size / 2 }, { cx + size, cy - size / 2 }, { cx, cy + size / 2 + 1 } };
    SetDCBrushColor(dc, colour);
    SetDCPenColor(dc, colour);
    // The DC brush and pen both carry the colour, so the outline matches the fill; the old objects
    // go back in reverse order.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

// The image is centred across the rect, largeTop below its top. The caption lines follow largeTop
// below the image, each lineHeight high: the spacing RibbonMetrics::For allows for two lines. With
// no image list, only the text is drawn.
void Ribbon::DrawLargeFace(HDC dc, const RECT& rect, UINT imageId, const std::vector<std::wstring>& lines, bool popup,
    bool enabled, COLORREF text)
{
    const RibbonMetrics& m = m_metrics;
    const int imageTop = rect.top + m.largeTop;
    if (m_images)
        m_images->Draw(dc, imageId, true, (rect.left + rect.right - m.largeImage) / 2, imageTop, enabled);
    const int lineTop = imageTop + m.largeImage + m.largeTop;
    for (size_t i = 0; i < lines.size(); ++i) {
        RECT line { rect.left, lineTop + static_cast<int>(i) * m.lineHeight, rect.right,
            lineTop + static_cast<int>(i + 1) * m.lineHeight };
        // Example: in a rect from 0 to 60, with a 40-pixel line and arrowWidth 10, left =
        // (60-40-10)/2 = 5. The text spans 5 to 45 and the arrow is centred at 50, so text and
        // arrow together are centred.
        if (popup && i + 1 == lines.size()) {
            // The last line ends with the drop-down arrow, both in the middle.
            const int width = TextWidth(dc, lines[i]);
            const int left = (rect.left + rect.right - width - m.arrowWidth) / 2;
            RECT caption { left, line.top, left + width, line.bottom };
            DrawTextW(dc, lines[i].c_str(), -1, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
            DrawArrow(dc, left + width + m.arrowWidth / 2, (line.top + line.bottom) / 2, text);
        } else {
            DrawTextW(dc, lines[i].c_str(), -1, &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
        }
    }
}

// Owner-draws a ribbon button. The fill is chosen in order: pressed or checked, then hot, else the
// plain area. A disabled button always gets the plain fill and the disabled text colour. Small and
// ImageOnly put the small image buttonPadding in from the left and a pop-up's arrow at the right;
// any other look draws only the fill.
void Ribbon::DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Control& control)
{
    HDC dc = item.hDC;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    COLORREF fill = m_scheme.groupArea;
    if (enabled && (pressed || control.button.IsChecked()))
        fill = m_scheme.buttonPressed;
    else if (enabled && hot)
        fill = m_scheme.buttonHot;
    Fill(dc, item.rcItem, fill);
    const COLORREF colour = enabled ? m_scheme.groupText : m_scheme.disabledText;
    const RibbonMetrics& m = m_metrics;
    const bool popup = control.kind == RibbonItemKind::Popup;
    const RECT& r = item.rcItem;
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    switch (control.place.look) {
    case RibbonLook::Large:
        DrawLargeFace(dc, r, control.id, control.place.lines, popup, enabled, colour);
        break;
    case RibbonLook::Small:
    case RibbonLook::ImageOnly: {
        if (m_images)
            m_images->Draw(
                dc, control.id, false, r.left + m.buttonPadding, (r.top + r.bottom - m.smallImage) / 2, enabled);
        if (popup)
            DrawArrow(dc, r.right - m.buttonPadding - m.arrowWidth / 2, (r.top + r.bottom) / 2, colour);
        if (control.place.look == RibbonLook::Small) {
            std::wstring caption = control.button.GetText();
            RECT text = r;
            // This is the same sum of padding, image, gap and arrow that LayoutRibbonGroup uses to
            // size a Small control, so the text box is as wide as the caption it measured.
            text.left += m.buttonPadding + m.smallImage + m.imageGap;
            text.right -= m.buttonPadding + (popup ? m.arrowWidth : 0);
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX | DT_END_ELLIPSIS);
        }
        break;
    }
    default:
        break;
    }
    SelectObject(dc, oldFont);
}

// The group's button looks pressed all the while its group is dropped down. It is always drawn
// enabled and with the arrow, using the caption lines laid out for the Collapsed size.
void Ribbon::DrawCollapsed(const DRAWITEMSTRUCT& item, bool hot, const Group& group)
{
    HDC dc = item.hDC;
    const bool pressed = (item.itemState & ODS_SELECTED) != 0 || group.dropped;
    Fill(dc, item.rcItem, pressed ? m_scheme.buttonPressed : (hot ? m_scheme.buttonHot : m_scheme.groupArea));
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, m_scheme.groupText);
    const auto& lines = group.places[static_cast<size_t>(RibbonGroupSize::Collapsed)].collapsedLines;
    DrawLargeFace(dc, item.rcItem, group.imageId, lines, true, true, m_scheme.groupText);
    SelectObject(dc, oldFont);
}

} // namespace kit

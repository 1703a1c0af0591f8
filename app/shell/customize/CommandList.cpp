/*
 * Fills and reads a list box whose rows carry command ids as item data, and paints its owner-drawn
 * rows. Attach must come first: it stores the list and the state that supplies captions and
 * images, and fixes the row height. SetCommands, Select and Selected all work through the item
 * data, not the row order. Draw is called from a page's WM_DRAWITEM handler and returns false for
 * other controls.
 */
#include "shell/customize/CommandList.h"

#include "kit/app/Dpi.h"
#include "shell/customize/CustomizeState.h"

#include <algorithm>

namespace {

// At 96 DPI.
const int kImageSize = 16;
// Added to the row height, above the taller of the text and the image.
const int kRowPadding = 4;
// The space between a row's image and its caption.
const int kTextGap = 6;

} // namespace

void CCommandList::Attach(HWND list, const CCustomizeState& state)
{
    m_list = list;
    m_state = &state;
    // Only an owner-drawn fixed list gets a row height; any other list keeps the list box's own.
    if (!(GetWindowLongPtrW(list, GWL_STYLE) & LBS_OWNERDRAWFIXED))
        return;
    HDC dc = GetDC(list);
    // Selects the list's font so that the metrics match the text the rows show; the old object
    // goes back before the DC is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // At 96 DPI, with a font 13 pixels high: max(13, 16) + 4 = 20 pixels a row.
    const int height = std::max<int>(metrics.tmHeight, kit::Dpi::Scale(kImageSize)) + kit::Dpi::Scale(kRowPadding);
    SendMessageW(list, LB_SETITEMHEIGHT, 0, height);
}

void CCommandList::SetCommands(const std::vector<UINT>& commands)
{
    // Redraw stays off while the rows are rebuilt, and InvalidateRect repaints the list once at
    // the end.
    SendMessageW(m_list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(m_list, LB_RESETCONTENT, 0, 0);
    for (UINT command : commands) {
        const std::wstring caption = m_state->Caption(command);
        // A negative result is LB_ERR or LB_ERRSPACE: that row gets no command id.
        const LRESULT row = SendMessageW(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(caption.c_str()));
        if (row >= 0)
            SendMessageW(m_list, LB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(command));
    }
    SendMessageW(m_list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(m_list, nullptr, TRUE);
}

UINT CCommandList::Selected() const
{
    const LRESULT row = SendMessageW(m_list, LB_GETCURSEL, 0, 0);
    // LB_GETCURSEL gives -1 with nothing selected, and that becomes 0, the "no command" value.
    return row < 0 ? 0 : static_cast<UINT>(SendMessageW(m_list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0));
}

void CCommandList::Select(UINT command)
{
    const int count = Count();
    // A linear search by item data; with a command listed twice, its first row is selected.
    for (int row = 0; row < count; ++row) {
        if (static_cast<UINT>(SendMessageW(m_list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0)) == command) {
            SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
            return;
        }
    }
    // An unlisted command clears the selection.
    SendMessageW(m_list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int CCommandList::SelectedIndex() const { return static_cast<int>(SendMessageW(m_list, LB_GETCURSEL, 0, 0)); }

int CCommandList::Count() const { return static_cast<int>(SendMessageW(m_list, LB_GETCOUNT, 0, 0)); }

bool CCommandList::Draw(const DRAWITEMSTRUCT& item) const
{
    if (item.hwndItem != m_list || m_list == nullptr)
        return false;
    // An itemID of -1 means the list is empty and only the focus is being drawn.
    if (item.itemID == static_cast<UINT>(-1))
        return true; // an empty list: nothing but the focus, which the box draws itself
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    HDC dc = item.hDC;
    SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // ETO_OPAQUE with no text fills the row with the background colour just set.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);

    RECT text = item.rcItem;
    text.left += kit::Dpi::Scale(2);
    const kit::CommandImages* images = m_state->Images();
    if (images != nullptr && !images->IsEmpty()) {
        const int size = images->SmallSize();
        // The image is drawn by command id and centred vertically: for a row from 0 to 20 and a
        // 16-pixel image, y = (0 + 20 - 16) / 2 = 2.
        images->Draw(dc, static_cast<UINT>(item.itemData), false, text.left, (text.top + text.bottom - size) / 2, true);
        // The caption then starts past the image and the gap: at 96 DPI, 2 + 16 + 6 = 24.
        text.left += size + kit::Dpi::Scale(kTextGap);
    }
    const LRESULT length = SendMessageW(m_list, LB_GETTEXTLEN, item.itemID, 0);
    // One extra character for the terminator that LB_GETTEXT writes; the resize below drops it. An
    // empty caption becomes an empty string.
    std::wstring caption(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
    if (length > 0)
        SendMessageW(m_list, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(&caption[0]));
    caption.resize(length > 0 ? static_cast<size_t>(length) : 0);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
        DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &item.rcItem);
    return true;
}

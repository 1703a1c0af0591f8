/*
 * A tab control that keeps a vector of page windows and closable flags, indexed the same as its
 * tab items, which AddTab and RemoveTab keep in step. ShowSelected shows only the selected tab's
 * page, and the close button only while that tab is closable. Layout fits the pages to the display
 * area and puts the close button at the right end of the row. A user's tab change arrives as the
 * reflected TCN_SELCHANGE, which shows the page and raises onSelectionChanged. Create must succeed
 * first, since every other call works on the window.
 */
#include "kit/controls/TabRow.h"

#include <commctrl.h>

#include <algorithm>

namespace kit {

bool TabRow::Create(HWND parent, UINT id, const RECT& rect)
{
    if (!CreateControl(
            WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, rect, parent, id))
        return false;
    // The close button is a child of the tab control, made with an empty rect; Layout gives it its
    // place.
    if (!m_close.Create(Hwnd(), kCloseButtonId, L"\u00D7", RECT {}))
        return false;
    m_close.Show(SW_HIDE);
    m_close.onDraw = [this](const DRAWITEMSTRUCT& item, bool hot) { DrawClose(item, hot); };
    // Closes whichever tab is selected at click time, and only a closable one; the tab is removed
    // only if the handler calls RemoveTab.
    m_close.onClick = [this] {
        int selected = GetSelected();
        if (IsClosable(selected) && onCloseTab)
            onCloseTab(selected);
    };
    return true;
}

int TabRow::AddTab(const std::wstring& caption, HWND page, bool closable)
{
    int index = Count();
    TCITEMW item {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(caption.c_str());
    // On failure m_tabs is left untouched, so the vector and the control's items stay in step.
    if (TabCtrl_InsertItem(Hwnd(), index, &item) < 0)
        return -1;
    m_tabs.push_back(Tab { page, closable });
    // The first tab is selected explicitly so that its page shows.
    if (index == 0)
        TabCtrl_SetCurSel(Hwnd(), 0);
    Layout();
    ShowSelected();
    return index;
}

bool TabRow::RemoveTab(int index)
{
    if (index < 0 || index >= Count())
        return false;
    // Read before deleting, because deleting the item shifts the later indices and the selection.
    bool wasSelected = index == GetSelected();
    TabCtrl_DeleteItem(Hwnd(), index);
    if (m_tabs[static_cast<size_t>(index)].page)
        ShowWindow(m_tabs[static_cast<size_t>(index)].page, SW_HIDE);
    m_tabs.erase(m_tabs.begin() + index);
    if (wasSelected && Count() > 0) {
        // Selects the tab that moved into the removed index, or the new last one: removing index 2
        // of 3 selects index 1.
        int next = std::min(index, Count() - 1);
        TabCtrl_SetCurSel(Hwnd(), next);
        ShowSelected();
        if (onSelectionChanged)
            onSelectionChanged(next);
    } else {
        // With no tabs left the tab control reports -1, so the close button is hidden.
        ShowSelected();
    }
    return true;
}

int TabRow::GetSelected() const { return IsWindow() ? TabCtrl_GetCurSel(Hwnd()) : -1; }

void TabRow::Select(int index)
{
    if (index < 0 || index >= Count())
        return;
    // Setting the selection this way sends no TCN_SELCHANGE, so onSelectionChanged is not raised.
    TabCtrl_SetCurSel(Hwnd(), index);
    ShowSelected();
}

HWND TabRow::Page(int index) const
{
    return index >= 0 && index < Count() ? m_tabs[static_cast<size_t>(index)].page : nullptr;
}

bool TabRow::IsClosable(int index) const
{
    return index >= 0 && index < Count() && m_tabs[static_cast<size_t>(index)].closable;
}

void TabRow::SetFont(HFONT font)
{
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    m_close.Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    Layout();
}

void TabRow::ShowSelected()
{
    int selected = GetSelected();
    for (int i = 0; i < Count(); ++i) {
        if (HWND page = m_tabs[static_cast<size_t>(i)].page)
            ShowWindow(page, i == selected ? SW_SHOW : SW_HIDE);
    }
    // SW_SHOWNA shows the button without activating it.
    m_close.Show(IsClosable(selected) ? SW_SHOWNA : SW_HIDE);
}

void TabRow::Layout()
{
    if (!IsWindow())
        return;
    RECT client = ClientRect();
    RECT display = client;
    // FALSE turns the window rect into the display area below the tab row.
    TabCtrl_AdjustRect(Hwnd(), FALSE, &display);
    for (const Tab& tab : m_tabs) {
        if (tab.page)
            MoveWindow(
                tab.page, display.left, display.top, display.right - display.left, display.bottom - display.top, TRUE);
    }
    RECT first {};
    // The row height comes from the first item. With no tabs it falls back to the menu-bar height,
    // and `first` stays zero, which puts the button's top at 1.
    int rowHeight = Count() > 0 && TabCtrl_GetItemRect(Hwnd(), 0, &first) ? first.bottom - first.top
                                                                          : GetSystemMetrics(SM_CYMENU);
    // A square two pixels smaller than the row: a 24-pixel row gives 22×22, with its right edge 2
    // pixels in from the client's right edge.
    int side = std::max(0, rowHeight - 2);
    m_close.Move(RECT { client.right - side - 2, first.top + 1, client.right - 2, first.top + 1 + side });
}

void TabRow::DrawClose(const DRAWITEMSTRUCT& item, bool hot)
{
    SetBkColor(item.hDC, hot ? RGB(232, 17, 35) : GetSysColor(COLOR_BTNFACE));
    ExtTextOutW(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, hot ? RGB(255, 255, 255) : GetSysColor(COLOR_BTNTEXT));
    RECT rect = item.rcItem;
    // Uses the tab control's font, so the "×" follows SetFont.
    HGDIOBJ old = SelectObject(item.hDC, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
    DrawTextW(item.hDC, L"\u00D7", 1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(item.hDC, old);
}

bool TabRow::OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)wParam;
    if (message != WM_NOTIFY)
        return false;
    const NMHDR& header = *reinterpret_cast<const NMHDR*>(lParam);
    // Only its own selection change is handled; every other notification passes on.
    if (header.hwndFrom != Hwnd() || header.code != TCN_SELCHANGE)
        return false;
    ShowSelected();
    if (onSelectionChanged)
        onSelectionChanged(GetSelected());
    result = 0;
    return true;
}

LRESULT TabRow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE || message == WM_SETFONT) {
        // Default runs first so that Layout measures the new size and font.
        LRESULT result = Default(message, wParam, lParam);
        Layout();
        return result;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

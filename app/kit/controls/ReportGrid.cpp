/*
 * A virtual report list view whose rows and cells come from m_model, the records, columns, sort
 * and filter. m_shown lists the model's visible column indexes, and list column i shows
 * m_shown[i]. The list asks for text and first-column icons through LVN_GETDISPINFOW. Custom draw
 * sets per-cell font and colour and paints check boxes, later-column icons and caller-drawn
 * controls after each row. Header drags and resizes are read back into the model by
 * SyncColumnState before any change rebuilds every list column from the model. Populate reruns the
 * model and restores selection and focus by record, and events reach the caller through the on*
 * callbacks.
 */
#include "kit/controls/ReportGrid.h"

#include "kit/app/Dpi.h"

#include <windowsx.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace kit {
namespace {

    // Posted to the list after the user dragged or resized a column: the
    // list takes the new order only after the header's notification returns.
    const UINT kWmSyncColumns = WM_APP + 0x51;
    // Posted when a header item changed its size: the header tips follow.
    const UINT kWmHeaderTips = WM_APP + 0x52;

    // Space around a cell's text in the width a column is sized to.
    const int kTextPadding = 12;
    // Between a cell's start and its icon.
    const int kIconMargin = 2;
    // Texts whose widths a column's sizing measures: those estimated widest.
    const size_t kMeasuredTexts = 16;

    // The advance widths of characters in the font selected into a device
    // context, asked of it once per character. Their sum is a text's width
    // but for kerning and shaping, which the few measured texts get right.
    class CharAdvances {
    public:
        // The DC must keep the same font selected for the cache's lifetime, which is why
        // ContentWidth makes one per font.
        explicit CharAdvances(HDC dc)
            : m_dc(dc)
        {
        }
        // Repeated characters are asked for once, e.g. "aaa" costs one GetCharWidth32W call; a
        // character whose query fails counts as 0 wide.
        int Of(const std::wstring& text)
        {
            int width = 0;
            for (wchar_t c : text) {
                auto known = m_widths.find(c);
                if (known == m_widths.end()) {
                    INT advance = 0;
                    if (!GetCharWidth32W(m_dc, c, c, &advance))
                        advance = 0;
                    known = m_widths.emplace(c, advance).first;
                }
                width += known->second;
            }
            return width;
        }

    private:
        HDC m_dc;
        std::unordered_map<wchar_t, int> m_widths;
    };

} // namespace

ReportGrid::~ReportGrid()
{
    // Owned by the list, it goes with the list's window; one still here goes now.
    if (m_headerTips && ::IsWindow(m_headerTips))
        DestroyWindow(m_headerTips);
    if (m_checkDc) {
        // The DC gets its original bitmap back before deletion, so the check strip is no longer
        // selected into it.
        SelectObject(m_checkDc, m_checkDefaultBitmap);
        DeleteDC(m_checkDc);
    }
}

// LVS_OWNERDATA keeps only a row count in the list; every cell's content is asked for through
// notifications. Columns are built before Populate sets the row count.
bool ReportGrid::Create(HWND parent, UINT id, const RECT& rect, bool multiSelect)
{
    // The caller owns the image list (SetImageList): the list must not destroy it with itself.
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS
        | LVS_SHAREIMAGELISTS | (multiSelect ? 0 : LVS_SINGLESEL);
    if (!CreateControl(WC_LISTVIEWW, L"", style, 0, rect, parent, id))
        return false;
    // No sub-item images: the list would keep an icon's room at the start of
    // every cell, which a selected row shows as a gap; the grid draws the
    // icons of cells after the first column itself.
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER;
    ListView_SetExtendedListViewStyle(Hwnd(), extended);
    // A null font picks the regular font and derives the bold one.
    SetFont(nullptr);
    RebuildColumns();
    Populate();
    return true;
}

// Null before the list window exists.
HWND ReportGrid::Header() const { return IsWindow() ? ListView_GetHeader(Hwnd()) : nullptr; }

void ReportGrid::SetFont(HFONT font)
{
    m_font = font ? font : Dpi::RegularFont();
    // The bold font is derived again for every font, since bold cells draw with it.
    m_boldFont = Dpi::CreateBoldFont(m_font);
    if (IsWindow()) {
        Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
        UpdateHeaderTips(); // the header's height follows the font
    }
}

void ReportGrid::SetImageList(HIMAGELIST images)
{
    m_images = images;
    if (!IsWindow())
        return;
    ListView_SetImageList(Hwnd(), images, LVSIL_SMALL);
    // The header takes the same image list for its column icons.
    Header_SetImageList(Header(), images);
}

// Reads the user's header widths and drag order into the model. List column i is m_shown[i], so,
// for m_shown {0, 2, 3} and a display order {2, 0, 1}, the model's visible order becomes {3, 0,
// 2}. Nothing is read while the header's item count differs from m_shown.
void ReportGrid::SyncColumnState()
{
    if (!IsWindow() || m_shown.empty())
        return;
    int count = static_cast<int>(m_shown.size());
    if (Header_GetItemCount(Header()) != count)
        return;
    ReportColumns& columns = m_model.Columns();
    for (int i = 0; i < count; ++i)
        columns.SetWidth(m_shown[static_cast<size_t>(i)], ListView_GetColumnWidth(Hwnd(), i));
    std::vector<int> order(m_shown.size());
    if (!ListView_GetColumnOrderArray(Hwnd(), count, order.data()))
        return;
    std::vector<int> visibleOrder;
    for (int listColumn : order) {
        if (listColumn >= 0 && listColumn < count)
            visibleOrder.push_back(m_shown[static_cast<size_t>(listColumn)]);
    }
    columns.SetVisibleOrder(visibleOrder);
}

// Deletes every list column and inserts one per visible model column in shown order, so the list's
// own order resets to the model's. SyncColumnState must run first, or the user's unsynced drags
// and widths are lost.
void ReportGrid::RebuildColumns()
{
    if (!IsWindow())
        return;
    Send(WM_SETREDRAW, FALSE);
    while (Header_GetItemCount(Header()) > 0)
        ListView_DeleteColumn(Hwnd(), 0);
    const ReportColumns& columns = m_model.Columns();
    m_shown = columns.VisibleOrder();
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const ReportColumn& column = columns.At(m_shown[i]);
        LVCOLUMNW item {};
        item.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        item.fmt = column.format;
        item.cx = column.width;
        item.pszText = const_cast<wchar_t*>(column.caption.c_str());
        // The sub-item index equals the list column index, which is what OnGetDispInfo and CellAt
        // map through m_shown.
        item.iSubItem = static_cast<int>(i);
        if (column.headerIcon >= 0) {
            item.mask |= LVCF_IMAGE;
            item.fmt |= LVCFMT_IMAGE;
            item.iImage = column.headerIcon;
        }
        ListView_InsertColumn(Hwnd(), static_cast<int>(i), &item);
    }
    // Arrows go on the header items just created.
    UpdateSortArrows();
    Send(WM_SETREDRAW, TRUE);
    // The header's changes were not drawn while redrawing was off.
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    UpdateHeaderTips();
}

void ReportGrid::RedrawHeader() const
{
    HWND header = Header();
    if (header != nullptr && ::IsWindowVisible(header))
        RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Makes the header tooltip only once a shown column has a tooltip. It then drops every tool and
// adds one per shown column with text, keyed by list column and covering that header item's
// current rectangle.
void ReportGrid::UpdateHeaderTips()
{
    HWND header = Header();
    if (!header)
        return;
    const ReportColumns& columns = m_model.Columns();
    if (!m_headerTips) {
        bool any = false;
        for (int index : m_shown)
            any = any || !columns.At(index).tooltip.empty();
        if (!any)
            return;
        m_headerTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, nullptr, nullptr);
        if (!m_headerTips)
            return;
    }
    // The items' places change with every width, order or font: all tools anew.
    TTTOOLINFOW old {};
    old.cbSize = sizeof(old);
    // Deleting shifts the remaining tools down, so index 0 is asked for until none are left.
    while (SendMessageW(m_headerTips, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&old))) {
        old.lpszText = nullptr;
        SendMessageW(m_headerTips, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&old));
    }
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const std::wstring& text = columns.At(m_shown[i]).tooltip;
        if (text.empty())
            continue;
        TTTOOLINFOW tool {};
        tool.cbSize = sizeof(tool);
        // The tooltip watches the header's mouse messages itself: the header
        // belongs to the list, and the list may live in any message loop.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = header;
        tool.uId = i;
        Header_GetItemRect(header, static_cast<int>(i), &tool.rect);
        tool.lpszText = const_cast<wchar_t*>(text.c_str());
        SendMessageW(m_headerTips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void ReportGrid::UpdateSortArrows()
{
    HWND header = Header();
    for (size_t i = 0; i < m_shown.size(); ++i) {
        HDITEMW item {};
        item.mask = HDI_FORMAT;
        if (!Header_GetItem(header, static_cast<int>(i), &item))
            continue;
        // Clears both arrows, then sets one for the sort column only, e.g. ascending gives
        // HDF_SORTUP.
        int format = item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN);
        if (m_shown[i] == m_model.SortColumn())
            format |= m_model.SortAscending() ? HDF_SORTUP : HDF_SORTDOWN;
        if (format == item.fmt)
            continue; // setting an item makes the list lay out its columns again
        item.fmt = format;
        Header_SetItem(header, static_cast<int>(i), &item);
    }
}

// Selection and focus are collected as record pointers before the model rebuilds its rows, then
// set again on those records' new rows. Records no longer in the rows lose them. m_populating
// keeps LVN_ITEMCHANGED quiet meanwhile, and one RaiseFocusChanged reports the outcome.
void ReportGrid::Populate()
{
    std::vector<const ReportRecord*> selected;
    const ReportRecord* focused = nullptr;
    bool anyState = false; // some row, of a record or of a removed one, is selected or focused
    if (IsWindow()) {
        for (int row = ListView_GetNextItem(Hwnd(), -1, LVNI_SELECTED); row >= 0;
             row = ListView_GetNextItem(Hwnd(), row, LVNI_SELECTED)) {
            anyState = true;
            if (const ReportRecord* record = m_model.RowRecord(static_cast<size_t>(row)))
                selected.push_back(record);
        }
        int row = ListView_GetNextItem(Hwnd(), -1, LVNI_FOCUSED);
        anyState = anyState || row >= 0;
        focused = row >= 0 ? m_model.RowRecord(static_cast<size_t>(row)) : nullptr;
    }
    m_model.Populate();
    if (!IsWindow())
        return;
    m_populating = true;
    // Both calls cost the list a walk over its rows: skip them when nothing changes.
    if (ListView_GetItemCount(Hwnd()) != static_cast<int>(m_model.RowCount()))
        ListView_SetItemCountEx(Hwnd(), static_cast<int>(m_model.RowCount()), LVSICF_NOSCROLL);
    if (anyState)
        ListView_SetItemState(Hwnd(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (const ReportRecord* record : selected) {
        int row = m_model.RowOf(record);
        if (row >= 0)
            ListView_SetItemState(Hwnd(), row, LVIS_SELECTED, LVIS_SELECTED);
    }
    int focusedRow = m_model.RowOf(focused);
    if (focusedRow >= 0) {
        ListView_SetItemState(Hwnd(), focusedRow, LVIS_FOCUSED, LVIS_FOCUSED);
        // The selection mark anchors the next Shift-click range at the focused row.
        ListView_SetSelectionMark(Hwnd(), focusedRow);
    }
    m_populating = false;
    UpdateSortArrows();
    InvalidateRect(Hwnd(), nullptr, FALSE);
    RaiseFocusChanged();
}

void ReportGrid::SetSort(int column, bool ascending)
{
    m_model.SetSort(column, ascending);
    // A new sort or filter reorders or removes rows, so the list is repopulated.
    Populate();
}

void ReportGrid::SetFilter(const std::wstring& text)
{
    m_model.SetFilter(text);
    Populate();
}

void ReportGrid::SetColumnVisible(int column, bool visible)
{
    // Syncs first so the rebuild that follows keeps the user's widths and order.
    SyncColumnState();
    if (!m_model.Columns().SetVisible(column, visible))
        return;
    RebuildColumns();
    if (!m_model.Filter().empty())
        Populate(); // the filter looks at visible columns only
}

void ReportGrid::MoveColumn(int column, int position)
{
    SyncColumnState();
    if (m_model.Columns().Move(column, position))
        RebuildColumns();
}

void ReportGrid::AutoSizeColumn(int column, int maxWidth) { AutoSizeColumns({ column }, maxWidth); }

// Measures all columns with one DC, then sets widths with redraw off. maxWidth 0 or less means no
// limit, and SetWidth still clamps to the minimum. Columns not shown only get their model width.
void ReportGrid::AutoSizeColumns(const std::vector<int>& columns, int maxWidth)
{
    ReportColumns& model = m_model.Columns();
    if (!IsWindow())
        return;
    SyncColumnState();
    std::vector<std::pair<int, int>> widths; // column, width
    HDC dc = GetDC(Hwnd());
    HGDIOBJ old = SelectObject(dc, m_font);
    for (int column : columns) {
        if (model.IsValid(column))
            widths.emplace_back(column, ContentWidth(dc, model.At(column)));
    }
    SelectObject(dc, old);
    ReleaseDC(Hwnd(), dc);
    // The list lays out and repaints once, not once per column.
    Send(WM_SETREDRAW, FALSE);
    for (const auto& fitted : widths) {
        model.SetWidth(fitted.first, maxWidth > 0 ? std::min(fitted.second, maxWidth) : fitted.second);
        const int listColumn = ListColumnOf(fitted.first);
        if (listColumn >= 0)
            ListView_SetColumnWidth(Hwnd(), listColumn, model.At(fitted.first).width);
    }
    Send(WM_SETREDRAW, TRUE);
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The result is the widest of: the caption plus padding and sort-arrow room, each cell's padding
// and icon, each drawn control's width plus 4, and the exactly measured widest texts. Two passes,
// normal then bold, each use a fresh advance cache for their font.
int ReportGrid::ContentWidth(HDC dc, const ReportColumn& definition) const
{
    auto textWidth = [dc](const std::wstring& text) {
        SIZE size {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    int iconWidth = 0;
    int iconHeight = 0;
    if (m_images)
        ImageList_GetIconSize(m_images, &iconWidth, &iconHeight);
    SelectObject(dc, m_font);
    // The header's sort arrow needs room too.
    int width = textWidth(definition.caption) + 2 * kTextPadding + Dpi::Scale(12);

    // A measure of each cell's text would cost thousands of rows a good part
    // of a second: each text is estimated from its characters' advances
    // (asked once per character and font), and only the widest estimates are
    // measured.
    struct SText {
        int estimate;
        const ReportCell* cell;
    };
    std::vector<SText> texts;
    texts.reserve(m_model.RecordCount());
    for (const bool bold : { false, true }) {
        SelectObject(dc, bold ? m_boldFont.Get() : m_font);
        CharAdvances advances(dc);
        for (size_t index = 0; index < m_model.RecordCount(); ++index) {
            const ReportCell* cell = m_model.RecordAt(index).Cell(definition.itemIndex);
            if (!cell || cell->bold != bold)
                continue;
            // Counted even for empty text, so icon-only cells still get room for the icon.
            const int room = kTextPadding + (cell->icon >= 0 ? iconWidth + kIconMargin : 0);
            width = std::max<int>(width, std::max<int>(room, cell->control.size.cx + 4));
            if (!cell->text.empty())
                texts.push_back(SText { room + advances.Of(cell->text), cell });
        }
    }
    const size_t measured = std::min(texts.size(), kMeasuredTexts);
    // Descending by estimate, so the first `measured` entries are the widest estimates; with 5000
    // cells only 16 are measured exactly.
    std::partial_sort(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(measured), texts.end(),
        [](const SText& a, const SText& b) { return a.estimate > b.estimate; });
    for (size_t i = 0; i < measured; ++i) {
        const ReportCell& cell = *texts[i].cell;
        SelectObject(dc, cell.bold ? m_boldFont.Get() : m_font);
        const int room = kTextPadding + (cell.icon >= 0 ? iconWidth + kIconMargin : 0);
        width = std::max(width, room + textWidth(cell.text));
    }
    return width;
}

// A model column's list column, -1 while it is hidden.
int ReportGrid::ListColumnOf(int column) const
{
    auto it = std::find(m_shown.begin(), m_shown.end(), column);
    return it == m_shown.end() ? -1 : static_cast<int>(it - m_shown.begin());
}

const ReportCell* ReportGrid::CellAt(const ReportRecord* record, int listColumn) const
{
    if (!record || listColumn < 0 || static_cast<size_t>(listColumn) >= m_shown.size())
        return nullptr;
    // List column to model column to item index to the record's cell.
    return record->Cell(m_model.Columns().At(m_shown[static_cast<size_t>(listColumn)]).itemIndex);
}

ReportRecord* ReportGrid::FocusedRecord() const
{
    if (!IsWindow())
        return nullptr;
    int row = ListView_GetNextItem(Hwnd(), -1, LVNI_FOCUSED);
    return row >= 0 ? m_model.RowRecord(static_cast<size_t>(row)) : nullptr;
}

std::vector<ReportRecord*> ReportGrid::SelectedRecords() const
{
    std::vector<ReportRecord*> records;
    if (!IsWindow())
        return records;
    for (int row = ListView_GetNextItem(Hwnd(), -1, LVNI_SELECTED); row >= 0;
         row = ListView_GetNextItem(Hwnd(), row, LVNI_SELECTED)) {
        if (ReportRecord* record = m_model.RowRecord(static_cast<size_t>(row)))
            records.push_back(record);
    }
    return records;
}

// Clears every row's selection, then selects and focuses the record's row. False when the record
// has no row, e.g. when it is filtered out.
bool ReportGrid::SelectRecord(const ReportRecord* record, bool ensureVisible)
{
    int row = m_model.RowOf(record);
    if (row < 0 || !IsWindow())
        return false;
    ListView_SetItemState(Hwnd(), -1, 0, LVIS_SELECTED);
    ListView_SetItemState(Hwnd(), row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_SetSelectionMark(Hwnd(), row);
    if (ensureVisible)
        ListView_EnsureVisible(Hwnd(), row, FALSE);
    RaiseFocusChanged();
    return true;
}

void ReportGrid::RedrawRecord(const ReportRecord* record)
{
    int row = m_model.RowOf(record);
    if (row >= 0 && IsWindow())
        ListView_RedrawItems(Hwnd(), row, row);
}

void ReportGrid::RaiseFocusChanged()
{
    ReportRecord* focused = FocusedRecord();
    // Compared by record pointer, so callers hear only of real changes.
    if (focused == m_lastFocused)
        return;
    m_lastFocused = focused;
    if (onFocusChanged)
        onFocusChanged(focused);
}

// `column` is a model column index; hidden columns give false.
bool ReportGrid::CellRect(int row, int column, RECT& rect) const
{
    int listColumn = ListColumnOf(column);
    if (listColumn < 0 || row < 0 || !IsWindow())
        return false;
    RECT bounds {};
    return ListView_GetItemRect(Hwnd(), row, &bounds, LVIR_BOUNDS) && CellIn(bounds, listColumn, rect);
}

bool ReportGrid::CellIn(const RECT& rowBounds, int listColumn, RECT& rect) const
{
    RECT header {};
    if (!Header_GetItemRect(Header(), listColumn, &header))
        return false;
    // The row starts at the list's horizontal origin; the header item gives
    // the column's place, in the order the user arranged.
    rect = RECT { rowBounds.left + header.left, rowBounds.top, rowBounds.left + header.right, rowBounds.bottom };
    return true;
}

// A size of 0 or less fills that dimension. Otherwise the control is capped to the cell and
// centred, e.g. 40 by 30 in a 100 by 20 cell gives 30..70 by 0..20.
RECT ReportGrid::ControlRect(const RECT& cell, SIZE size)
{
    int cellWidth = cell.right - cell.left;
    int cellHeight = cell.bottom - cell.top;
    int width = size.cx > 0 ? std::min<int>(size.cx, cellWidth) : cellWidth;
    int height = size.cy > 0 ? std::min<int>(size.cy, cellHeight) : cellHeight;
    int left = cell.left + (cellWidth - width) / 2;
    int top = cell.top + (cellHeight - height) / 2;
    return RECT { left, top, left + width, top + height };
}

RECT ReportGrid::CheckRect(const RECT& cell) const
{
    // 13 scaled pixels, shrunk to the row height when rows are lower.
    int side = std::min<int>(Dpi::Scale(13), cell.bottom - cell.top);
    return ControlRect(cell, SIZE { side, side });
}

// Fills the hit step by step and returns as soon as a step fails, so a caller sees a row without a
// column, or a cell without check or control flags. Its column is a model column index.
ReportHit ReportGrid::HitTest(POINT client) const
{
    ReportHit hit;
    hit.point = client;
    if (!IsWindow())
        return hit;
    LVHITTESTINFO info {};
    info.pt = client;
    if (ListView_SubItemHitTest(Hwnd(), &info) < 0 || info.iItem < 0)
        return hit;
    hit.row = info.iItem;
    hit.record = m_model.RowRecord(static_cast<size_t>(info.iItem));
    if (info.iSubItem < 0 || static_cast<size_t>(info.iSubItem) >= m_shown.size())
        return hit;
    hit.column = m_shown[static_cast<size_t>(info.iSubItem)];
    if (!CellRect(hit.row, hit.column, hit.cell))
        return hit;
    const ReportCell* cell = CellAt(hit.record, info.iSubItem);
    if (!cell)
        return hit;
    if (cell->check != CheckState::None) {
        RECT check = CheckRect(hit.cell);
        hit.onCheck = PtInRect(&check, client) != FALSE;
    }
    if (cell->control.kind != 0) {
        hit.control = ControlRect(hit.cell, cell->control.size);
        hit.onControl = PtInRect(&hit.control, client) != FALSE;
    }
    return hit;
}

void ReportGrid::InvalidateCell(const ReportRecord* record, int column)
{
    RECT rect {};
    if (record && CellRect(m_model.RowOf(record), column, rect))
        InvalidateRect(Hwnd(), &rect, FALSE);
}

// Notifications the list sends its parent, reflected back to the grid; true with `result` set
// means handled.
bool ReportGrid::OnReflect(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)wParam;
    if (message != WM_NOTIFY)
        return false;
    NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
    result = 0;
    switch (header.code) {
    case LVN_GETDISPINFOW:
        OnGetDispInfo(reinterpret_cast<NMLVDISPINFOW&>(header));
        return true;
    case NM_CUSTOMDRAW:
        result = OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW&>(header));
        return true;
    case LVN_ITEMCHANGED: {
        const NMLISTVIEW& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Changes made by Populate or without a state change are not reported.
        if (m_populating || !(change.uChanged & LVIF_STATE))
            return true;
        if ((change.uNewState ^ change.uOldState) & LVIS_FOCUSED)
            RaiseFocusChanged();
        if (((change.uNewState ^ change.uOldState) & LVIS_SELECTED) && onSelectionChanged)
            onSelectionChanged();
        return true;
    }
    // An owner-data list reports a range of rows changing state at once with this single
    // notification.
    case LVN_ODSTATECHANGED:
        if (!m_populating && onSelectionChanged)
            onSelectionChanged();
        return true;
    case LVN_COLUMNCLICK: {
        const NMLISTVIEW& click = reinterpret_cast<const NMLISTVIEW&>(header);
        if (click.iSubItem < 0 || static_cast<size_t>(click.iSubItem) >= m_shown.size())
            return true;
        int column = m_shown[static_cast<size_t>(click.iSubItem)];
        if (!m_model.Columns().At(column).sortable)
            return true;
        // Clicking the sort column flips the direction, and any other sortable column starts
        // ascending.
        bool ascending = column == m_model.SortColumn() ? !m_model.SortAscending() : true;
        SetSort(column, ascending);
        if (onSortChanged)
            onSortChanged(column, ascending);
        return true;
    }
    case NM_CLICK: {
        ReportHit hit = HitTest(reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction);
        ReportCell* cell
            = hit.record && hit.column >= 0 ? hit.record->Cell(m_model.Columns().At(hit.column).itemIndex) : nullptr;
        // The check toggles only when the click lands on the box and the cell allows editing. Then
        // the control handler, then the general click handler run.
        if (hit.onCheck && cell && cell->checkEditable) {
            cell->check = cell->IsChecked() ? CheckState::Unchecked : CheckState::Checked;
            InvalidateCell(hit.record, hit.column);
            if (onCheckChanged)
                onCheckChanged(*hit.record, hit.column);
        }
        if (hit.onControl && onControlClick)
            onControlClick(hit);
        if (onClick)
            onClick(hit);
        return true;
    }
    case NM_DBLCLK:
        if (onDoubleClick)
            onDoubleClick(HitTest(reinterpret_cast<const NMITEMACTIVATE&>(header).ptAction));
        return true;
    default:
        return false;
    }
}

void ReportGrid::OnGetDispInfo(NMLVDISPINFOW& info)
{
    LVITEMW& item = info.item;
    const ReportRecord* record = item.iItem >= 0 ? m_model.RowRecord(static_cast<size_t>(item.iItem)) : nullptr;
    const ReportCell* cell = CellAt(record, item.iSubItem);
    if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
        // Check cells show no text, and a text longer than the list's buffer is cut to cchTextMax.
        if (cell && cell->check == CheckState::None)
            lstrcpynW(item.pszText, cell->text.c_str(), item.cchTextMax);
        else
            item.pszText[0] = L'\0';
    }
    if (item.mask & LVIF_IMAGE)
        item.iImage = item.iSubItem == 0 && cell && cell->icon >= 0 ? cell->icon : I_IMAGENONE;
}

LRESULT ReportGrid::OnCustomDraw(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Rows are as high as each other: one measured row places the others
        // (asking the list for each row's rectangle costs more than drawing it).
        m_paintTop = ListView_GetTopIndex(Hwnd());
        if (m_paintTop < 0 || !ListView_GetItemRect(Hwnd(), m_paintTop, &m_paintTopRect, LVIR_BOUNDS))
            m_paintTop = -1;
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        // Per-cell drawing costs a notification per cell (and a slower paint
        // of each one): ask for it only for rows that have styled cells, and
        // for the after-paint only where something is drawn over a cell.
        const ReportRecord* record = m_model.RowRecord(draw.nmcd.dwItemSpec);
        LRESULT wanted = CDRF_DODEFAULT;
        for (size_t i = 0; record && i < m_shown.size(); ++i) {
            const ReportCell* cell = CellAt(record, static_cast<int>(i));
            if (!cell)
                continue;
            if (cell->bold || cell->color != CLR_DEFAULT)
                wanted |= CDRF_NOTIFYSUBITEMDRAW;
            if (cell->check != CheckState::None || cell->control.kind != 0 || (i > 0 && cell->icon >= 0))
                wanted |= CDRF_NOTIFYPOSTPAINT;
        }
        return wanted;
    }
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        const ReportRecord* record = m_model.RowRecord(draw.nmcd.dwItemSpec);
        const ReportCell* cell = CellAt(record, draw.iSubItem);
        // Every sub-item sets its colour and font: the list keeps the last ones.
        draw.clrText = cell && cell->color != CLR_DEFAULT ? cell->color : GetSysColor(COLOR_WINDOWTEXT);
        SelectObject(draw.nmcd.hdc, cell && cell->bold ? m_boldFont.Get() : m_font);
        return CDRF_NEWFONT;
    }
    case CDDS_ITEMPOSTPAINT: {
        int row = static_cast<int>(draw.nmcd.dwItemSpec);
        bool selected = (draw.nmcd.uItemState & CDIS_SELECTED) != 0;
        COLORREF background
            = !selected ? GetSysColor(COLOR_WINDOW) : GetSysColor(m_hasFocus ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        PaintOverlays(draw.nmcd.hdc, row, background);
        return CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void ReportGrid::DrawCheck(HDC dc, const RECT& box, bool checked)
{
    // A flat box with a tick, drawn with plain GDI (the themed and the
    // classic check boxes look alike on every system and cost little).
    SetDCBrushColor(dc, GetSysColor(COLOR_WINDOW));
    SetDCPenColor(dc, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (checked) {
        int side = box.right - box.left;
        // A 13-pixel box gets a 1-pixel tick through (3,6), (5,8), (10,3) from its top-left.
        HPEN tick = CreatePen(PS_SOLID, std::max(1, side / 7), GetSysColor(COLOR_WINDOWTEXT));
        SelectObject(dc, tick);
        POINT points[3] = { { box.left + side / 4, box.top + side / 2 },
            { box.left + side * 2 / 5, box.bottom - side / 4 - 1 }, { box.right - side / 5 - 1, box.top + side / 4 } };
        Polyline(dc, points, 3);
        // The tick pen is deselected before it is deleted.
        SelectObject(dc, oldPen);
        DeleteObject(tick);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void ReportGrid::BlitCheck(HDC dc, const RECT& box, bool checked)
{
    // Drawn once per size into a strip (unchecked, checked), then copied:
    // drawing the lines for every cell costs the paint of the row again.
    int side = box.right - box.left;
    if (side <= 0)
        return;
    if (!m_checkDc) {
        m_checkDc = CreateCompatibleDC(dc);
        if (!m_checkDc)
            return;
    }
    if (side != m_checkSide || !m_checkStrip) {
        // The DC's original bitmap goes back in before the strip is replaced, and is stored once
        // from the first swap.
        SelectObject(m_checkDc, m_checkDefaultBitmap);
        m_checkStrip.Reset(CreateCompatibleBitmap(dc, side * 2, side));
        m_checkSide = side;
        HGDIOBJ old = SelectObject(m_checkDc, m_checkStrip.Get());
        if (!m_checkDefaultBitmap)
            m_checkDefaultBitmap = old;
        DrawCheck(m_checkDc, RECT { 0, 0, side, side }, false);
        DrawCheck(m_checkDc, RECT { side, 0, side * 2, side }, true);
    }
    BitBlt(dc, box.left, box.top, side, side, m_checkDc, checked ? side : 0, 0, SRCCOPY);
}

// Row bounds are derived from the top row measured at prepaint; without it nothing is drawn. Per
// cell it draws a later-column icon, then the check, then the caller's control, clipped to the
// cell. The control's mouse point is relative to the control, and it is hot only for the hovered
// control's cell.
void ReportGrid::PaintOverlays(HDC dc, int row, COLORREF background)
{
    const ReportRecord* record = m_model.RowRecord(static_cast<size_t>(row));
    if (!record || m_paintTop < 0)
        return;
    RECT bounds = m_paintTopRect;
    OffsetRect(&bounds, 0, (row - m_paintTop) * (m_paintTopRect.bottom - m_paintTopRect.top));
    for (size_t i = 0; i < m_shown.size(); ++i) {
        const ReportCell* cell = CellAt(record, static_cast<int>(i));
        const bool icon = i > 0 && cell && cell->icon >= 0 && m_images;
        if (!cell || (cell->check == CheckState::None && cell->control.kind == 0 && !icon))
            continue;
        int column = m_shown[i];
        RECT rect {};
        if (!CellIn(bounds, static_cast<int>(i), rect))
            continue;
        if (icon)
            DrawCellIcon(dc, rect, column, cell->icon);
        if (cell->check != CheckState::None)
            BlitCheck(dc, CheckRect(rect), cell->IsChecked());
        if (cell->control.kind != 0 && drawControl) {
            RECT control = ControlRect(rect, cell->control.size);
            bool hot = record == m_hotRecord && column == m_hotColumn;
            POINT mouse { m_hotPoint.x - control.left, m_hotPoint.y - control.top };
            int saved = SaveDC(dc);
            IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
            drawControl(ReportControlPaint { dc, control, *record, column, *cell, hot, mouse, background });
            RestoreDC(dc, saved);
        }
    }
}

void ReportGrid::DrawCellIcon(HDC dc, const RECT& cell, int column, int icon) const
{
    int width = 0;
    int height = 0;
    ImageList_GetIconSize(m_images, &width, &height);
    // Where the list would put it: at the start, or in the middle of a centred column.
    const bool centred = (m_model.Columns().At(column).format & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER;
    const int left = centred ? (cell.left + cell.right - width) / 2 : cell.left + kIconMargin;
    const int top = (cell.top + cell.bottom - height) / 2;
    ImageList_Draw(m_images, icon, dc, left, top, ILD_TRANSPARENT);
}

// A cell is hot only while the mouse is over its control. Leaving it repaints the old cell, and
// tracking is asked for once so WM_MOUSELEAVE clears it.
void ReportGrid::OnMouseMove(POINT point)
{
    ReportHit hit = HitTest(point);
    const ReportRecord* record = hit.onControl ? hit.record : nullptr;
    int column = hit.onControl ? hit.column : -1;
    if (record != m_hotRecord || column != m_hotColumn)
        InvalidateCell(m_hotRecord, m_hotColumn);
    m_hotRecord = record;
    m_hotColumn = column;
    m_hotPoint = point;
    if (record) {
        InvalidateCell(record, column); // a rating follows the mouse within the control
        if (!m_trackingMouse) {
            TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, Hwnd(), 0 };
            m_trackingMouse = TrackMouseEvent(&track) != FALSE;
        }
    }
}

void ReportGrid::OnContextMenu(HWND from, POINT screen)
{
    HWND header = Header();
    // (-1, -1) marks a keyboard-invoked menu. It anchors below the first selected row's label when
    // that bottom lies in the rows below the header, with x clamped into the client; otherwise it
    // opens at the top-left.
    if (screen.x == -1 && screen.y == -1) {
        // From the keyboard: below the selected row, which the commands act
        // on; at the control's top-left when none is selected or in view.
        ReportHit hit;
        POINT client { 0, 0 };
        const int row = ListView_GetNextItem(Hwnd(), -1, LVNI_SELECTED);
        RECT rect {};
        if (row >= 0 && ListView_GetItemRect(Hwnd(), row, &rect, LVIR_LABEL)) {
            hit.row = row;
            hit.record = m_model.RowRecord(static_cast<size_t>(row));
            RECT rows = ClientRect();
            RECT headerRect {};
            if (IsWindowVisible(header) && GetWindowRect(header, &headerRect))
                rows.top = headerRect.bottom - headerRect.top;
            if (rect.bottom > rows.top && rect.bottom <= rows.bottom)
                client = POINT { std::min(std::max(rect.left, rows.left), std::max(rows.left, rows.right - 1)),
                    rect.bottom };
        }
        screen = client;
        ClientToScreen(Hwnd(), &screen);
        if (onRowContextMenu)
            onRowContextMenu(hit, screen);
        return;
    }
    RECT headerRect {};
    GetWindowRect(header, &headerRect);
    // In the header, the hit item becomes a model column, -1 outside any item.
    if (from == header || (IsWindowVisible(header) && PtInRect(&headerRect, screen))) {
        HDHITTESTINFO info {};
        info.pt = screen;
        ScreenToClient(header, &info.pt);
        int item = static_cast<int>(SendMessageW(header, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
        int column = item >= 0 && static_cast<size_t>(item) < m_shown.size() ? m_shown[static_cast<size_t>(item)] : -1;
        if (onHeaderContextMenu)
            onHeaderContextMenu(column, screen);
        return;
    }
    POINT client = screen;
    ScreenToClient(Hwnd(), &client);
    if (onRowContextMenu)
        onRowContextMenu(HitTest(client), screen);
}

// true means handled with `result`: TRUE from HDN_ITEMCHANGINGW vetoes a width below the minimum.
// End of a track or drag posts a sync and lets the default run.
bool ReportGrid::OnHeaderNotify(NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case HDN_ITEMCHANGINGW: {
        const NMHEADERW& change = reinterpret_cast<const NMHEADERW&>(header);
        if (!change.pitem || !(change.pitem->mask & HDI_WIDTH) || change.iItem < 0
            || static_cast<size_t>(change.iItem) >= m_shown.size())
            return false;
        const ReportColumn& column = m_model.Columns().At(m_shown[static_cast<size_t>(change.iItem)]);
        if (change.pitem->cxy >= column.minWidth)
            return false;
        result = TRUE; // not narrower than its minimum
        return true;
    }
    case HDN_DIVIDERDBLCLICKW: {
        // In place of the list's own sizing, which knows neither bold cells
        // nor drawn controls, nor a limit.
        const NMHEADERW& click = reinterpret_cast<const NMHEADERW&>(header);
        if (click.iItem >= 0 && static_cast<size_t>(click.iItem) < m_shown.size()) {
            AutoSizeColumn(m_shown[static_cast<size_t>(click.iItem)], m_autoSizeLimit);
            if (onColumnsChanged)
                onColumnsChanged();
        }
        result = 0;
        return true;
    }
    case HDN_ENDTRACKW:
    case HDN_ENDDRAG:
        Post(kWmSyncColumns);
        return false;
    case HDN_ITEMCHANGEDW:
        // A width changed (also by a double click on a divider): the tools follow.
        if (m_headerTips)
            Post(kWmHeaderTips);
        return false;
    default:
        return false;
    }
}

LRESULT ReportGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The header is the list's child, so its notifications arrive at the list itself.
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        if (header && header->hwndFrom == Header() && OnHeaderNotify(*header, result))
            return result;
        break;
    }
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        m_hasFocus = message == WM_SETFOCUS;
        break;
    case WM_MOUSELEAVE:
        m_trackingMouse = false;
        InvalidateCell(m_hotRecord, m_hotColumn);
        m_hotRecord = nullptr;
        m_hotColumn = -1;
        break;
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (onKey)
            onKey(static_cast<UINT>(wParam), message == WM_KEYDOWN);
        break;
    case kWmSyncColumns:
        SyncColumnState();
        UpdateHeaderTips();
        if (onColumnsChanged)
            onColumnsChanged();
        return 0;
    case kWmHeaderTips:
        UpdateHeaderTips();
        return 0;
    case WM_WINDOWPOSCHANGED: {
        // The list lays its header out anew for the new size, then paints only itself.
        const LRESULT result = Default(message, wParam, lParam);
        const WINDOWPOS& position = *reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(position.flags & SWP_NOSIZE) || (position.flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)))
            RedrawHeader();
        return result;
    }
    case WM_DESTROY:
        if (m_headerTips) {
            DestroyWindow(m_headerTips);
            m_headerTips = nullptr;
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

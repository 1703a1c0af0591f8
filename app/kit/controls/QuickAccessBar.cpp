/*
 * A child window that shows one owner-drawn HotButton per command id in a row, plus an overflow
 * button whose popup menu holds the commands that do not fit. SetCommands feeds Rebuild, which
 * recreates the buttons and their tooltip tools. Measure then turns captions or images into
 * per-button widths in m_widths and the total in m_width. Layout asks FitQuickAccess how many of
 * those widths fit the client width, and places or hides the buttons and the overflow button.
 * Button clicks and menu choices go to m_commandTarget as WM_COMMAND. The query stored by
 * UpdateCommandStates is reused by Rebuild and by both menus to grey and check items.
 */
#include "kit/controls/QuickAccessBar.h"

#include "kit/app/Dpi.h"
#include "kit/controls/RibbonFit.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace kit {

namespace {

    // Window class name registered in Create before the strip's own window is made.
    const wchar_t kClassName[] = L"QbQuickAccess";

    // Sizes at 96 DPI.
    const int kImageSize = 16;
    // Added to the scaled image size to give an image button's width.
    const int kImagePadding = 8;
    // Added to the measured caption width of a button that has no image.
    const int kTextPadding = 12;
    // Width of the overflow button, scaled like the others.
    const int kOverflowWidth = 14;

    // `part` of the way from one colour to the other, in 256ths.
    COLORREF Mix(COLORREF from, COLORREF to, int part)
    {
        // Linear blend per channel: with a=32, b=224 and part=80 the result is 32 + 192*80/256 =
        // 92; part 0 gives `from` and 256 gives `to`.
        const auto channel = [part](int a, int b) { return static_cast<BYTE>(a + (b - a) * part / 256); };
        return RGB(channel(GetRValue(from), GetRValue(to)), channel(GetGValue(from), GetGValue(to)),
            channel(GetBValue(from), GetBValue(to)));
    }

} // namespace

// Pairs a command id with its window; kept behind unique_ptr so the raw pointer captured by its
// draw callback stays put while m_buttons grows.
struct QuickAccessBar::Button {
    UINT id = 0;
    HotButton button;
};

QuickAccessBar::QuickAccessBar()
    : m_scheme(RibbonScheme::DarkGray())
{
}

// The buttons go before the tooltip window that holds tools for them.
QuickAccessBar::~QuickAccessBar()
{
    m_buttons.clear();
    if (m_tooltip)
        DestroyWindow(m_tooltip);
}

// Stores the command target, text source and menu, then creates the window, tooltip and overflow
// button; false if class registration, the window or the overflow button fails. The strip is never
// shown here: Layout shows it once it has a nonzero fitted width.
bool QuickAccessBar::Create(HWND parent, HWND commandTarget, RibbonTextSource texts, const RibbonContextMenu& menu)
{
    m_commandTarget = commandTarget;
    m_texts = std::move(texts);
    m_menu = menu;
    if (!RegisterWindowClass(kClassName, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW))
        || !Wnd::Create(kClassName, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, RECT {}, parent, 0))
        return false;
    // A tooltip that fails to create leaves m_tooltip null; every tooltip use below checks for
    // that, so the strip then just works without tips.
    m_tooltip = m_tip.Create(Hwnd()) ? m_tip.Hwnd() : nullptr;
    // The text is only the overflow button's window text; DrawOverflow paints its face. It stays
    // hidden until Layout finds buttons that do not fit.
    if (!m_overflow.Create(Hwnd(), kOverflowId, L"\u00BB", RECT {}))
        return false;
    m_overflow.Show(SW_HIDE);
    m_overflow.onDraw = [this](const DRAWITEMSTRUCT& item, bool hot) { DrawOverflow(item, hot); };
    m_overflow.onClick = [this] { ShowOverflowMenu(); };
    return true;
}

// The text source returns one string per command, which SplitCommandText splits into caption and
// tooltip; without a source both are empty.
std::wstring QuickAccessBar::Caption(UINT id) const
{
    return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).caption;
}

std::wstring QuickAccessBar::Tooltip(UINT id) const
{
    return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).tooltip;
}

bool QuickAccessBar::Contains(UINT command) const
{
    return std::find(m_commandIds.begin(), m_commandIds.end(), command) != m_commandIds.end();
}

void QuickAccessBar::SetCommands(const std::vector<UINT>& commands)
{
    // An unchanged list keeps the existing button windows instead of destroying and recreating
    // them.
    if (commands == m_commandIds)
        return;
    m_commandIds = commands;
    Rebuild();
}

// An image decides a button's width (image size vs caption), so widths and positions are
// recomputed.
void QuickAccessBar::SetImages(const CommandImages* images)
{
    m_images = images;
    Measure();
    Layout();
    if (IsWindow())
        InvalidateRect(Hwnd(), nullptr, TRUE);
}

// The font goes to each button and the tooltip without an immediate redraw, then the caption
// widths are remeasured with it.
void QuickAccessBar::SetFont(HFONT font)
{
    m_font = font;
    for (auto& button : m_buttons)
        button->button.Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (m_tooltip)
        SendMessageW(m_tooltip, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Measure();
    Layout();
}

// RDW_ALLCHILDREN repaints the buttons too, since their fills come from the scheme.
void QuickAccessBar::SetScheme(const RibbonScheme& scheme)
{
    m_scheme = scheme;
    if (IsWindow())
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Rebuild does nothing before Create; SetCommands still keeps the ids. A button whose Create fails
// is skipped, so m_buttons can hold fewer entries than m_commandIds.
void QuickAccessBar::Rebuild()
{
    if (!IsWindow())
        return;
    for (auto& button : m_buttons) {
        if (m_tooltip) {
            TOOLINFOW tool {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = Hwnd();
            // The tool is keyed by the button's window handle, as it was added with TTF_IDISHWND,
            // so deletion must use the same key before the windows go.
            tool.uId = reinterpret_cast<UINT_PTR>(button->button.Hwnd());
            SendMessageW(m_tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    m_buttons.clear();
    for (UINT id : m_commandIds) {
        auto button = std::make_unique<Button>();
        button->id = id;
        if (!button->button.Create(Hwnd(), id, Caption(id), RECT {}))
            continue;
        // Valid as long as the unique_ptr sits in m_buttons; clearing m_buttons on the next
        // Rebuild drops these callbacks along with the buttons.
        Button* raw = button.get();
        raw->button.onDraw = [this, raw](const DRAWITEMSTRUCT& item, bool hot) { DrawButton(item, hot, *raw); };
        // Posted: the command may change the toolbar, and with it this button.
        raw->button.onClick = [this, id] { PostMessageW(m_commandTarget, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
        if (m_font)
            raw->button.Send(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        if (m_tooltip) {
            TOOLINFOW tool {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            // TTF_SUBCLASS lets the tooltip see the button's mouse messages itself; the text is
            // asked for later through TTN_GETDISPINFOW, answered in WindowProc.
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = Hwnd();
            tool.uId = reinterpret_cast<UINT_PTR>(raw->button.Hwnd());
            tool.lpszText = LPSTR_TEXTCALLBACKW;
            SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        m_buttons.push_back(std::move(button));
    }
    // New buttons get their enabled and checked state right away from the last query instead of
    // waiting for the next update.
    if (m_query)
        UpdateCommandStates(m_query);
    Measure();
    Layout();
}

// Each button's width is the scaled image size plus padding, or, when the command has no image,
// its caption's measured width plus text padding. The total becomes m_width.
void QuickAccessBar::Measure()
{
    if (!IsWindow())
        return;
    HDC dc = GetDC(Hwnd());
    // Measures with the same font the buttons draw with; the DC's previous font is restored before
    // release.
    HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : Dpi::RegularFont());
    m_widths.clear();
    int total = 0;
    for (auto& button : m_buttons) {
        int width = Dpi::Scale(kImageSize) + Dpi::Scale(kImagePadding);
        if (ImageIndex(button->id) < 0) {
            // Mnemonic markers are removed so the measured text matches what DrawButton paints
            // with DT_HIDEPREFIX.
            const std::wstring text = RemovePrefix(Caption(button->id));
            RECT rect { 0, 0, 0, 0 };
            DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
            width = rect.right + Dpi::Scale(kTextPadding);
        }
        m_widths.push_back(width);
        total += width;
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Hwnd(), dc);
    // onWidthChanged fires only when the total really changes, so the host does not re-place the
    // strip on every remeasure.
    if (total != m_width) {
        m_width = total;
        if (onWidthChanged)
            onWidthChanged();
    }
}

int QuickAccessBar::OverflowWidth() const { return Dpi::Scale(kOverflowWidth); }

int QuickAccessBar::FittedWidth(int available) const
{
    // Same fit as Layout, but for any width the host offers, so it can reserve room before moving
    // the strip.
    return FitQuickAccess(m_widths, OverflowWidth(), available).width;
}

// Buttons are laid from x=0, each at its measured width and full client height. The overflow
// button follows the last shown one, and the whole strip hides when the fit has zero width, e.g.
// with no commands.
void QuickAccessBar::Layout()
{
    if (!IsWindow())
        return;
    const RECT client = ClientRect();
    const QuickAccessFit fit = FitQuickAccess(m_widths, OverflowWidth(), client.right);
    m_shown = fit.shown;
    int x = 0;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        HotButton& button = m_buttons[i]->button;
        // The index must also lie inside m_widths, which Measure fills only for buttons that
        // exist.
        const bool shown = static_cast<int>(i) < fit.shown && i < m_widths.size();
        if (shown) {
            button.Move(RECT { x, 0, x + m_widths[i], client.bottom });
            x += m_widths[i];
        }
        // SW_SHOWNA shows a button without activating it.
        button.Show(shown ? SW_SHOWNA : SW_HIDE);
    }
    if (fit.overflow)
        m_overflow.Move(RECT { x, 0, x + OverflowWidth(), client.bottom });
    m_overflow.Show(fit.overflow ? SW_SHOWNA : SW_HIDE);
    Show(fit.width > 0 ? SW_SHOWNA : SW_HIDE);
}

// Everything from the first hidden button on, e.g. with 5 buttons and m_shown 3 the ids of buttons
// 3 and 4.
std::vector<UINT> QuickAccessBar::OverflowCommands() const
{
    std::vector<UINT> commands;
    for (size_t i = static_cast<size_t>(m_shown); i < m_buttons.size(); ++i)
        commands.push_back(m_buttons[i]->id);
    return commands;
}

// Item ids are the command ids themselves, so a chosen item can be sent to the frame unchanged.
HMENU QuickAccessBar::BuildOverflowMenu() const
{
    HMENU menu = CreatePopupMenu();
    for (UINT id : OverflowCommands()) {
        UINT flags = MF_STRING;
        if (m_query) {
            CmdState state(id);
            m_query(state);
            flags |= (state.enabled ? 0 : MF_GRAYED) | (state.checked ? MF_CHECKED : 0);
        }
        AppendMenuW(menu, flags, id, Caption(id).c_str());
    }
    return menu;
}

// The menu opens at the overflow button's bottom-left corner in screen coordinates. With
// TPM_RETURNCMD the choice is returned rather than sent to the owner, and 0 means the menu was
// dismissed.
void QuickAccessBar::ShowOverflowMenu()
{
    HMENU menu = BuildOverflowMenu();
    RECT rect {};
    GetWindowRect(m_overflow.Hwnd(), &rect);
    const POINT below { rect.left, rect.bottom };
    const UINT chosen = trackMenu
        ? trackMenu(menu, below)
        : static_cast<UINT>(TrackPopupMenuEx(
            menu, TPM_RETURNCMD | TPM_LEFTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, below.x, below.y, Hwnd(), nullptr));
    DestroyMenu(menu);
    // Posted, as the buttons' clicks are: the command may change the toolbar.
    if (chosen != 0)
        PostMessageW(m_commandTarget, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
}

// A disabled button always keeps the plain row colour. Pressed or checked blends 80/256 of the way
// toward the text colour, and hot blends 48/256.
COLORREF QuickAccessBar::ButtonFill(const DRAWITEMSTRUCT& item, bool hot, bool checked) const
{
    const bool enabled = !(item.itemState & ODS_DISABLED);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (enabled && (pressed || checked))
        return Mix(m_scheme.tabRow, m_scheme.tabText, 80);
    if (enabled && hot)
        return Mix(m_scheme.tabRow, m_scheme.tabText, 48);
    return m_scheme.tabRow;
}

void QuickAccessBar::DrawOverflow(const DRAWITEMSTRUCT& item, bool hot) const
{
    HDC dc = item.hDC;
    SetBkColor(dc, ButtonFill(item, hot, false));
    // ETO_OPAQUE with no text fills the rectangle with the background colour set just above.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    // A bar over an arrow pointing down: more of the same below.
    const int cx = (item.rcItem.left + item.rcItem.right) / 2;
    const int cy = (item.rcItem.top + item.rcItem.bottom) / 2;
    const int size = Dpi::Scale(3);
    RECT bar { cx - size, cy - size, cx + size + 1, cy - size + std::max(1, Dpi::Scale(1)) };
    SetBkColor(dc, m_scheme.tabText);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &bar, nullptr, 0, nullptr);
    POINT arrow[3] = { { cx - size, cy }, { cx + size, cy }, { cx, cy + size } };
    SetDCBrushColor(dc, m_scheme.tabText);
    SetDCPenColor(dc, m_scheme.tabText);
    // The DC pen and brush stock objects take the colours set just above; the originals are
    // restored afterwards.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void QuickAccessBar::DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Button& button) const
{
    HDC dc = item.hDC;
    const bool enabled = !(item.itemState & ODS_DISABLED);
    SetBkColor(dc, ButtonFill(item, hot, button.button.IsChecked()));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    // A non-negative image index implies m_images is set.
    if (ImageIndex(button.id) >= 0) {
        const int size = m_images->SmallSize();
        const int x = (item.rcItem.left + item.rcItem.right - size) / 2;
        const int y = (item.rcItem.top + item.rcItem.bottom - size) / 2;
        // The enabled flag is passed on so the image is drawn for the button's enabled or disabled
        // state.
        m_images->Draw(dc, button.id, false, x, y, enabled);
        return;
    }
    // The window text is the caption Rebuild gave the button; DT_HIDEPREFIX hides its mnemonic
    // markers.
    const std::wstring caption = button.button.GetText();
    RECT text = item.rcItem;
    HGDIOBJ oldFont = SelectObject(dc, m_font ? m_font : Dpi::RegularFont());
    SetBkMode(dc, TRANSPARENT);
    // A disabled caption is drawn halfway (128/256) between row and text colours.
    SetTextColor(dc, enabled ? m_scheme.tabText : Mix(m_scheme.tabRow, m_scheme.tabText, 128));
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    SelectObject(dc, oldFont);
}

void QuickAccessBar::UpdateCommandStates(const CommandQuery& query)
{
    // The query is stored even when empty, which clears it for Rebuild and the menus; an empty
    // query leaves the buttons' states as they are.
    m_query = query;
    if (!query)
        return;
    for (auto& button : m_buttons) {
        CmdState state(button->id);
        query(state);
        HWND window = button->button.Hwnd();
        // IsWindowEnabled returns a BOOL, so it is normalised before comparing; EnableWindow is
        // called only when the state actually differs.
        if ((IsWindowEnabled(window) != FALSE) != state.enabled)
            EnableWindow(window, state.enabled);
        button->button.SetChecked(state.checked);
    }
}

// With a command, the menu first offers Remove when the command is already in the strip, or Add,
// greyed unless canAdd. A separator follows when m_menu has commands. Menu entries with id 0
// become separators.
HMENU QuickAccessBar::BuildContextMenu(UINT command, bool canAdd) const
{
    HMENU menu = CreatePopupMenu();
    // The raw text from the source, unsplit, is used for the menu's own captions.
    const auto text = [this](UINT id) { return m_texts ? m_texts(id) : std::wstring(); };
    if (command != 0) {
        if (Contains(command))
            AppendMenuW(menu, MF_STRING, kRemoveItem, text(m_menu.removeCaptionId).c_str());
        else
            AppendMenuW(menu, MF_STRING | (canAdd ? 0 : MF_GRAYED), kAddItem, text(m_menu.addCaptionId).c_str());
        if (!m_menu.commands.empty())
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    for (const RibbonMenuItem& item : m_menu.commands) {
        if (item.id == 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        std::wstring caption = item.caption;
        // An item's caption comes from its explicit caption, then its caption id's text, then the
        // command's own caption.
        if (caption.empty())
            caption = item.captionId != 0 ? text(item.captionId) : Caption(item.id);
        UINT flags = MF_STRING;
        if (m_query) {
            CmdState state(item.id);
            m_query(state);
            flags |= (state.enabled ? 0 : MF_GRAYED) | (state.checked ? MF_CHECKED : 0);
        }
        AppendMenuW(menu, flags, item.id, caption.c_str());
    }
    return menu;
}

UINT QuickAccessBar::TrackDefault(HMENU menu, POINT screen) const
{
    // The strip is hidden while empty: the ribbon owns the menu then.
    HWND owner = IsWindowVisible(Hwnd()) ? Hwnd() : GetParent(Hwnd());
    // TPM_RIGHTBUTTON lets the item be chosen with the right button as well, which suits a menu
    // opened by right click.
    return static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x, screen.y, owner, nullptr));
}

// Add and Remove are turned into onAdd and onRemove with the command the menu was built for. Any
// other nonzero choice is sent synchronously to the command target.
void QuickAccessBar::ShowContextMenu(UINT command, bool canAdd, POINT screen)
{
    HMENU menu = BuildContextMenu(command, canAdd);
    const UINT chosen = trackMenu ? trackMenu(menu, screen) : TrackDefault(menu, screen);
    DestroyMenu(menu);
    if (chosen == kAddItem) {
        if (onAdd)
            onAdd(command);
    } else if (chosen == kRemoveItem) {
        if (onRemove)
            onRemove(command);
    } else if (chosen != 0) {
        SendMessageW(m_commandTarget, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    }
}

// Null when the window is none of the strip's buttons, e.g. when focus lies elsewhere.
const QuickAccessBar::Button* QuickAccessBar::FindButton(HWND window) const
{
    for (const auto& button : m_buttons) {
        if (button->button.Hwnd() == window)
            return button.get();
    }
    return nullptr;
}

const QuickAccessBar::Button* QuickAccessBar::ButtonAt(POINT screen) const
{
    for (const auto& button : m_buttons) {
        RECT rect {};
        GetWindowRect(button->button.Hwnd(), &rect);
        if (PtInRect(&rect, screen))
            return button.get();
    }
    return nullptr;
}

LRESULT QuickAccessBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client = ClientRect();
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, m_scheme.tabRow);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        // Nonzero tells the system the background is already erased.
        return 1;
    }
    case WM_SIZE:
        // The fit depends on the client width, so every resize lays the buttons out again.
        Layout();
        break;
    case WM_CONTEXTMENU: {
        POINT point { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        const Button* button = nullptr;
        // An lParam of -1 marks a keyboard-invoked menu. The menu then opens below the focused
        // button, or below the strip when none has focus. canAdd is false since a command on the
        // strip can only be removed.
        if (lParam == -1) {
            // From the keyboard: the focused button, below it.
            button = FindButton(GetFocus());
            RECT rect {};
            GetWindowRect(button ? button->button.Hwnd() : Hwnd(), &rect);
            point = POINT { rect.left, rect.bottom };
        } else {
            button = ButtonAt(point);
        }
        ShowContextMenu(button ? button->id : 0, false, point);
        return 0;
    }
    case WM_NOTIFY: {
        NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
        if (header.hwndFrom == m_tooltip && header.code == TTN_GETDISPINFOW) {
            NMTTDISPINFOW& info = reinterpret_cast<NMTTDISPINFOW&>(header);
            // With TTF_IDISHWND the tool's id, here idFrom, is the button's window handle.
            const Button* button = FindButton(reinterpret_cast<HWND>(header.idFrom));
            // The tooltip text is prepared by m_tip from the prefix-free caption and the command's
            // tooltip; a tool without a button gets empty texts.
            const wchar_t* text = button ? m_tip.Prepare(RemovePrefix(Caption(button->id)), Tooltip(button->id))
                                         : m_tip.Prepare(std::wstring(), std::wstring());
            info.lpszText = const_cast<wchar_t*>(text);
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

/*
 * Builds a ribbon bar as a child of a frame window from a RibbonTable. Each tab gets group windows
 * and one control object per item, of four kinds: button, popup, label or edit. Captions and
 * tooltips come from a caller-supplied text source, split per command id. Clicks reach the ribbon
 * as WM_COMMAND and are forwarded to the frame as plain command messages. Popup buttons first show
 * a menu built from their item list. Command states are pulled through a CommandQuery, which is
 * also kept for popup menus and the backstage. Create() must succeed before the tab, layout and
 * command methods are used, since they rely on the windows it makes.
 */
#include "kit/controls/Ribbon.h"

#include "kit/app/Dpi.h"
#include "kit/controls/Menu.h"
#include "kit/controls/RibbonParts.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace kit {
namespace {

    // Both classes are registered by Create(), together with the group, drop-down and key-tip
    // classes.
    const wchar_t kRibbonClass[] = L"QbRibbon";
    const wchar_t kGroupAreaClass[] = L"QbRibbonGroupArea";

    // Sizes at 96 DPI.

} // namespace

// Exactly one of these is set per control, chosen by its kind in AddControl(): an edit, a static
// label, or the owner-drawn button for buttons and popups.
HWND Ribbon::Control::Window() const
{
    if (edit)
        return edit->Hwnd();
    if (label)
        return label;
    return button.Hwnd();
}

LRESULT Ribbon::EditBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Enter is handled on key-down, and returning 0 keeps the edit's own processing out of it. The
    // callback receives the edit's id and its text.
    if (message == WM_KEYDOWN && wParam == VK_RETURN) {
        std::wstring text = GetText();
        // Enter runs the search: a dropped-down group has done its part.
        m_ribbon.CloseDropDowns();
        if (m_ribbon.onEditEnter)
            m_ribbon.onEditEnter(m_id, text);
        return 0;
    }
    if (message == WM_CHAR && (wParam == L'\r' || wParam == L'\n'))
        return 0; // no beep for the Enter that was used
    return Default(message, wParam, lParam);
}

Ribbon::Ribbon()
    : m_scheme(RibbonScheme::DarkGray())
{
}

Ribbon::~Ribbon()
{
    // Key tips end before any window goes, without restoring focus.
    EndKeyTips(false);
    // A dropped window goes home first, so that each window dies with its own parent.
    if (IsWindow())
        CloseDropDowns();
    // The controls' windows are children of the group windows: destroy the
    // groups' windows last, after each control's object let go of its own.
    m_controls.clear();
    for (Tab& tab : m_tabs)
        tab.groups.clear();
    // The tooltip window is not a child of the ribbon window, so it is destroyed explicitly.
    if (m_tooltip)
        DestroyWindow(m_tooltip);
}

// Converts a size given at 96 DPI to the current DPI.
int Ribbon::Scale(int px) const { return Dpi::Scale(px); }

// The text source returns one string per command id, and SplitCommandText separates the caption
// from the tooltip. Without a source, both come from an empty string.
std::wstring Ribbon::Caption(UINT id) const { return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).caption; }

std::wstring Ribbon::Tooltip(UINT id) const { return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).tooltip; }

bool Ribbon::Create(HWND frame, const RibbonTable& table, RibbonTextSource texts)
{
    // The text source is stored first, because the backstage, Build() and the quick access bar all
    // read it.
    m_texts = std::move(texts);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterWindowClass(kRibbonClass, CS_DBLCLKS, nullptr, nullptr, nullptr, arrow)
        || !RegisterWindowClass(kGroupAreaClass, 0, nullptr, nullptr, nullptr, arrow)
        || !RegisterWindowClass(kGroupClass, 0, nullptr, nullptr, nullptr, arrow)
        || !RegisterWindowClass(kDropDownClass, CS_DROPSHADOW, nullptr, nullptr, nullptr, arrow)
        || !RegisterWindowClass(kKeyTipClass, 0, nullptr, nullptr, nullptr, arrow))
        return false;
    RECT client {};
    GetClientRect(frame, &client);
    // The ribbon starts one pixel tall across the frame's client width, before its groups and font
    // are known.
    if (!Wnd::Create(kRibbonClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
            RECT { 0, 0, client.right, 1 }, frame, 0))
        return false;
    // A tooltip that fails to create leaves m_tooltip null. Every later use of it checks for that.
    m_tooltip = m_tip.Create(Hwnd()) ? m_tip.Hwnd() : nullptr;
    m_backstage = std::make_unique<Backstage>();
    if (!m_backstage->Create(frame, table.systemButton, m_texts))
        return false;
    m_tabDropDown = std::make_unique<DropDown>(*this);
    m_groupDropDown = std::make_unique<DropDown>(*this);
    if (!Build(table) || !m_quickAccess.Create(Hwnd(), frame, m_texts, table.contextMenu))
        return false;
    m_quickAccess.onWidthChanged = [this] { LayoutTabRow(); };
    // The font is applied after all windows exist, because ApplyFont() sends it to each of them
    // and then lays everything out.
    ApplyFont();
    // Index -1 is used when the table has no tabs, so nothing is shown.
    ShowTab(m_tabs.empty() ? -1 : 0);
    return true;
}

bool Ribbon::Build(const RibbonTable& table)
{
    m_systemButtonId = table.systemButton.id;
    if (!m_systemButton.Create(Hwnd(), m_systemButtonId, Caption(m_systemButtonId), RECT { 0, 0, 0, 0 }))
        return false;
    m_systemButton.onDraw = [this](const DRAWITEMSTRUCT& item, bool hot) {
        // The system button stands out from the tab row in the backstage's blues.
        SetBkColor(item.hDC, hot ? RGB(25, 71, 138) : RGB(62, 109, 181));
        ExtTextOutW(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
        std::wstring text = m_systemButton.GetText();
        RECT rect = item.rcItem;
        HGDIOBJ old = SelectObject(item.hDC, m_font);
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, RGB(255, 255, 255));
        DrawTextW(item.hDC, text.c_str(), -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
        SelectObject(item.hDC, old);
    };
    m_systemButton.onClick = [this] { OpenBackstage(); };

    m_tabStrip = std::make_unique<TabStrip>(*this);
    if (!m_tabStrip->CreateControl(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, RECT { 0, 0, 0, 0 },
            Hwnd(), kTabControlId))
        return false;
    m_tabControl = m_tabStrip->Hwnd();
    TabCtrl_SetPadding(m_tabControl, Scale(10), Scale(3));
    m_groupArea = std::make_unique<GroupArea>(*this);
    if (!m_groupArea->Create(kGroupAreaClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
            RECT { 0, 0, 0, 0 }, Hwnd(), 0))
        return false;

    for (const RibbonTab& tabDef : table.tabs) {
        int tabIndex = static_cast<int>(m_tabs.size());
        std::wstring tabCaption = m_texts ? m_texts(tabDef.captionId) : std::wstring();
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(tabCaption.c_str());
        // TabCtrl_InsertItem returns the index it used, and any other value is treated as failure.
        // Tabs are appended, so tab index, m_tabs index and tab-control index stay the same.
        if (TabCtrl_InsertItem(m_tabControl, tabIndex, &item) != tabIndex)
            return false;
        m_tabs.push_back(Tab { tabDef.captionId, {} });
        for (const RibbonGroup& groupDef : tabDef.groups) {
            auto group = std::make_unique<Group>(*this, groupDef.captionId, tabIndex);
            group->caption = m_texts ? m_texts(groupDef.captionId) : std::wstring();
            // Group windows are created without WS_VISIBLE. Which ones show is decided later by
            // tab and size.
            if (!group->Create(kGroupClass, group->caption.c_str(), WS_CHILD | WS_CLIPCHILDREN, 0, RECT { 0, 0, 0, 0 },
                    m_groupArea->Hwnd(), 0))
                return false;
            // The collapsed group's button: found by the group's caption id, its caption as text.
            if (!group->collapsed.Create(m_groupArea->Hwnd(), groupDef.captionId, group->caption, RECT { 0, 0, 0, 0 }))
                return false;
            ShowWindow(group->collapsed.Hwnd(), SW_HIDE);
            // The callbacks keep a raw pointer. The Group object does not move when its unique_ptr
            // moves into the tab, so the pointer stays valid until the groups are cleared.
            Group* raw = group.get();
            group->collapsed.onDraw
                = [this, raw](const DRAWITEMSTRUCT& item, bool hot) { DrawCollapsed(item, hot, *raw); };
            group->collapsed.onClick = [this, raw] {
                EndKeyTips(false);
                DropGroup(*raw);
            };
            for (const RibbonItem& itemDef : groupDef.items) {
                if (!AddControl(*group, itemDef, tabIndex))
                    return false;
            }
            m_tabs.back().groups.push_back(std::move(group));
        }
    }
    return true;
}

bool Ribbon::AddControl(Group& group, const RibbonItem& item, int tab)
{
    auto control = std::make_unique<Control>();
    control->kind = item.kind;
    control->id = item.id;
    control->tab = tab;
    control->large = item.large;
    control->width = item.width;
    control->menu = item.menu;
    control->group = &group;
    Control* raw = control.get();
    switch (item.kind) {
    case RibbonItemKind::Button:
    case RibbonItemKind::Popup:
        // Buttons and popups share one owner-drawn button type. They differ only in what
        // OnCommand() does on a click.
        if (!control->button.Create(group.Hwnd(), item.id, Caption(item.id), RECT { 0, 0, 0, 0 }))
            return false;
        control->button.onDraw = [this, raw](const DRAWITEMSTRUCT& draw, bool hot) { DrawButton(draw, hot, *raw); };
        break;
    case RibbonItemKind::Label: {
        std::wstring text = m_texts ? m_texts(item.id) : std::wstring();
        // A label is a plain STATIC window whose control id is the item id.
        control->label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE,
            0, 0, 0, 0, group.Hwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), nullptr, nullptr);
        if (!control->label)
            return false;
        break;
    }
    case RibbonItemKind::Edit:
        control->edit = std::make_unique<EditBox>(*this, item.id);
        if (!control->edit->CreateControl(L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                WS_EX_CLIENTEDGE, RECT { 0, 0, 0, 0 }, group.Hwnd(), item.id))
            return false;
        break;
    }
    if (m_tooltip && item.kind != RibbonItemKind::Label) {
        TOOLINFOW tool {};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_IDISHWND makes uId the control's window, which the TTN_GETDISPINFOW handler reads
        // back from idFrom. TTF_SUBCLASS lets the tooltip watch that window's mouse messages
        // itself. LPSTR_TEXTCALLBACKW asks for the text each time it is shown.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = Hwnd();
        tool.uId = reinterpret_cast<UINT_PTR>(control->Window());
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // The group's image: its first command's that has one.
    if (group.imageId == 0 && item.kind != RibbonItemKind::Label)
        group.imageId = item.id;
    // The group only points at its controls. m_controls owns them.
    group.controls.push_back(raw);
    m_controls.push_back(std::move(control));
    return true;
}

void Ribbon::ApplyFont()
{
    // A height of 0 means the regular system font, and any font this ribbon created is released.
    // Otherwise a message font is made at that scaled height, passed negative as a character
    // height. If that fails, the regular font is used.
    if (m_fontHeight == 0) {
        m_ownFont.Reset();
        m_font = Dpi::RegularFont();
    } else {
        m_ownFont = Dpi::CreateMessageFont(-Scale(m_fontHeight));
        m_font = m_ownFont ? m_ownFont.Get() : Dpi::RegularFont();
    }
    WPARAM font = reinterpret_cast<WPARAM>(m_font);
    SendMessageW(m_tabControl, WM_SETFONT, font, FALSE);
    m_systemButton.Send(WM_SETFONT, font, FALSE);
    for (auto& control : m_controls)
        SendMessageW(control->Window(), WM_SETFONT, font, FALSE);
    if (m_tooltip)
        SendMessageW(m_tooltip, WM_SETFONT, font, FALSE);
    m_backstage->SetFont(m_font);
    m_quickAccess.SetFont(m_font);
    // Sizes depend on the font, so the whole ribbon is laid out again and redrawn.
    Layout();
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Ribbon::SetFontHeight(int height)
{
    // A made ribbon always shows the font of m_fontHeight: the same height
    // again would only lay every tab out anew.
    if (height == m_fontHeight && IsWindow())
        return;
    m_fontHeight = height;
    // Before the window exists, only the height is stored. Create() applies it.
    if (IsWindow())
        ApplyFont();
}

void Ribbon::SetImages(const CommandImages* images)
{
    // Only the pointer is kept.
    m_images = images;
    if (IsWindow()) {
        Layout();
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void Ribbon::SetScheme(const RibbonScheme& scheme)
{
    m_scheme = scheme;
    if (m_backstage)
        m_backstage->SetScheme(scheme);
    m_quickAccess.SetScheme(scheme);
    if (IsWindow()) {
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        // Open drop-downs are redrawn separately as well.
        for (DropDown* dropDown : { m_tabDropDown.get(), m_groupDropDown.get() }) {
            if (dropDown->IsOpen())
                RedrawWindow(dropDown->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        }
    }
}

// Reads the selection from the tab control, and gives -1 before it exists.
int Ribbon::GetSelectedTab() const { return m_tabControl ? TabCtrl_GetCurSel(m_tabControl) : -1; }

void Ribbon::SelectTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    // Setting the selection this way sends no TCN_SELCHANGE, so ShowTab() is called here directly
    // and onTabChanged does not fire.
    TabCtrl_SetCurSel(m_tabControl, index);
    ShowTab(index);
}

UINT Ribbon::TabId(int index) const
{
    return index >= 0 && index < TabCount() ? m_tabs[static_cast<size_t>(index)].captionId : 0;
}

void Ribbon::ShowTab(int index)
{
    // A dropped group belongs to the old tab. It closes only when the tab actually changes.
    if (index != m_shownTab && m_droppedGroup)
        CloseDropDowns();
    m_shownTab = index;
    UpdateVisibility();
    InvalidateRect(m_tabControl, nullptr, FALSE);
}

void Ribbon::UserSelectsTab(int index)
{
    // The callback fires only when the selection really changes.
    if (index != GetSelectedTab()) {
        SelectTab(index);
        if (onTabChanged)
            onTabChanged(index);
    }
}

std::vector<RibbonGroupSize> Ribbon::GroupSizes(int tab) const
{
    std::vector<RibbonGroupSize> sizes;
    if (tab >= 0 && tab < TabCount()) {
        for (const auto& group : m_tabs[static_cast<size_t>(tab)].groups)
            sizes.push_back(group->size);
    }
    return sizes;
}

const Ribbon::Control* Ribbon::FindControl(HWND window) const
{
    for (const auto& control : m_controls) {
        if (control->Window() == window)
            return control.get();
    }
    return nullptr;
}

void Ribbon::OnContextMenu(HWND window, LPARAM point)
{
    POINT screen { GET_X_LPARAM(point), GET_Y_LPARAM(point) };
    const Control* control = nullptr;
    // An lParam of -1 means the menu was asked for from the keyboard. The point is then taken at
    // the bottom-left of the focused control, or of the window if no control has focus.
    if (point == -1) {
        // From the keyboard: the focused control, below it.
        control = FindControl(GetFocus());
        RECT rect {};
        GetWindowRect(control ? control->Window() : window, &rect);
        screen = POINT { rect.left, rect.bottom };
    } else {
        // With the mouse, a control counts only if it is on the shown tab, visible, and under the
        // point. If several match, the last one wins.
        for (const auto& candidate : m_controls) {
            RECT rect {};
            if (candidate->tab == m_shownTab && IsWindowVisible(candidate->Window())
                && GetWindowRect(candidate->Window(), &rect) && PtInRect(&rect, screen))
                control = candidate.get();
        }
    }
    // A label names no command; only a button can stand on the toolbar.
    const UINT command = control && control->kind != RibbonItemKind::Label ? control->id : 0;
    m_quickAccess.ShowContextMenu(command, control && control->kind == RibbonItemKind::Button, screen);
}

// Sent like a menu command: notification code 0 and no control window.
void Ribbon::ForwardCommand(UINT id) { SendMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void Ribbon::RunCommand(UINT id)
{
    // The command may open a dialog: what was dropped down closes first.
    CloseDropDowns();
    ForwardCommand(id);
}

void Ribbon::OpenBackstage()
{
    // A second call while the backstage is shown hides it.
    if (m_backstage->IsShown()) {
        m_backstage->Hide();
        return;
    }
    // The backstage later returns focus to where the user was. With key tips active, that is the
    // focus before the tips. If the system button holds the focus, it is the focus the button had
    // before.
    HWND returnFocus = GetFocus();
    if (IsShowingKeyTips())
        returnFocus = m_focusBeforeTips;
    else if (returnFocus == m_systemButton.Hwnd())
        returnFocus = m_systemButton.FocusBefore();
    EndKeyTips(false);
    m_backstage->Show(m_query, returnFocus);
}

void Ribbon::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT code = HIWORD(wParam);
    const Control* control = FindControl(reinterpret_cast<HWND>(lParam));
    if (!control || control->kind == RibbonItemKind::Label || control->kind == RibbonItemKind::Edit)
        return; // edit notifications stay here; Enter has its own event
    // Only clicks act. Other button notifications are ignored.
    if (code != BN_CLICKED)
        return;
    EndKeyTips(false);
    if (control->kind == RibbonItemKind::Popup)
        DropDownMenu(*control);
    else
        RunCommand(control->id);
}

HMENU Ribbon::BuildPopupMenu(UINT popupId, int tab) const
{
    const Control* popup = nullptr;
    for (const auto& control : m_controls) {
        // A popup id may appear on several tabs. With tab -1, the one on the selected tab is
        // preferred, and otherwise the first one found is used.
        if (control->kind == RibbonItemKind::Popup && control->id == popupId && (tab < 0 || control->tab == tab)) {
            popup = control.get();
            if (tab >= 0 || control->tab == GetSelectedTab())
                break;
        }
    }
    if (!popup)
        return nullptr;
    HMENU menu = CreatePopupMenu();
    for (const RibbonMenuItem& item : popup->menu) {
        std::wstring caption = item.caption;
        // Caption order: the item's own caption, then the text of its caption id, then the caption
        // of its command id.
        if (caption.empty())
            caption = item.captionId != 0 ? (m_texts ? m_texts(item.captionId) : L"") : Caption(item.id);
        AppendMenuW(menu, MF_STRING, item.id, caption.c_str());
    }
    if (m_query)
        Menu::ApplyCommandStates(menu, m_query);
    // The caller must destroy the menu.
    return menu;
}

void Ribbon::DropDownMenu(const Control& control)
{
    HMENU menu = BuildPopupMenu(control.id, control.tab);
    if (!menu)
        return;
    RECT rect {};
    GetWindowRect(control.Window(), &rect);
    const POINT below { rect.left, rect.bottom };
    // The menu opens where the button's tooltip stands, and the tooltip is
    // topmost: it goes now and stays away while the menu is open. A show that
    // the hover had started still comes (Wine's tooltip keeps its timer when
    // deactivated), but finds no text and shows nothing.
    if (m_tooltip)
        SendMessageW(m_tooltip, TTM_ACTIVATE, FALSE, 0);
    m_menuOpen = true;
    // A trackMenu callback, if set, replaces TrackPopupMenuEx. With TPM_RETURNCMD, the chosen id
    // is returned instead of posted, and 0 means the menu was dismissed.
    const UINT chosen = trackMenu
        ? trackMenu(menu, below)
        : static_cast<UINT>(TrackPopupMenuEx(
            menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, below.x, below.y, Hwnd(), nullptr));
    // While m_menuOpen was set, the tooltip text handler returned empty text.
    m_menuOpen = false;
    if (m_tooltip)
        SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
    DestroyMenu(menu);
    if (chosen != 0)
        RunCommand(chosen);
}

void Ribbon::SetPopupItems(int tab, UINT popupId, const std::vector<RibbonMenuItem>& items)
{
    for (auto& control : m_controls) {
        // Replaces the list on every matching popup. Tab -1 matches every tab.
        if (control->kind == RibbonItemKind::Popup && control->id == popupId && (tab < 0 || control->tab == tab))
            control->menu = items;
    }
}

void Ribbon::AddPopupItem(UINT popupId, const RibbonMenuItem& item)
{
    for (auto& control : m_controls) {
        // Appends to every popup with that id, on every tab.
        if (control->kind == RibbonItemKind::Popup && control->id == popupId)
            control->menu.push_back(item);
    }
}

void Ribbon::RemovePopupItem(UINT popupId, UINT itemId)
{
    for (auto& control : m_controls) {
        if (control->kind != RibbonItemKind::Popup || control->id != popupId)
            continue;
        auto& menu = control->menu;
        // Removes every item with that id, not just the first.
        menu.erase(std::remove_if(menu.begin(), menu.end(), [itemId](const auto& item) { return item.id == itemId; }),
            menu.end());
    }
}

const Ribbon::Control* Ribbon::ShownEdit(UINT id) const
{
    // Only the edit on the selected tab counts, so the same id on other tabs reads as absent.
    const int shown = GetSelectedTab();
    for (const auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Edit && control->id == id && control->tab == shown)
            return control.get();
    }
    return nullptr;
}

std::wstring Ribbon::GetEditText(UINT id) const
{
    const Control* control = ShownEdit(id);
    return control != nullptr ? control->edit->GetText() : std::wstring();
}

void Ribbon::SetEditText(UINT id, const std::wstring& text)
{
    for (auto& control : m_controls) {
        // Sets every edit with that id on every tab, so copies on different tabs stay in step.
        if (control->kind == RibbonItemKind::Edit && control->id == id)
            control->edit->SetText(text);
    }
}

HWND Ribbon::ShownEditBox(UINT id) const
{
    const Control* control = ShownEdit(id);
    return control != nullptr ? control->edit->Hwnd() : nullptr;
}

bool Ribbon::IsEditing(UINT id) const
{
    HWND focus = GetFocus();
    for (const auto& control : m_controls) {
        // An edit with that id on any tab counts if it holds the focus.
        if (control->kind == RibbonItemKind::Edit && control->id == id && control->edit->Hwnd() == focus)
            return true;
    }
    return false;
}

void Ribbon::UpdateCommandStates(const CommandQuery& query)
{
    // The query is stored even when empty. An empty query also stops popup menus from applying
    // states.
    m_query = query;
    if (!query)
        return;
    for (auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Label)
            continue;
        CmdState state(control->id);
        query(state);
        HWND window = control->Window();
        // Each window is enabled or disabled only when its state differs.
        if ((IsWindowEnabled(window) != FALSE) != state.enabled)
            EnableWindow(window, state.enabled);
        // Edits have no checked state, so only buttons take it.
        if (control->kind != RibbonItemKind::Edit)
            control->button.SetChecked(state.checked);
    }
    if (m_backstage->IsShown())
        m_backstage->UpdateCommandStates(query);
}

bool Ribbon::PreTranslateMessage(MSG& msg)
{
    // Key tips see keys before the window's usual translation.
    if (OnKeyTipMessage(msg))
        return true;
    return Wnd::PreTranslateMessage(msg);
}

LRESULT Ribbon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // The background is left to WM_PAINT.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        Paint(dc);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_SIZE:
        LayoutTabRow();
        Arrange();
        // The backstage covers the frame, so it is refitted when the ribbon's size changes.
        if (m_backstage && m_backstage->IsShown())
            m_backstage->FitToFrame();
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case WM_KEYDOWN:
    case WM_CHAR: {
        // Keys that reach the ribbon directly, as happens while it holds the focus for key tips,
        // get the same key-tip handling as those seen in PreTranslateMessage().
        MSG msg { Hwnd(), message, wParam, lParam, 0, {} };
        if (OnKeyTipMessage(msg))
            return 0;
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        EndKeyTips(false);
        break;
    case kEndKeyTipsMessage:
        EndKeyTips(true);
        return 0;
    case WM_KILLFOCUS: {
        HWND next = reinterpret_cast<HWND>(wParam);
        // Focus leaving for another window, other than the ribbon's own drop-downs, ends the tips.
        // The focus they replaced is remembered for WM_SETFOCUS.
        if (!m_movingFocus && IsShowingKeyTips() && next != Hwnd() && !IsOwnDropDown(next)) {
            m_focusBeforeLostTips = m_focusBeforeTips;
            EndKeyTips(false);
        }
        break;
    }
    case WM_SETFOCUS: {
        // Only the tips give the ribbon itself the focus; otherwise the frame
        // gave back the focus the tips had when the window lost the activation.
        const HWND back = m_focusBeforeLostTips;
        // The remembered window is used once, then cleared.
        m_focusBeforeLostTips = nullptr;
        if (!m_movingFocus && !IsShowingKeyTips() && back != nullptr && back != Hwnd() && IsWindowVisible(back)
            && IsWindowEnabled(back)) {
            SetFocus(back);
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
        // This is the user changing tabs in the tab control itself. SelectTab() sends no such
        // notification.
        if (header.hwndFrom == m_tabControl && header.code == TCN_SELCHANGE) {
            int index = GetSelectedTab();
            ShowTab(index);
            if (onTabChanged)
                onTabChanged(index);
            return 0;
        }
        if (header.hwndFrom == m_tooltip && header.code == TTN_GETDISPINFOW) {
            NMTTDISPINFOW& info = reinterpret_cast<NMTTDISPINFOW&>(header);
            HWND tool = reinterpret_cast<HWND>(header.idFrom);
            // While a popup menu is open, and for any window that is not a control, empty text is
            // returned, so nothing is shown.
            const Control* control = m_menuOpen ? nullptr : FindControl(tool);
            // m_tip builds the text and returns a pointer to it. The caption is passed through
            // RemovePrefix.
            const wchar_t* text = control ? m_tip.Prepare(RemovePrefix(Caption(control->id)), Tooltip(control->id))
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

#include "kit/controls/Ribbon.h"

#include "kit/app/Dpi.h"
#include "kit/controls/Menu.h"
#include "kit/controls/ThemePaint.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace kit {
namespace {

    const wchar_t kRibbonClass[] = L"QbRibbon";
    const wchar_t kGroupClass[] = L"QbRibbonGroup";

    // Sizes at 96 DPI.
    const int kRowsPerColumn = 3;
    const int kGroupPadding = 4;
    const int kButtonPadding = 16;
    const int kArrowWidth = 12;
    const int kTooltipWidth = 180;
    const UINT kTooltipDelay = 900;

    std::wstring WithoutPrefix(const std::wstring& text)
    {
        std::wstring result;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == L'&' && i + 1 < text.size())
                ++i;
            result += text[i];
        }
        return result;
    }

    int TextWidth(HDC dc, const std::wstring& text)
    {
        RECT rect { 0, 0, 0, 0 };
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
        return rect.right;
    }

} // namespace

// One control of the table on one tab.
struct Ribbon::Control {
    RibbonItemKind kind = RibbonItemKind::Button;
    UINT id = 0;
    int tab = 0;
    int width = 0; // edit boxes, at 96 DPI
    std::vector<RibbonMenuItem> menu;
    HotButton button; // buttons and pop-ups
    std::unique_ptr<EditBox> edit;
    HWND label = nullptr;
    RECT rect {}; // in its group

    HWND Window() const;
};

// A group: a child window titled with the group's caption that holds its controls.
class Ribbon::Group : public Wnd {
public:
    Group(Ribbon& ribbon, int width = 0)
        : m_ribbon(ribbon)
        , m_width(width)
    {
    }
    std::vector<Control*> controls;
    int Width() const { return m_width; }
    void SetWidth(int width) { m_width = width; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Hwnd(), &paint);
            PaintGroup(dc);
            EndPaint(Hwnd(), &paint);
            return 0;
        }
        case WM_COMMAND:
            // Buttons and edit boxes report to their group: the ribbon decides.
            return m_ribbon.Send(WM_COMMAND, wParam, lParam);
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, m_ribbon.m_scheme.groupText);
            SetBkColor(dc, m_ribbon.m_scheme.groupArea);
            SetDCBrushColor(dc, m_ribbon.m_scheme.groupArea);
            return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
        }
        default:
            break;
        }
        return Default(message, wParam, lParam);
    }

private:
    void PaintGroup(HDC dc)
    {
        const RibbonScheme& scheme = m_ribbon.m_scheme;
        RECT client = ClientRect();
        SetBkColor(dc, scheme.groupArea);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        RECT separator { client.right - 1, client.top + m_ribbon.Scale(4), client.right,
            client.bottom - m_ribbon.Scale(4) };
        SetBkColor(dc, scheme.groupSeparator);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &separator, nullptr, 0, nullptr);
        std::wstring caption = GetText();
        RECT text = client;
        text.top = text.bottom - m_ribbon.m_captionHeight;
        text.right -= 1;
        HGDIOBJ old = SelectObject(dc, m_ribbon.m_font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, scheme.groupCaption);
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, old);
    }

    Ribbon& m_ribbon;
    int m_width;
};

// The tab row: a real tab control, painted in the scheme's colours.
class Ribbon::TabStrip : public Wnd {
public:
    explicit TabStrip(Ribbon& ribbon)
        : m_ribbon(ribbon)
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(Hwnd(), &paint);
            Paint(dc);
            EndPaint(Hwnd(), &paint);
            return 0;
        }
        default:
            break;
        }
        return Default(message, wParam, lParam);
    }

private:
    void Paint(HDC dc)
    {
        const RibbonScheme& scheme = m_ribbon.m_scheme;
        RECT client = ClientRect();
        SetBkColor(dc, scheme.tabRow);
        ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &client, nullptr, 0, nullptr);
        HGDIOBJ old = SelectObject(dc, m_ribbon.m_font);
        SetBkMode(dc, TRANSPARENT);
        int selected = TabCtrl_GetCurSel(Hwnd());
        int count = TabCtrl_GetItemCount(Hwnd());
        for (int i = 0; i < count; ++i) {
            RECT rect {};
            if (!TabCtrl_GetItemRect(Hwnd(), i, &rect))
                continue;
            // The control's own rectangles leave a margin at the top; the
            // ribbon's tabs stand on the group area.
            rect.bottom = client.bottom;
            wchar_t text[128] = L"";
            TCITEMW item {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 128;
            TabCtrl_GetItem(Hwnd(), i, &item);
            if (i == selected) {
                SetBkColor(dc, scheme.tabSelected);
                ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
            }
            SetTextColor(dc, i == selected ? scheme.tabSelectedText : scheme.tabText);
            DrawTextW(dc, text, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
        }
        SelectObject(dc, old);
    }

    Ribbon& m_ribbon;
};

// An edit box whose Enter raises the ribbon's event.
class Ribbon::EditBox : public Wnd {
public:
    EditBox(Ribbon& ribbon, UINT id)
        : m_ribbon(ribbon)
        , m_id(id)
    {
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN && wParam == VK_RETURN) {
            if (m_ribbon.onEditEnter)
                m_ribbon.onEditEnter(m_id, GetText());
            return 0;
        }
        if (message == WM_CHAR && (wParam == L'\r' || wParam == L'\n'))
            return 0; // no beep for the Enter that was used
        return Default(message, wParam, lParam);
    }

private:
    Ribbon& m_ribbon;
    UINT m_id;
};

HWND Ribbon::Control::Window() const
{
    if (edit)
        return edit->Hwnd();
    if (label)
        return label;
    return button.Hwnd();
}

Ribbon::Ribbon()
    : m_scheme(RibbonScheme::DarkGray())
{
}

Ribbon::~Ribbon()
{
    // The controls' windows are children of the group windows: destroy the
    // groups' windows last, after each control's object let go of its own.
    m_controls.clear();
    for (Tab& tab : m_tabs)
        tab.groups.clear();
    if (m_tooltip)
        DestroyWindow(m_tooltip);
}

int Ribbon::Scale(int px) const { return Dpi::Scale(px); }

std::wstring Ribbon::Caption(UINT id) const { return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).caption; }

std::wstring Ribbon::Tooltip(UINT id) const { return SplitCommandText(m_texts ? m_texts(id) : std::wstring()).tooltip; }

bool Ribbon::Create(HWND frame, const RibbonTable& table, RibbonTextSource texts)
{
    m_texts = std::move(texts);
    if (!RegisterWindowClass(kRibbonClass, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW))
        || !RegisterWindowClass(kGroupClass, 0, nullptr, nullptr, nullptr, LoadCursorW(nullptr, IDC_ARROW)))
        return false;
    RECT client {};
    GetClientRect(frame, &client);
    if (!Wnd::Create(kRibbonClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
            RECT { 0, 0, client.right, 1 }, frame, 0))
        return false;
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr, nullptr, nullptr);
    if (m_tooltip) {
        SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, Scale(kTooltipWidth));
        SendMessageW(m_tooltip, TTM_SETDELAYTIME, TTDT_INITIAL, kTooltipDelay);
        RECT margin { Scale(2), Scale(2), Scale(2), Scale(2) };
        SendMessageW(m_tooltip, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    }
    m_backstage = std::make_unique<Backstage>();
    if (!m_backstage->Create(frame, table.systemButton, m_texts))
        return false;
    if (!Build(table) || !m_quickAccess.Create(Hwnd(), frame, m_texts, table.contextMenu))
        return false;
    m_quickAccess.onWidthChanged = [this] { PlaceTabRow(); };
    ApplyFont();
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
    if (!m_tabStrip->CreateControl(WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER, 0,
            RECT { 0, 0, 0, 0 }, Hwnd(), kTabControlId))
        return false;
    m_tabControl = m_tabStrip->Hwnd();

    for (const RibbonTab& tabDefinition : table.tabs) {
        int tabIndex = static_cast<int>(m_tabs.size());
        m_tabs.push_back(Tab { tabDefinition.captionId, {} });
        std::wstring tabCaption = m_texts ? m_texts(tabDefinition.captionId) : std::wstring();
        TCITEMW item {};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<wchar_t*>(tabCaption.c_str());
        TabCtrl_InsertItem(m_tabControl, tabIndex, &item);
        for (const RibbonGroup& groupDefinition : tabDefinition.groups) {
            auto group = std::make_unique<Group>(*this);
            std::wstring groupCaption = m_texts ? m_texts(groupDefinition.captionId) : std::wstring();
            if (!group->Create(kGroupClass, groupCaption.c_str(), WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
                    RECT { 0, 0, 0, 0 }, Hwnd(), groupDefinition.captionId))
                return false;
            for (const RibbonItem& itemDefinition : groupDefinition.items) {
                auto control = std::make_unique<Control>();
                control->kind = itemDefinition.kind;
                control->id = itemDefinition.id;
                control->tab = tabIndex;
                control->width = itemDefinition.width;
                control->menu = itemDefinition.menu;
                Control* raw = control.get();
                switch (itemDefinition.kind) {
                case RibbonItemKind::Button:
                case RibbonItemKind::Popup:
                    if (!control->button.Create(group->Hwnd(), itemDefinition.id, Caption(itemDefinition.id), RECT {}))
                        return false;
                    control->button.onDraw
                        = [this, raw](const DRAWITEMSTRUCT& item, bool hot) { DrawButton(item, hot, *raw); };
                    break;
                case RibbonItemKind::Label: {
                    std::wstring text = m_texts ? m_texts(itemDefinition.id) : std::wstring();
                    control->label = CreateWindowExW(0, L"STATIC", text.c_str(),
                        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0, 0, 0, group->Hwnd(),
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(itemDefinition.id)), nullptr, nullptr);
                    if (!control->label)
                        return false;
                    break;
                }
                case RibbonItemKind::Edit:
                    control->edit = std::make_unique<EditBox>(*this, itemDefinition.id);
                    if (!control->edit->CreateControl(L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, RECT {}, group->Hwnd(),
                            itemDefinition.id))
                        return false;
                    break;
                }
                if (m_tooltip && itemDefinition.kind != RibbonItemKind::Label) {
                    TOOLINFOW tool {};
                    tool.cbSize = TTTOOLINFOW_V2_SIZE;
                    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
                    tool.hwnd = Hwnd();
                    tool.uId = reinterpret_cast<UINT_PTR>(control->Window());
                    tool.lpszText = LPSTR_TEXTCALLBACKW;
                    SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
                }
                group->controls.push_back(raw);
                m_controls.push_back(std::move(control));
            }
            m_tabs.back().groups.push_back(std::move(group));
        }
    }
    return true;
}

void Ribbon::ApplyFont()
{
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
    Layout();
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Ribbon::SetFontHeight(int height)
{
    m_fontHeight = height;
    if (IsWindow())
        ApplyFont();
}

void Ribbon::SetScheme(const RibbonScheme& scheme)
{
    m_scheme = scheme;
    if (m_backstage)
        m_backstage->SetScheme(scheme);
    m_quickAccess.SetScheme(scheme);
    if (IsWindow())
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Ribbon::Layout()
{
    HDC dc = GetDC(Hwnd());
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    int textHeight = metrics.tmHeight;
    m_tabRowHeight = textHeight + Scale(10);
    int rowHeight = textHeight + Scale(8);
    m_captionHeight = textHeight + Scale(4);
    int padding = Scale(kGroupPadding);
    int groupHeight = padding + kRowsPerColumn * rowHeight + m_captionHeight;

    int systemWidth = TextWidth(dc, WithoutPrefix(m_systemButton.GetText())) + Scale(28);
    m_systemButton.Move(RECT { 0, 0, systemWidth, m_tabRowHeight });
    TabCtrl_SetPadding(m_tabControl, Scale(10), Scale(3));
    RECT client = ClientRect();
    PlaceTabRow();

    for (Tab& tab : m_tabs) {
        int x = 0;
        for (auto& group : tab.groups) {
            // Columns of up to three controls; an edit box and its label share one.
            int left = padding;
            int row = 0;
            int columnWidth = 0;
            for (Control* control : group->controls) {
                int width = 0;
                std::wstring text = WithoutPrefix(control->button.IsWindow() ? control->button.GetText() : L"");
                switch (control->kind) {
                case RibbonItemKind::Button:
                    width = TextWidth(dc, text) + Scale(kButtonPadding);
                    break;
                case RibbonItemKind::Popup:
                    width = TextWidth(dc, text) + Scale(kButtonPadding) + Scale(kArrowWidth);
                    break;
                case RibbonItemKind::Label: {
                    wchar_t label[256] = L"";
                    GetWindowTextW(control->label, label, 256);
                    width = TextWidth(dc, label) + Scale(4);
                    break;
                }
                case RibbonItemKind::Edit:
                    width = Scale(control->width > 0 ? control->width : 150);
                    break;
                }
                if (row == kRowsPerColumn) {
                    left += columnWidth + Scale(2);
                    row = 0;
                    columnWidth = 0;
                }
                int top = padding + row * rowHeight;
                control->rect = RECT { left, top, left + width, top + rowHeight - Scale(2) };
                columnWidth = std::max(columnWidth, width);
                ++row;
            }
            int contentWidth = left + columnWidth + padding;
            std::wstring caption = group->GetText();
            int groupWidth = std::max(contentWidth, TextWidth(dc, caption) + Scale(12)) + 1;
            // Every control of a column is as wide as the widest (buttons only).
            for (Control* control : group->controls) {
                if (control->kind == RibbonItemKind::Button || control->kind == RibbonItemKind::Popup) {
                    for (Control* other : group->controls) {
                        if (other->rect.left == control->rect.left
                            && (other->kind == RibbonItemKind::Button || other->kind == RibbonItemKind::Popup))
                            control->rect.right = std::max(control->rect.right, other->rect.right);
                    }
                }
                MoveWindow(control->Window(), control->rect.left, control->rect.top,
                    control->rect.right - control->rect.left, control->rect.bottom - control->rect.top, TRUE);
            }
            group->SetWidth(groupWidth);
            group->Move(RECT { x, m_tabRowHeight, x + groupWidth, m_tabRowHeight + groupHeight });
            x += groupWidth;
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Hwnd(), dc);

    int height = m_tabRowHeight + (m_minimized ? 0 : groupHeight + Scale(2)) + Scale(1);
    bool changed = height != m_height;
    m_height = height;
    SetWindowPos(Hwnd(), nullptr, 0, 0, client.right, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (changed && onHeightChanged)
        onHeightChanged();
}

int Ribbon::GetSelectedTab() const { return m_tabControl ? TabCtrl_GetCurSel(m_tabControl) : -1; }

void Ribbon::SelectTab(int index)
{
    if (index < 0 || index >= TabCount())
        return;
    TabCtrl_SetCurSel(m_tabControl, index);
    ShowTab(index);
}

UINT Ribbon::TabId(int index) const
{
    return index >= 0 && index < TabCount() ? m_tabs[static_cast<size_t>(index)].captionId : 0;
}

void Ribbon::ShowTab(int index)
{
    m_shownTab = index;
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        for (auto& group : m_tabs[t].groups)
            group->Show(static_cast<int>(t) == index && !m_minimized ? SW_SHOWNA : SW_HIDE);
    }
    InvalidateRect(m_tabControl, nullptr, FALSE);
}

const Ribbon::Control* Ribbon::FindControl(HWND window) const
{
    for (const auto& control : m_controls) {
        if (control->Window() == window)
            return control.get();
    }
    return nullptr;
}

void Ribbon::SetMinimized(bool minimized)
{
    if (minimized == m_minimized)
        return;
    m_minimized = minimized;
    ShowTab(m_shownTab);
    if (IsWindow())
        Layout();
}

// The system button, the quick access toolbar beside it, then the tabs.
void Ribbon::PlaceTabRow()
{
    RECT systemButton {};
    GetWindowRect(m_systemButton.Hwnd(), &systemButton);
    int left = systemButton.right - systemButton.left + Scale(2);
    if (const int width = m_quickAccess.RequiredWidth()) {
        m_quickAccess.Move(RECT { left, 0, left + width, m_tabRowHeight });
        left += width + Scale(2);
    }
    MoveWindow(m_tabControl, left, 0, std::max<int>(0, ClientRect().right - left), m_tabRowHeight, TRUE);
}

void Ribbon::OnContextMenu(HWND window, LPARAM point)
{
    POINT screen { GET_X_LPARAM(point), GET_Y_LPARAM(point) };
    const Control* control = nullptr;
    if (point == -1) {
        // From the keyboard: the focused control, below it.
        control = FindControl(GetFocus());
        RECT rect {};
        GetWindowRect(control ? control->Window() : window, &rect);
        screen = POINT { rect.left, rect.bottom };
    } else {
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

void Ribbon::ForwardCommand(UINT id) { SendMessageW(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

void Ribbon::OpenBackstage()
{
    if (m_backstage->IsShown())
        m_backstage->Hide();
    else
        m_backstage->Show(m_query);
}

void Ribbon::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT code = HIWORD(wParam);
    const Control* control = FindControl(reinterpret_cast<HWND>(lParam));
    if (!control || control->kind == RibbonItemKind::Label || control->kind == RibbonItemKind::Edit)
        return; // edit notifications stay here; Enter has its own event
    if (code != BN_CLICKED)
        return;
    if (control->kind == RibbonItemKind::Popup)
        DropDown(*control);
    else
        ForwardCommand(control->id);
}

HMENU Ribbon::BuildPopupMenu(UINT popupId, int tab) const
{
    const Control* popup = nullptr;
    for (const auto& control : m_controls) {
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
        if (caption.empty())
            caption = item.captionId != 0 ? (m_texts ? m_texts(item.captionId) : L"") : Caption(item.id);
        AppendMenuW(menu, MF_STRING, item.id, caption.c_str());
    }
    if (m_query)
        Menu::ApplyCommandStates(menu, m_query);
    return menu;
}

void Ribbon::DropDown(const Control& control)
{
    HMENU menu = BuildPopupMenu(control.id, control.tab);
    if (!menu)
        return;
    RECT rect {};
    GetWindowRect(control.Window(), &rect);
    UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
        menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, rect.left, rect.bottom, Hwnd(), nullptr));
    DestroyMenu(menu);
    if (chosen != 0)
        ForwardCommand(chosen);
}

void Ribbon::SetPopupItems(int tab, UINT popupId, const std::vector<RibbonMenuItem>& items)
{
    for (auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Popup && control->id == popupId && (tab < 0 || control->tab == tab))
            control->menu = items;
    }
}

void Ribbon::AddPopupItem(UINT popupId, const RibbonMenuItem& item)
{
    for (auto& control : m_controls) {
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
        menu.erase(std::remove_if(menu.begin(), menu.end(), [itemId](const auto& item) { return item.id == itemId; }),
            menu.end());
    }
}

std::wstring Ribbon::GetEditText(UINT id) const
{
    int shown = GetSelectedTab();
    for (const auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Edit && control->id == id && control->tab == shown)
            return control->edit->GetText();
    }
    return std::wstring();
}

void Ribbon::SetEditText(UINT id, const std::wstring& text)
{
    for (auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Edit && control->id == id)
            control->edit->SetText(text);
    }
}

bool Ribbon::IsEditing(UINT id) const
{
    HWND focus = GetFocus();
    for (const auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Edit && control->id == id && control->edit->Hwnd() == focus)
            return true;
    }
    return false;
}

void Ribbon::UpdateCommandStates(const CommandQuery& query)
{
    m_query = query;
    if (!query)
        return;
    for (auto& control : m_controls) {
        if (control->kind == RibbonItemKind::Label)
            continue;
        CmdState state(control->id);
        query(state);
        HWND window = control->Window();
        if ((IsWindowEnabled(window) != FALSE) != state.enabled)
            EnableWindow(window, state.enabled);
        if (control->kind != RibbonItemKind::Edit)
            control->button.SetChecked(state.checked);
    }
    if (m_backstage->IsShown())
        m_backstage->UpdateCommandStates(query);
}

void Ribbon::DrawButton(const DRAWITEMSTRUCT& item, bool hot, const Control& control)
{
    HDC dc = item.hDC;
    bool enabled = !(item.itemState & ODS_DISABLED);
    bool pressed = (item.itemState & ODS_SELECTED) != 0;
    COLORREF fill = m_scheme.groupArea;
    if (enabled && (pressed || control.button.IsChecked()))
        fill = m_scheme.buttonPressed;
    else if (enabled && hot)
        fill = m_scheme.buttonHot;
    SetBkColor(dc, fill);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &item.rcItem, nullptr, 0, nullptr);
    RECT text = item.rcItem;
    COLORREF colour = enabled ? m_scheme.groupText : m_scheme.disabledText;
    if (control.kind == RibbonItemKind::Popup) {
        // A small triangle pointing down at the right.
        int size = Scale(3);
        int cx = text.right - Scale(kArrowWidth) / 2 - Scale(2);
        int cy = (text.top + text.bottom) / 2;
        POINT arrow[3] = { { cx - size, cy - size / 2 }, { cx + size, cy - size / 2 }, { cx, cy + size / 2 + 1 } };
        SetDCBrushColor(dc, colour);
        SetDCPenColor(dc, colour);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
        Polygon(dc, arrow, 3);
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        text.right -= Scale(kArrowWidth);
    }
    std::wstring caption = control.button.GetText();
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
        DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_HIDEPREFIX);
    SelectObject(dc, oldFont);
}

void Ribbon::Paint(HDC dc)
{
    PaintRibbonBackground(dc, ClientRect(), m_tabRowHeight, true, m_scheme, Dpi::ScreenDpi());
}

LRESULT Ribbon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        Paint(dc);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_SIZE:
        PlaceTabRow();
        if (m_backstage && m_backstage->IsShown())
            m_backstage->FitToFrame();
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(reinterpret_cast<HWND>(wParam), lParam);
        return 0;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case WM_NOTIFY: {
        NMHDR& header = *reinterpret_cast<NMHDR*>(lParam);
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
            const Control* control = FindControl(tool);
            m_tipText = control ? Tooltip(control->id) : std::wstring();
            std::wstring title = control ? WithoutPrefix(Caption(control->id)) : std::wstring();
            SendMessageW(m_tooltip, TTM_SETTITLEW, TTI_NONE, reinterpret_cast<LPARAM>(title.c_str()));
            info.lpszText = const_cast<wchar_t*>(m_tipText.c_str());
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

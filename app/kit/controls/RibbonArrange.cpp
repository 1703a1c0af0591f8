// The ribbon's layout: measuring the groups, fitting them into the width,
// placing windows; the minimised ribbon and the drop-downs.
#include "kit/controls/Ribbon.h"

#include "kit/app/Dpi.h"
#include "kit/controls/RibbonParts.h"

#include <commctrl.h>

#include <algorithm>
#include <limits>

namespace kit {
namespace {

    // Shows or hides a window when its own visible flag differs.
    void ShowIf(HWND window, bool show)
    {
        // SW_SHOWNA shows a window without activating it, so showing a control never takes
        // activation from the frame or an open drop-down. WS_VISIBLE is the window's own flag, so
        // a control inside a hidden group still counts as shown. A null window is left alone.
        if (window && ((GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0) != show)
            ShowWindow(window, show ? SW_SHOWNA : SW_HIDE);
    }

    // A screen rectangle moved into the work area of the monitor it is on.
    RECT KeepOnScreen(RECT rect)
    {
        MONITORINFO monitor {};
        monitor.cbSize = sizeof(monitor);
        // Only the horizontal position is corrected. When the monitor cannot be read, the
        // rectangle comes back unchanged. The right edge is fixed before the left, so a rectangle
        // wider than the work area ends at the work area's left edge. For example, with a work
        // area of 0..1920, a rectangle at 1800..2100 moves by -180 to 1620..1920.
        if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor))
            return rect;
        const RECT& work = monitor.rcWork;
        if (rect.right > work.right)
            OffsetRect(&rect, work.right - rect.right, 0);
        if (rect.left < work.left)
            OffsetRect(&rect, work.left - rect.left, 0);
        return rect;
    }

} // namespace

int Ribbon::TextWidth(HDC dc, const std::wstring& text) const
{
    // DT_CALCRECT with an empty rectangle only measures, in the font the caller selected into
    // `dc`. The single line's width comes back in rect.right.
    RECT rect { 0, 0, 0, 0 };
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_SINGLELINE | DT_CALCRECT);
    return rect.right;
}

void Ribbon::Layout()
{
    if (!IsWindow())
        return;
    // Key tips stand at control positions, and a dropped group holds the group area's places. Both
    // are ended before the places are measured again.
    EndKeyTips(false);
    CloseDropDowns();
    HDC dc = GetDC(Hwnd());
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    TEXTMETRICW text {};
    GetTextMetricsW(dc, &text);
    // Metrics follow the screen DPI and the height of the ribbon's own font.
    m_metrics = RibbonMetrics::For(Dpi::ScreenDpi(), text.tmHeight);
    m_tabRowHeight = text.tmHeight + Scale(10);
    // The measure captures `dc`, so every LayoutRibbonGroup call must finish before the ReleaseDC
    // below.
    const TextMeasure measure = [this, dc](const std::wstring& line) { return TextWidth(dc, line); };
    for (Tab& tab : m_tabs) {
        for (auto& group : tab.groups) {
            std::vector<RibbonControlSpec> specs;
            for (const Control* control : group->controls) {
                RibbonControlSpec spec;
                spec.kind = control->kind;
                spec.large = control->large;
                if (control->kind == RibbonItemKind::Label) {
                    wchar_t label[256] = L"";
                    GetWindowTextW(control->label, label, 256);
                    spec.caption = label;
                } else if (control->kind != RibbonItemKind::Edit) {
                    spec.caption = control->button.GetText();
                }
                // A control without its own width is given 150 pixels at 96 DPI, then scaled.
                spec.width = Scale(control->width > 0 ? control->width : 150);
                specs.push_back(spec);
            }
            // Every group is measured once at every size. Arrange can then fit the groups to any
            // width without measuring text again.
            for (int size = 0; size < kRibbonGroupSizes; ++size) {
                group->places[static_cast<size_t>(size)]
                    = LayoutRibbonGroup(specs, group->caption, static_cast<RibbonGroupSize>(size), m_metrics, measure);
            }
        }
    }
    SelectObject(dc, oldFont);
    ReleaseDC(Hwnd(), dc);
    // The order matters: Arrange reads m_tabRowHeight and m_metrics set above, and UpdateHeight
    // reads both.
    LayoutTabRow();
    Arrange();
    UpdateHeight();
}

int Ribbon::TabsWidth() const
{
    const int count = TabCtrl_GetItemCount(m_tabControl);
    // Without tabs, the tabs need no room.
    if (count <= 0)
        return 0;
    // Half the int maximum stays huge, yet it cannot overflow when LayoutTabRow subtracts it from
    // the free room. The quick access toolbar then gets no room.
    RECT first {};
    RECT last {};
    // A tab out of sight: the row has scrolled its tabs, they need more than it has.
    if (!TabCtrl_GetItemRect(m_tabControl, 0, &first) || !TabCtrl_GetItemRect(m_tabControl, count - 1, &last))
        return std::numeric_limits<int>::max() / 2;
    // The selected tab stands out a little on either side.
    return last.right - first.left + Scale(4);
}

// The tab row, left to right: the system button, the quick access toolbar
// (when it holds a command) in the room that the tabs leave, then the tabs.
void Ribbon::LayoutTabRow()
{
    if (!m_tabControl)
        return;
    HDC dc = GetDC(Hwnd());
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    // The system button is its caption's width plus 28 pixels at 96 DPI, scaled.
    const int systemWidth = TextWidth(dc, m_systemButton.GetText()) + Scale(28);
    SelectObject(dc, oldFont);
    ReleaseDC(Hwnd(), dc);
    const RECT client = ClientRect();
    const int gap = Scale(2);
    m_systemButton.Move(RECT { 0, 0, systemWidth, m_tabRowHeight }, false);
    int left = systemWidth + gap;
    // The tabs are measured with all the row's room: in less, the tab control
    // scrolls them and no longer tells how wide the first ones are.
    MoveWindow(m_tabControl, left, 0, std::max<int>(0, client.right - left), m_tabRowHeight, FALSE);
    // The toolbar is offered what the tabs leave. With a client width of 800, a system button of
    // 60 and a gap of 2, left is 62. If the tabs need 500, the offer is 800-62-2-500 = 236
    // (possibly negative).
    const int width = m_quickAccess.FittedWidth(client.right - left - gap - TabsWidth());
    m_quickAccess.Move(RECT { left, 0, left + width, m_tabRowHeight }, false);
    // A toolbar of width 0 takes no gap either.
    if (width > 0)
        left += width + gap;
    MoveWindow(m_tabControl, left, 0, std::max<int>(0, client.right - left), m_tabRowHeight, FALSE);
    // What moved shows its new face at once: a moved window keeps the pixels it had.
    RECT row { 0, 0, client.right, m_tabRowHeight };
    RedrawWindow(Hwnd(), &row, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Ribbon::Arrange()
{
    if (!m_groupArea)
        return;
    const int width = ClientRect().right;
    const int height = m_metrics.GroupHeight();
    // While the tab drop-down is open, the group area is its child, sized by DropDown::Open, so it
    // is not moved here.
    if (!m_tabDropDown->IsOpen())
        MoveWindow(m_groupArea->Hwnd(), 0, m_tabRowHeight, width, height, TRUE);
    // All tabs are fitted, not only the shown one, so showing another tab only needs
    // UpdateVisibility.
    for (Tab& tab : m_tabs) {
        std::vector<std::array<int, kRibbonGroupSizes>> widths;
        for (const auto& group : tab.groups) {
            std::array<int, kRibbonGroupSizes> row {};
            for (size_t size = 0; size < row.size(); ++size)
                row[size] = group->places[size].width;
            widths.push_back(row);
        }
        // One size is chosen per group, in the groups' order, from each group's width at every
        // size and the ribbon's width.
        const std::vector<RibbonGroupSize> sizes = FitRibbonGroups(widths, width);
        int x = 0;
        for (size_t i = 0; i < tab.groups.size(); ++i) {
            Group& group = *tab.groups[i];
            group.size = sizes[i];
            const RibbonGroupPlace& place = group.places[static_cast<size_t>(group.size)];
            // Slots stand side by side from x = 0, each as wide as its group's chosen size.
            group.slot = RECT { x, 0, x + place.width, height };
            x += place.width;
            // The collapsed button's rectangle is relative to its group's slot. It is moved into
            // group-area coordinates.
            RECT button = place.collapsedButton;
            OffsetRect(&button, group.slot.left, 0);
            group.collapsed.Move(button);
            // The controls are not moved here. placesPending makes UpdateVisibility apply the size
            // when the group is next shown. A dropped group keeps its full size inside its
            // drop-down.
            if (!group.dropped)
                group.placesPending = true;
        }
    }
    UpdateVisibility();
    // Groups and collapsed groups' buttons moved: each shows its new face, not the pixels it took along.
    RedrawWindow(m_groupArea->Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Ribbon::ApplyGroupSize(Group& group, RibbonGroupSize size)
{
    group.shownSize = size;
    group.placesPending = false;
    const RibbonGroupPlace& place = group.places[static_cast<size_t>(size)];
    // A dropped group is sized by its drop-down, so only the controls inside it are placed.
    if (!group.dropped)
        group.Move(RECT { group.slot.left, 0, group.slot.left + place.width, m_metrics.GroupHeight() });
    for (size_t i = 0; i < group.controls.size(); ++i) {
        Control& control = *group.controls[i];
        // place.controls is indexed like group.controls, the same order in which Layout built the
        // specs.
        control.place = place.controls[i];
        const RECT& r = control.place.rect;
        MoveWindow(control.Window(), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
        ShowIf(control.Window(), control.place.look != RibbonLook::Hidden);
    }
    // The controls moved without redrawing (one update for the whole group),
    // and the group clips its children: invalidating the group alone would
    // leave every control showing the pixels that stood where it is now.
    RedrawWindow(group.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Sizes are applied lazily: only groups of the shown tab with pending places are laid out.
void Ribbon::UpdateVisibility()
{
    for (size_t t = 0; t < m_tabs.size(); ++t) {
        const bool shown = static_cast<int>(t) == m_shownTab;
        for (auto& group : m_tabs[t].groups) {
            if (shown && group->placesPending && !group->dropped)
                ApplyGroupSize(*group, group->size);
            const bool collapsed = group->size == RibbonGroupSize::Collapsed;
            // A dropped group stays visible whatever the tab. Otherwise a group shows only on the
            // shown tab and when not collapsed, in which case its collapsed button shows instead.
            ShowIf(group->Hwnd(), group->dropped || (shown && !collapsed));
            ShowIf(group->collapsed.Hwnd(), shown && collapsed);
        }
    }
    if (m_groupArea)
        ShowIf(m_groupArea->Hwnd(), !m_minimized || m_tabDropDown->IsOpen());
}

void Ribbon::UpdateHeight()
{
    // Unminimised, a tab row of 26 and a group height of 92 at 96 DPI give 26+92+2+1 = 121.
    const int height
        = m_minimized ? m_tabRowHeight + 1 : m_tabRowHeight + m_metrics.GroupHeight() + Scale(2) + Scale(1);
    const bool changed = height != m_height;
    m_height = height;
    // The window is resized on every call, but onHeightChanged is raised only when the height
    // really changed.
    SetWindowPos(Hwnd(), nullptr, 0, 0, ClientRect().right, m_height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (changed && onHeightChanged)
        onHeightChanged();
}

void Ribbon::SetMinimized(bool minimized)
{
    // Setting the same state again does nothing.
    if (minimized == m_minimized)
        return;
    // Tips end and drop-downs close before the flag changes. The group area then returns from the
    // tab drop-down while the ribbon still counts as minimised.
    EndKeyTips(false);
    CloseDropDowns();
    m_minimized = minimized;
    // A tab that had been kept from dropping may drop again after the state changes.
    m_noDropTab = -1;
    UpdateVisibility();
    UpdateHeight();
    RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    if (onMinimizedChanged)
        onMinimizedChanged(minimized);
}

bool Ribbon::IsOwnDropDown(HWND window) const
{
    return window
        && ((m_tabDropDown && window == m_tabDropDown->Hwnd())
            || (m_groupDropDown && window == m_groupDropDown->Hwnd()));
}

HWND Ribbon::KeyReceiver() const
{
    // A collapsed group can drop down over the minimised ribbon's drop-down, so the group's
    // drop-down is the inner one and is checked first.
    if (m_groupDropDown && m_groupDropDown->IsOpen())
        return m_groupDropDown->Hwnd();
    if (m_tabDropDown && m_tabDropDown->IsOpen())
        return m_tabDropDown->Hwnd();
    return Hwnd();
}

void Ribbon::FocusKeyReceiver()
{
    // The flag makes OnDropDownDeactivated ignore the deactivation that this SetFocus causes in an
    // open drop-down.
    m_movingFocus = true;
    SetFocus(KeyReceiver());
    m_movingFocus = false;
}

void Ribbon::DropTab()
{
    if (!m_minimized || m_shownTab < 0)
        return;
    CloseDropDowns();
    RECT ribbon {};
    GetWindowRect(Hwnd(), &ribbon);
    // The group area keeps its width inside the drop-down's frame.
    const int top = ribbon.top + m_tabRowHeight;
    // The rectangle is one pixel wider on each side and two pixels taller. Open insets the content
    // by one pixel, so the group area keeps the ribbon's width.
    RECT screen { ribbon.left - 1, top, ribbon.right + 1, top + m_metrics.GroupHeight() + 2 };
    m_movingFocus = true;
    m_tabDropDown->Open(GetAncestor(Hwnd(), GA_ROOT), m_groupArea->Hwnd(), screen);
    m_movingFocus = false;
    UpdateVisibility();
    InvalidateRect(m_tabControl, nullptr, FALSE);
}

void Ribbon::DropGroup(Group& group)
{
    // Only a collapsed group drops down.
    if (group.size != RibbonGroupSize::Collapsed)
        return;
    CloseGroupDropDown();
    const RibbonGroupPlace& full = group.places[static_cast<size_t>(RibbonGroupSize::Full)];
    // `dropped` is set before ApplyGroupSize, so the group is not moved back into its slot in the
    // group area.
    group.dropped = true;
    m_droppedGroup = &group;
    ApplyGroupSize(group, RibbonGroupSize::Full);
    RECT button {};
    GetWindowRect(group.collapsed.Hwnd(), &button);
    // The drop-down hangs below the collapsed button, at the full width plus the two frame pixels,
    // and is kept within the monitor horizontally.
    RECT screen = KeepOnScreen(
        RECT { button.left, button.bottom, button.left + full.width + 2, button.bottom + m_metrics.GroupHeight() + 2 });
    // Over the minimised ribbon's drop-down, that drop-down owns the group's one, and
    // OnDropDownDeactivated recognises the activation moving between them.
    HWND owner = m_tabDropDown->IsOpen() ? m_tabDropDown->Hwnd() : GetAncestor(Hwnd(), GA_ROOT);
    m_movingFocus = true;
    m_groupDropDown->Open(owner, group.Hwnd(), screen);
    m_movingFocus = false;
    InvalidateRect(group.collapsed.Hwnd(), nullptr, FALSE);
}

void Ribbon::CloseGroupDropDown()
{
    if (!m_groupDropDown || !m_groupDropDown->IsOpen())
        return;
    Group* group = m_droppedGroup;
    m_droppedGroup = nullptr;
    // Close hands the group back to the group area.
    m_groupDropDown->Close(m_groupArea->Hwnd());
    if (group) {
        group->dropped = false;
        // The group returns to its slot at its fitted size; when that size is collapsed,
        // UpdateVisibility below hides it again.
        ApplyGroupSize(*group, group->size);
        InvalidateRect(group->collapsed.Hwnd(), nullptr, FALSE);
    }
    UpdateVisibility();
}

void Ribbon::CloseTabDropDown()
{
    if (!m_tabDropDown || !m_tabDropDown->IsOpen())
        return;
    m_tabDropDown->Close(Hwnd());
    // Back in the ribbon, the group area is placed under the tab row again, at the ribbon's width.
    MoveWindow(m_groupArea->Hwnd(), 0, m_tabRowHeight, ClientRect().right, m_metrics.GroupHeight(), FALSE);
    UpdateVisibility();
    InvalidateRect(m_tabControl, nullptr, FALSE);
}

void Ribbon::CloseDropDowns()
{
    // The group goes first: it may sit inside the group area, which is itself inside the tab
    // drop-down.
    CloseGroupDropDown();
    CloseTabDropDown();
}

void Ribbon::OnDropDownDeactivated(DropDown& dropDown, HWND activated)
{
    // A closed drop-down, or a focus move the ribbon makes itself, closes nothing.
    if (!dropDown.IsOpen() || m_movingFocus)
        return;
    // Activation moving from the tab drop-down to a group's drop-down closes nothing. Moving from
    // a group's back to the tab's closes only the group's.
    if (IsOwnDropDown(activated)) {
        // Back from a collapsed group to the minimised ribbon's drop-down.
        if (&dropDown == m_groupDropDown.get())
            CloseGroupDropDown();
        return;
    }
    // The click that takes the focus away on the dropped tab itself closes it for good.
    if (m_tabDropDown->IsOpen() && GetKeyState(VK_LBUTTON) < 0) {
        POINT cursor {};
        GetCursorPos(&cursor);
        ScreenToClient(m_tabControl, &cursor);
        TCHITTESTINFO hit { cursor, 0 };
        // GetKeyState is negative while the left button is down. If the click lands on the dropped
        // tab, m_noDropTab keeps the following button-down from opening it again.
        if (TabCtrl_HitTest(m_tabControl, &hit) == m_shownTab)
            m_noDropTab = m_shownTab;
    }
    // The tips end without restoring focus, because the focus went elsewhere.
    const bool tips = IsShowingKeyTips();
    CloseDropDowns();
    if (tips)
        EndKeyTips(false);
}

void Ribbon::OnTabButtonDown(int index)
{
    // Any click consumes the mark. If tab 2's drop-down closed by a click on tab 2, that click
    // does not drop it, but the next click on tab 2 does.
    const int noDrop = m_noDropTab;
    m_noDropTab = -1;
    EndKeyTips(false);
    if (m_minimized && index >= 0 && index != noDrop)
        DropTab();
}

// --- The inner windows ---

LRESULT Ribbon::Group::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // WM_PAINT paints the whole client, so erasing is skipped.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        m_ribbon.PaintGroup(dc, *this, ClientRect());
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_COMMAND:
        // Buttons and edit boxes report to their group: the ribbon decides.
        return m_ribbon.Send(WM_COMMAND, wParam, lParam);
    // Labels are drawn in the scheme's colours; the stock DC brush takes its colour from this
    // call.
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, m_ribbon.m_scheme.groupText);
        SetBkColor(dc, m_ribbon.m_scheme.groupArea);
        SetDCBrushColor(dc, m_ribbon.m_scheme.groupArea);
        return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // A click ends the key tips, and default handling still follows.
        m_ribbon.EndKeyTips(false);
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

LRESULT Ribbon::GroupArea::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        m_ribbon.PaintGroupArea(dc, ClientRect());
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_COMMAND:
        // Collapsed groups' buttons are children of the group area, and their commands go to the
        // ribbon.
        return m_ribbon.Send(WM_COMMAND, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        m_ribbon.EndKeyTips(false);
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

int Ribbon::TabStrip::HitTest(LPARAM point) const
{
    // The coordinates are signed short client coordinates. The tab control returns -1 off any tab.
    TCHITTESTINFO hit { { static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)) }, 0 };
    return TabCtrl_HitTest(Hwnd(), &hit);
}

LRESULT Ribbon::TabStrip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        m_ribbon.PaintTabRow(dc, Hwnd());
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // The tab control selects the tab; a minimised ribbon then drops its groups down.
        const int index = HitTest(lParam);
        // Default runs first, so the tab control has already selected the tab before a minimised
        // ribbon drops it.
        LRESULT result = Default(message, wParam, lParam);
        m_ribbon.OnTabButtonDown(index);
        return result;
    }
    case WM_LBUTTONDBLCLK:
        // A double click off any tab gets default handling.
        if (HitTest(lParam) >= 0) {
            m_ribbon.SetMinimized(!m_ribbon.IsMinimized());
            return 0;
        }
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

bool Ribbon::DropDown::Open(HWND owner, HWND content, const RECT& screen)
{
    // The window is created on the first Open and hidden, not destroyed, by Close, so later Opens
    // reuse it.
    if (!IsWindow()
        && !Create(kDropDownClass, L"", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, RECT { 0, 0, 0, 0 }, owner, 0))
        return false;
    // The owner is set again on each Open, because it is either the root window or the tab
    // drop-down.
    SetWindowLongPtrW(Hwnd(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    m_content = content;
    SetParent(content, Hwnd());
    SetWindowPos(content, nullptr, 1, 1, screen.right - screen.left - 2, screen.bottom - screen.top - 2,
        SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetWindowPos(Hwnd(), HWND_TOP, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
        SWP_SHOWWINDOW);
    // The drop-down takes activation and focus, so keys reach it and its deactivation can close
    // it.
    SetActiveWindow(Hwnd());
    SetFocus(Hwnd());
    // The window the drop-down belongs to keeps its active caption, as it would for a menu.
    SendMessageW(GetAncestor(owner, GA_ROOTOWNER), WM_NCACTIVATE, TRUE, 0);
    return true;
}

void Ribbon::DropDown::Close(HWND home)
{
    // Close without open content does nothing.
    if (!m_content)
        return;
    HWND content = m_content;
    m_content = nullptr;
    // The content is hidden before it is reparented, so it does not appear briefly in its home
    // window at drop-down coordinates.
    ShowWindow(content, SW_HIDE);
    SetParent(content, home);
    ShowWindow(Hwnd(), SW_HIDE);
}

bool Ribbon::DropDown::PreTranslateMessage(MSG& msg)
{
    // Key tips see the drop-down's messages before default translation.
    if (m_ribbon.OnKeyTipMessage(msg))
        return true;
    return Wnd::PreTranslateMessage(msg);
}

LRESULT Ribbon::DropDown::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        m_ribbon.PaintDropDown(dc, ClientRect());
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    case WM_ACTIVATE:
        // For WA_INACTIVE, lParam is the window being activated, which may be null.
        if (LOWORD(wParam) == WA_INACTIVE)
            m_ribbon.OnDropDownDeactivated(*this, reinterpret_cast<HWND>(lParam));
        break;
    case WM_KEYDOWN:
    case WM_CHAR: {
        // Keys sent straight to the window, bypassing the message loop, reach the key tips too.
        MSG msg { Hwnd(), message, wParam, lParam, 0, {} };
        if (m_ribbon.OnKeyTipMessage(msg))
            return 0;
        break;
    }
    case WM_COMMAND:
        return m_ribbon.Send(WM_COMMAND, wParam, lParam);
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

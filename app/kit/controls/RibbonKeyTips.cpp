// The ribbon's key tips: three levels (the system button and the tabs; the
// shown tab's controls; a dropped-down group's controls), driven by the
// characters typed while the ribbon, or its innermost drop-down, has the
// keyboard focus.
#include "kit/controls/Ribbon.h"

#include "kit/app/Dpi.h"
#include "kit/controls/KeyTips.h"
#include "kit/controls/RibbonParts.h"
#include "kit/controls/ThemePaint.h"

#include <commctrl.h>

#include <algorithm>

namespace kit {

// Handles Alt alone (character 0) or with a key. Returns false, leaving the key to the caller,
// while the ribbon is hidden or the backstage shows. The first press closes drop-downs, saves the
// focus and shows the tab level; a character that came with it is typed at once.
bool Ribbon::OnKeyMenu(wchar_t character)
{
    if (!IsWindow() || !IsWindowVisible(Hwnd()) || (m_backstage && m_backstage->IsShown()))
        return false;
    if (IsShowingKeyTips() && character == 0) {
        // Alt again: back to where the keyboard was.
        EndKeyTips(true);
        return true;
    }
    if (!IsShowingKeyTips()) {
        CloseDropDowns();
        m_focusBeforeTips = GetFocus();
        ShowKeyTips(TipLevel::Tabs);
    }
    if (character != 0) {
        OnKeyTipCharacter(character);
        // Alt with a key that names nothing shows nothing.
        if (m_tipLevel == TipLevel::Tabs && m_typed.empty())
            EndKeyTips(true);
    }
    return true;
}

// Labels and hidden controls get no tip. An edit's caption comes from Caption(id), any other
// control's from its button text.
void Ribbon::AddControlTips(const Group& group)
{
    for (Control* control : group.controls) {
        if (control->kind == RibbonItemKind::Label || control->place.look == RibbonLook::Hidden)
            continue;
        TipTarget target;
        target.kind = TipTarget::Kind::Control;
        target.control = control;
        target.id = control->id;
        target.caption = control->kind == RibbonItemKind::Edit ? Caption(control->id) : control->button.GetText();
        m_tipTargets.push_back(target);
    }
}

// Rebuilds the tips of one level from scratch. m_tipTargets, m_tipLetters and m_tipWindows are
// read by the same index; a window that fails to open is stored as null to keep them in step.
void Ribbon::ShowKeyTips(TipLevel level)
{
    m_tipWindows.clear();
    m_tipTargets.clear();
    m_tipLetters.clear();
    m_typed.clear();
    m_tipLevel = level;
    switch (level) {
    case TipLevel::None:
        return;
    case TipLevel::Tabs: {
        TipTarget system;
        system.kind = TipTarget::Kind::SystemButton;
        system.id = m_systemButtonId;
        system.caption = m_systemButton.GetText();
        m_tipTargets.push_back(system);
        for (int i = 0; i < TabCount(); ++i) {
            TipTarget tab;
            tab.kind = TipTarget::Kind::Tab;
            tab.tab = i;
            tab.id = TabId(i);
            tab.caption = m_texts ? m_texts(tab.id) : std::wstring();
            m_tipTargets.push_back(tab);
        }
        break;
    }
    case TipLevel::Controls:
        if (m_shownTab < 0 || m_shownTab >= TabCount())
            break;
        for (const auto& group : m_tabs[static_cast<size_t>(m_shownTab)].groups) {
            // A collapsed group that is not dropped down gets one tip for the whole group; a
            // dropped one's controls get their own.
            if (group->size == RibbonGroupSize::Collapsed && !group->dropped) {
                TipTarget collapsed;
                collapsed.kind = TipTarget::Kind::CollapsedGroup;
                collapsed.group = group.get();
                collapsed.id = group->captionId;
                collapsed.caption = group->caption;
                m_tipTargets.push_back(collapsed);
            } else {
                AddControlTips(*group);
            }
        }
        break;
    case TipLevel::GroupControls:
        if (m_droppedGroup)
            AddControlTips(*m_droppedGroup);
        break;
    }
    std::vector<std::wstring> captions;
    for (const TipTarget& target : m_tipTargets)
        captions.push_back(target.caption);
    m_tipLetters = AssignKeyTips(captions);
    // The keyboard first: activating a window may raise it, and the tips must stand above it.
    FocusKeyReceiver();
    // Above the window that shows the controls.
    HWND owner = GetAncestor(KeyReceiver(), GA_ROOT);
    for (size_t i = 0; i < m_tipTargets.size(); ++i) {
        auto tip = std::make_unique<KeyTip>(*this);
        if (tip->Open(owner, m_tipTargets[i].id, m_tipLetters[i], TipCentre(m_tipTargets[i])))
            m_tipWindows.push_back(std::move(tip));
        else
            m_tipWindows.push_back(nullptr);
    }
}

// Does nothing when no tips show. Focus returns only when asked, when the saved window is still
// visible, and when the ribbon's own window is the key receiver. m_movingFocus is set for the span
// of that SetFocus.
void Ribbon::EndKeyTips(bool restoreFocus)
{
    if (m_tipLevel == TipLevel::None)
        return;
    m_tipLevel = TipLevel::None;
    m_tipWindows.clear();
    m_tipTargets.clear();
    m_tipLetters.clear();
    m_typed.clear();
    HWND previous = m_focusBeforeTips;
    m_focusBeforeTips = nullptr;
    if (restoreFocus && previous && IsWindowVisible(previous) && KeyReceiver() == Hwnd()) {
        m_movingFocus = true;
        SetFocus(previous);
        m_movingFocus = false;
    }
}

// Gives each tip's centre in screen coordinates: below the system button, on the tab row's bottom
// for tabs, near a collapsed button's bottom, and for controls by their look.
POINT Ribbon::TipCentre(const TipTarget& target) const
{
    RECT rect {};
    switch (target.kind) {
    case TipTarget::Kind::SystemButton:
        GetWindowRect(m_systemButton.Hwnd(), &rect);
        return POINT { (rect.left + rect.right) / 2, rect.bottom };
    case TipTarget::Kind::Tab: {
        TabCtrl_GetItemRect(m_tabControl, target.tab, &rect);
        // The rect's two corners are mapped from the tab control's client coordinates to the
        // screen.
        MapWindowPoints(m_tabControl, nullptr, reinterpret_cast<POINT*>(&rect), 2);
        RECT row {};
        GetWindowRect(m_tabControl, &row);
        return POINT { (rect.left + rect.right) / 2, row.bottom };
    }
    case TipTarget::Kind::CollapsedGroup:
        GetWindowRect(target.group->collapsed.Hwnd(), &rect);
        return POINT { (rect.left + rect.right) / 2, rect.bottom - Scale(4) };
    case TipTarget::Kind::Control:
        break;
    }
    GetWindowRect(target.control->Window(), &rect);
    switch (target.control->place.look) {
    case RibbonLook::Large:
        // Below the caption, on the group's title band.
        return POINT { (rect.left + rect.right) / 2, rect.bottom + Scale(2) };
    case RibbonLook::Edit:
        return POINT { rect.left + Scale(12), rect.bottom };
    default:
        return POINT { rect.left + m_metrics.buttonPadding + m_metrics.smallImage / 2, rect.bottom };
    }
}

void Ribbon::OnKeyTipCharacter(wchar_t character)
{
    // Control characters below space, such as a WM_CHAR from Backspace or Enter, are ignored.
    if (character < L' ')
        return;
    m_typed += character;
    const KeyTipMatch match = MatchKeyTips(m_tipLetters, m_typed);
    // An exact match presses its tip. Otherwise the character is kept only when some tip starts
    // with the typed text.
    if (match.exact >= 0) {
        PressTip(static_cast<size_t>(match.exact));
        return;
    }
    if (!match.partial) {
        // A key that names nothing is not taken.
        m_typed.pop_back();
        return;
    }
    // Only the tips that still start with what was typed stay.
    for (size_t i = 0; i < m_tipWindows.size(); ++i) {
        if (m_tipWindows[i])
            ShowWindow(m_tipWindows[i]->Hwnd(),
                m_tipLetters[i].compare(0, m_typed.size(), m_typed) == 0 ? SW_SHOWNA : SW_HIDE);
    }
}

void Ribbon::PressTip(size_t index)
{
    // A copy, since ShowKeyTips and EndKeyTips clear m_tipTargets in the branches below.
    const TipTarget target = m_tipTargets[index];
    switch (target.kind) {
    case TipTarget::Kind::SystemButton:
        OpenBackstage();
        return;
    case TipTarget::Kind::Tab: {
        // The page the tab brings may take the focus: the keyboard comes back here,
        // and goes there when the tips end.
        m_movingFocus = true;
        UserSelectsTab(target.tab);
        m_movingFocus = false;
        HWND focus = GetFocus();
        if (focus && focus != Hwnd() && !IsOwnDropDown(GetAncestor(focus, GA_ROOT)))
            m_focusBeforeTips = focus;
        if (m_minimized)
            DropTab();
        ShowKeyTips(TipLevel::Controls);
        return;
    }
    case TipTarget::Kind::CollapsedGroup:
        DropGroup(*target.group);
        ShowKeyTips(TipLevel::GroupControls);
        return;
    case TipTarget::Kind::Control:
        break;
    }
    Control& control = *target.control;
    if (!IsWindowEnabled(control.Window())) {
        // A disabled command does nothing: every tip of the level stays.
        ShowKeyTips(m_tipLevel);
        return;
    }
    // Buttons and pop-ups end the tips, putting focus back, before acting. An edit ends them
    // without restoring focus, then takes the focus itself.
    switch (control.kind) {
    case RibbonItemKind::Button:
        EndKeyTips(true);
        RunCommand(control.id);
        break;
    case RibbonItemKind::Popup:
        EndKeyTips(true);
        DropDownMenu(control);
        break;
    case RibbonItemKind::Edit:
        EndKeyTips(false);
        SetFocus(control.Window());
        break;
    case RibbonItemKind::Label:
        break;
    }
}

// Escape walks up one level, closing that level's drop-down; at the tabs it ends the tips.
void Ribbon::StepBack()
{
    switch (m_tipLevel) {
    case TipLevel::GroupControls:
        CloseGroupDropDown();
        ShowKeyTips(TipLevel::Controls);
        break;
    case TipLevel::Controls:
        CloseTabDropDown();
        ShowKeyTips(TipLevel::Tabs);
        break;
    case TipLevel::Tabs:
        EndKeyTips(true);
        break;
    case TipLevel::None:
        break;
    }
}

// Returns true when it takes the message. Escape with no tips closes the group drop-down first,
// then the tab drop-down; after the group closes, the keyboard goes back to the receiver while the
// tab drop-down is open.
bool Ribbon::OnKeyTipMessage(const MSG& msg)
{
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        if (IsShowingKeyTips()) {
            StepBack();
            return true;
        }
        // Escape closes the innermost drop-down.
        if (m_groupDropDown && m_groupDropDown->IsOpen()) {
            CloseGroupDropDown();
            if (m_tabDropDown->IsOpen())
                FocusKeyReceiver();
            return true;
        }
        if (m_tabDropDown && m_tabDropDown->IsOpen()) {
            CloseTabDropDown();
            return true;
        }
        return false;
    }
    if (msg.message == WM_CHAR && IsShowingKeyTips()) {
        OnKeyTipCharacter(static_cast<wchar_t>(msg.wParam));
        return true;
    }
    return false;
}

bool Ribbon::KeyTip::Open(HWND owner, UINT id, const std::wstring& letters, POINT centre)
{
    // Measures the letters in the ribbon font on a screen DC, which is freed at once.
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, m_ribbon.m_font);
    SIZE text {};
    GetTextExtentPoint32W(dc, letters.c_str(), static_cast<int>(letters.size()), &text);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    const int height = text.cy + Dpi::Scale(4);
    // The tip is Scale(4) taller and Scale(8) wider than its text, and never narrower than it is
    // high. Example: with Scale as identity, text 10 by 15 gives 19 by max(19, 18) = 19, a square.
    const int width = std::max<int>(height, text.cx + Dpi::Scale(8));
    RECT rect { centre.x - width / 2, centre.y - height / 2, centre.x - width / 2 + width,
        centre.y - height / 2 + height };
    if (!Create(kKeyTipClass, letters.c_str(), WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, rect, owner, 0))
        return false;
    // Its window id names what it stands for, for those who read the tips from outside.
    SetWindowLongPtrW(Hwnd(), GWLP_ID, static_cast<LONG_PTR>(id));
    // SWP_SHOWWINDOW shows it on top of its owner's windows without activation, so the key
    // receiver keeps the keyboard.
    SetWindowPos(Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

LRESULT Ribbon::KeyTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click does not activate the tip.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // Ending the tips destroys this window: the ribbon does it once this message is done.
        m_ribbon.Post(kEndKeyTipsMessage);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase; WM_PAINT paints the whole tip.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(Hwnd(), &paint);
        PaintKeyTip(dc, ClientRect(), GetText(), m_ribbon.m_font);
        EndPaint(Hwnd(), &paint);
        return 0;
    }
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

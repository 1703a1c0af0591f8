// The keys that move the keyboard focus between the window's places: the
// order is decided in FocusOrder.cpp; here the places are found, asked
// whether they can take the focus, and focused.
#include "shell/frame/MainFrame.h"

#include "res/resource.h"
#include "shell/frame/FocusOrder.h"

namespace {

bool Holds(HWND outer, HWND window)
{
    return outer != nullptr && window != nullptr && (window == outer || IsChild(outer, window));
}

bool CanTakeFocus(HWND window) { return window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window); }

// The modifiers held with the key now being handled, as an accelerator names them.
BYTE HeldModifiers()
{
    BYTE modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0)
        modifiers |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0)
        modifiers |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0)
        modifiers |= FALT;
    return modifiers;
}

kit::View* ViewOf(HWND window) { return dynamic_cast<kit::View*>(kit::Wnd::FromHandle(window)); }

} // namespace

bool CMainFrame::PreTranslateMessage(MSG& msg)
{
    if (msg.message == WM_KEYDOWN && OnKeyboardMove(static_cast<WORD>(msg.wParam)))
        return true;
    return kit::FrameWnd::PreTranslateMessage(msg);
}

HWND CMainFrame::FocusPlaceWindow(int place) const
{
    switch (place) {
    case FOCUS_RIBBON_SEARCH:
        return m_Ribbon.IsWindow() ? m_Ribbon.ShownEditBox(ID_WEB_SEARCH) : nullptr;
    case FOCUS_FILTER_BOX:
        return m_SearchBar.IsWindow() ? GetDlgItem(m_SearchBar.Hwnd(), IDC_SEARCH_BOX) : nullptr;
    case FOCUS_PAGE: {
        IUpperPane* upper = GetBrowserView();
        return upper != nullptr ? upper->GetPageWindow() : nullptr;
    }
    case FOCUS_DETAIL_TABS: {
        ILowerPane* lower = GetTabbedView();
        return lower != nullptr ? lower->GetTabRow() : nullptr;
    }
    case FOCUS_DETAIL_PAGE: {
        ILowerPane* lower = GetTabbedView();
        return lower != nullptr ? lower->GetActiveTabView() : nullptr;
    }
    default:
        return nullptr;
    }
}

int CMainFrame::FocusPlaceOf(HWND window) const
{
    if (window == nullptr)
        return FOCUS_NOWHERE;
    // The lower pane's pages lie inside its tab row: the page first.
    if (Holds(FocusPlaceWindow(FOCUS_DETAIL_PAGE), window))
        return FOCUS_DETAIL_PAGE;
    if (m_bSplitterReady) {
        if (Holds(m_Splitter.GetPane(1, 0)->Hwnd(), window))
            return FOCUS_DETAIL_TABS;
        if (Holds(m_Splitter.GetPane(0, 0)->Hwnd(), window))
            return FOCUS_PAGE;
    }
    if (Holds(m_SearchBar.Hwnd(), window))
        return FOCUS_FILTER_BOX;
    if (Holds(m_Ribbon.Hwnd(), window))
        return FOCUS_RIBBON_SEARCH;
    return FOCUS_NOWHERE;
}

bool CMainFrame::OnKeyboardMove(WORD key)
{
    if (m_bQuitting || !m_bSplitterReady)
        return false;
    // While the key tips stand, the keys are theirs.
    if (m_Ribbon.IsWindow() && m_Ribbon.IsShowingKeyTips())
        return false;
    const BYTE modifiers = HeldModifiers();
    const EKeyboardMove move = KeyboardMoveOf(key, modifiers);
    if (move == KEYMOVE_NONE)
        return false;
    // F6 that the user gave to a command runs that command.
    if (IsPaneMove(move) && m_Keys.CommandOf(kit::ShortcutKey { modifiers, key }) != 0)
        return false;
    const int current = FocusPlaceOf(GetFocus());

    if (move == KEYMOVE_NEXT_TAB || move == KEYMOVE_PREVIOUS_TAB) {
        ILowerPane* lower = GetTabbedView();
        kit::View* active = GetActiveView();
        if (lower == nullptr || !CanTakeFocus(lower->GetTabRow()) || !lower->SwitchTab(move == KEYMOVE_PREVIOUS_TAB))
            return false;
        // The page that had the focus is hidden now: the focus goes on to the page shown.
        if (current == FOCUS_DETAIL_PAGE)
            FocusPlace(CanTakeFocus(FocusPlaceWindow(FOCUS_DETAIL_PAGE)) ? FOCUS_DETAIL_PAGE : FOCUS_DETAIL_TABS);
        // Elsewhere the focus stays, and so does the view that takes the commands.
        else if (current != FOCUS_DETAIL_TABS)
            SetActiveView(active);
        return true;
    }

    SFocusContext context;
    context.focus = current;
    for (int place = 0; place < FOCUS_PLACE_COUNT; ++place)
        context.shown[place] = CanTakeFocus(FocusPlaceWindow(place));
    const int next = NextFocusPlace(context, move);
    if (next == FOCUS_NOWHERE)
        return false;
    FocusPlace(next);
    return true;
}

void CMainFrame::FocusPlace(int place)
{
    const HWND window = FocusPlaceWindow(place);
    if (window == nullptr)
        return;
    // A page the keyboard enters takes the commands, as one that was clicked.
    if (place == FOCUS_PAGE) {
        if (kit::View* view = ViewOf(window))
            SetActiveView(view);
    } else if (place == FOCUS_DETAIL_TABS || place == FOCUS_DETAIL_PAGE) {
        if (kit::View* view = ViewOf(FocusPlaceWindow(FOCUS_DETAIL_PAGE)))
            SetActiveView(view);
    }
    SetFocus(window);
    // An edit box entered by the keyboard has its text selected, as in a dialog.
    if (place == FOCUS_RIBBON_SEARCH || place == FOCUS_FILTER_BOX)
        SendMessageW(window, EM_SETSEL, 0, -1);
}

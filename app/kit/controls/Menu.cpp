/*
 * Holds a menu loaded from the resource chain and offers two static helpers. ApplyCommandStates
 * asks a CommandQuery for each command item's state and writes it into the pop-up. TrackPopup uses
 * it before showing a pop-up, then posts the chosen command, or hands the foreground back when
 * nothing was chosen.
 */
#include "kit/controls/Menu.h"

#include "kit/app/ResourceChain.h"
#include "kit/window/InputWindow.h"

namespace kit {

bool Menu::Load(UINT id)
{
    ScopedMenu menu = ResourceChain::Menu(id);
    if (!menu)
        return false;
    // The current menu is replaced only after the load succeeded.
    m_menu = std::move(menu);
    return true;
}

HMENU Menu::SubMenu(int position) const { return m_menu ? ::GetSubMenu(m_menu.Get(), position) : nullptr; }

void Menu::ApplyCommandStates(HMENU popup, const CommandQuery& query)
{
    if (popup == nullptr || !query)
        return;
    const int count = ::GetMenuItemCount(popup);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW item = {};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
        // Sub-menu entries, separators and items with id 0 carry no command, so they are not
        // queried.
        if (!::GetMenuItemInfoW(popup, position, TRUE, &item) || item.hSubMenu != nullptr
            || (item.fType & MFT_SEPARATOR) || item.wID == 0)
            continue;
        CmdState state(item.wID);
        query(state);
        ::EnableMenuItem(popup, position, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(popup, position, MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        // Text is written only when the query supplied some; otherwise the item keeps the text it
        // has.
        if (state.hasText) {
            MENUITEMINFOW text = {};
            text.cbSize = sizeof(text);
            text.fMask = MIIM_STRING;
            text.dwTypeData = const_cast<wchar_t*>(state.text.c_str());
            ::SetMenuItemInfoW(popup, position, TRUE, &text);
        }
    }
}

void Menu::TrackPopup(
    HMENU popup, HWND owner, POINT screenPoint, UINT defaultItem, const CommandQuery& query, Anchor anchor)
{
    if (popup == nullptr || owner == nullptr)
        return;
    if (defaultItem != 0)
        ::SetMenuDefaultItem(popup, defaultItem, FALSE);
    if (query)
        ApplyCommandStates(popup, query);
    // Remembered before SetForegroundWindow, so the foreground can be returned if the menu is
    // dismissed.
    const HWND previous = ::GetForegroundWindow();
    ::SetForegroundWindow(owner);
    // TopLeft puts the pop-up's top-left corner at the point; BottomRight puts its bottom-right
    // corner there, so the menu opens up and to the left.
    const UINT align = anchor == Anchor::TopLeft ? TPM_LEFTALIGN | TPM_TOPALIGN : TPM_RIGHTALIGN | TPM_BOTTOMALIGN;
    // With TPM_RETURNCMD, TrackPopupMenu returns the chosen id instead of sending WM_COMMAND; 0
    // means nothing was chosen.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | align, screenPoint.x, screenPoint.y, 0, owner, nullptr));
    ::PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen != 0) {
        // Posted, as the menu itself would: the command runs from the owner's queue.
        ::PostMessageW(owner, WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
        return;
    }
    // Only while the owner still has the foreground: a window that took it meanwhile keeps it.
    if (previous != nullptr && previous != owner && ::IsWindow(previous) && ::GetForegroundWindow() == owner)
        BringInputWindowForward(previous);
}

} // namespace kit

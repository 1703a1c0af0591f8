#include "kit/controls/Menu.h"

#include "kit/app/ResourceChain.h"

namespace kit {

bool Menu::Load(UINT id)
{
    ScopedMenu menu = ResourceChain::Menu(id);
    if (!menu)
        return false;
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
        if (!::GetMenuItemInfoW(popup, position, TRUE, &item) || item.hSubMenu != nullptr
            || (item.fType & MFT_SEPARATOR) || item.wID == 0)
            continue;
        CmdState state(item.wID);
        query(state);
        ::EnableMenuItem(popup, position, MF_BYPOSITION | (state.enabled ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(popup, position, MF_BYPOSITION | (state.checked ? MF_CHECKED : MF_UNCHECKED));
        if (state.hasText) {
            MENUITEMINFOW text = {};
            text.cbSize = sizeof(text);
            text.fMask = MIIM_STRING;
            text.dwTypeData = const_cast<wchar_t*>(state.text.c_str());
            ::SetMenuItemInfoW(popup, position, TRUE, &text);
        }
    }
}

void Menu::TrackPopup(HMENU popup, HWND owner, POINT screenPoint, UINT defaultItem, const CommandQuery& query)
{
    if (popup == nullptr || owner == nullptr)
        return;
    if (defaultItem != 0)
        ::SetMenuDefaultItem(popup, defaultItem, FALSE);
    if (query)
        ApplyCommandStates(popup, query);
    ::SetForegroundWindow(owner);
    ::TrackPopupMenu(
        popup, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, screenPoint.x, screenPoint.y, 0, owner, nullptr);
    ::PostMessageW(owner, WM_NULL, 0, 0);
}

} // namespace kit

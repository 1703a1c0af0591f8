#pragma once
// Menus from the resource chain, their command states and pop-up tracking.
#include "kit/frame/CommandTarget.h"
#include "kit/window/Gdi.h"

#include <windows.h>

namespace kit {

class Menu {
public:
    Menu() = default;
    explicit Menu(ScopedMenu menu)
        : m_menu(std::move(menu))
    {
    }

    // Loads menu id from the resource chain; false (menu unchanged) when no module has it.
    bool Load(UINT id);
    HMENU Handle() const { return m_menu.Get(); }
    // A pop-up of the menu bar by position, owned by the menu; null when none.
    HMENU SubMenu(int position) const;

    // Gives every command item of a pop-up (not the items of its sub-menus,
    // which get theirs when they open) its enabled, checked and text state.
    static void ApplyCommandStates(HMENU popup, const CommandQuery& query);

    // Shows a pop-up at a screen point for owner, with defaultItem (0: none)
    // drawn as the default item, right-button tracking, aligned with its
    // bottom-right corner at the point. The owner is brought to the
    // foreground first and gets WM_NULL afterwards (so that the menu closes
    // when the user clicks elsewhere); the chosen command reaches it as
    // WM_COMMAND. With a query the states are applied first (for an owner
    // that does not apply them at WM_INITMENUPOPUP itself).
    static void TrackPopup(
        HMENU popup, HWND owner, POINT screenPoint, UINT defaultItem = 0, const CommandQuery& query = nullptr);

private:
    ScopedMenu m_menu;
};

} // namespace kit

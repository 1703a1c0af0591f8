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

    // Which corner of a pop-up stands at its point; the system moves a menu
    // that would leave the screen to the point's other side.
    enum class Anchor {
        TopLeft, // a context menu: at the pointer, or at the selection for a key
        BottomRight, // the notification area's menu, up and left of the pointer
    };

    // Shows a pop-up at a screen point for owner, with defaultItem (0: none)
    // drawn as the default item, right-button tracking, with the anchor's
    // corner at the point. The owner is brought to the foreground first and
    // gets WM_NULL afterwards (so that the menu closes when the user clicks
    // elsewhere); the chosen command reaches it as WM_COMMAND. A menu left
    // without a choice gives the foreground back to the window that had it,
    // so that the keys reach it again (the owner may be a hidden window).
    // With a query the states are applied first (for an owner that does not
    // apply them at WM_INITMENUPOPUP itself).
    static void TrackPopup(HMENU popup, HWND owner, POINT screenPoint, UINT defaultItem = 0,
        const CommandQuery& query = nullptr, Anchor anchor = Anchor::BottomRight);

private:
    ScopedMenu m_menu;
};

} // namespace kit

#pragma once
// The notification-area icon with the program's loading rule: every icon at
// the system's small-icon size from the resource chain (the language library
// first, then the program), owned here for as long as the icon shows it.
#include <windows.h>

#include <vector>

#include "kit/controls/TrayIcon.h"
#include "kit/frame/CommandTarget.h"
#include "kit/window/Gdi.h"

class CQlbTrayIcon : public kit::TrayIcon {
public:
    using kit::TrayIcon::SetIcon;
    // FALSE when no module has the icon (the icon shown stays).
    BOOL SetIcon(UINT iconId);
    // Replaces the frames; FALSE as soon as one cannot be loaded (the frames
    // loaded so far stay).
    BOOL SetAnimationIcons(const UINT* iconIds, int count);
    // The tray menu (menu 129's first pop-up) at the cursor for the tray
    // window, which receives its commands and answers their states.
    static void ShowTrayMenu(HWND trayWindow, const kit::CommandQuery& query);

private:
    kit::ScopedIcon m_icon;
    std::vector<kit::ScopedIcon> m_frames;
};

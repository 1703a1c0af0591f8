/*
 * Loads every tray icon through the resource chain at the system's small-icon size, hands the
 * handles to the base icon and keeps the loaded icons as members, so each stays alive while the
 * shell may still draw it. The static pop-up loads the tray menu resource and tracks its first
 * pop-up at the cursor for a given window.
 */
#include "shell/tray/QlbTrayIcon.h"

#include "kit/app/ResourceChain.h"
#include "kit/controls/Menu.h"
#include "res/resource.h"

namespace {

kit::ScopedIcon LoadSmallIcon(UINT id)
{
    return kit::ResourceChain::Icon(id, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
}

} // namespace

BOOL CQlbTrayIcon::SetIcon(UINT iconId)
{
    kit::ScopedIcon icon = LoadSmallIcon(iconId);
    if (!icon)
        return FALSE;
    // The icon in use is released only once the shell has the new one.
    SetIcon(icon.Get());
    // Moving into m_icon destroys the previous icon only after the base SetIcon above has already
    // switched to the new handle.
    m_icon = std::move(icon);
    return TRUE;
}

BOOL CQlbTrayIcon::SetAnimationIcons(const UINT* iconIds, int count)
{
    // All frames are loaded before anything is replaced; if loading stops at a failure, the frames
    // loaded so far still become the animation. For example, with five ids and the third failing,
    // two frames are set and the result is FALSE.
    std::vector<kit::ScopedIcon> frames;
    BOOL complete = TRUE;
    for (int i = 0; i < count; ++i) {
        kit::ScopedIcon frame = LoadSmallIcon(iconIds[i]);
        if (!frame) {
            complete = FALSE;
            break;
        }
        frames.push_back(std::move(frame));
    }
    std::vector<HICON> handles;
    for (const kit::ScopedIcon& frame : frames)
        handles.push_back(frame.Get());
    // The base receives the new handles before m_frames is replaced, so the old frames are
    // destroyed only after the base has stopped using them.
    kit::TrayIcon::SetAnimationIcons(handles);
    m_frames = std::move(frames);
    return complete;
}

void CQlbTrayIcon::ShowTrayMenu(HWND trayWindow, const kit::CommandQuery& query)
{
    // There is no menu without a live window, because that window receives the menu's commands.
    if (trayWindow == nullptr || !::IsWindow(trayWindow))
        return;
    kit::Menu menu;
    if (!menu.Load(IDR_TRAY_MENU))
        return;
    HMENU popup = menu.SubMenu(0);
    if (popup == nullptr)
        return;
    POINT cursor {};
    GetCursorPos(&cursor);
    kit::Menu::TrackPopup(popup, trayWindow, cursor, ID_TRAY_OPEN, query);
}

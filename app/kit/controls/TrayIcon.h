#pragma once
// The program's icon in the notification area.
//
// Every call to the shell goes through the kit's Shell_NotifyIconW hook, so
// a test records them. The icon has a hidden top-level window of its own
// that receives the shell's callbacks, the animation timer and the
// "TaskbarCreated" broadcast (after which a shown icon is added again).
//
// Callbacks go to onNotify first (lParam of the callback: a mouse message
// or an NIN_ code); when it answers false, the icon does the usual: a double
// click sends the menu's default command to the target window, and the
// context-menu key or a keyboard selection shows the menu. Icons are the
// caller's: the icon never destroys one.
#include "kit/window/Wnd.h"

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace kit {

class TrayIcon : public Wnd {
public:
    static constexpr UINT kCallbackMessage = 0x273D;
    static constexpr UINT kBalloonTimeout = 10000; // milliseconds
    static constexpr size_t kTooltipLength = 127; // characters that fit szTip with its NUL

    TrayIcon() = default;
    ~TrayIcon() override;

    // The icon's window; `target` gets the menu's commands. Nothing is shown yet.
    bool Create(HWND target, UINT iconId = 1);

    // The menu that the default handling shows (the caller keeps it), with its default item.
    void SetMenu(HMENU popup, UINT defaultItem);
    HMENU MenuHandle() const { return m_menu; }
    UINT DefaultItem() const { return m_defaultItem; }
    // Shows the menu at the cursor, as a right click would.
    void ShowMenu();

    // Adds the icon to the notification area or removes it. An icon the
    // shell refuses (no taskbar yet) is added when the taskbar is created.
    bool Show(bool show);
    // The shell has the icon.
    bool IsShown() const { return m_shown; }
    // Sets the icon (updates a shown icon at once; while animating, the
    // animation keeps its frames and ends on this icon).
    bool SetIcon(HICON icon);
    // At most kTooltipLength characters are kept.
    bool SetTooltip(const std::wstring& text);
    const std::wstring& Tooltip() const { return m_tooltip; }
    // A balloon over the icon for kBalloonTimeout; `flags` are the NIIF_ flags.
    bool ShowBalloon(const std::wstring& text, const std::wstring& title, DWORD flags);

    // Frames of the busy animation (the caller keeps them).
    void SetAnimationIcons(const std::vector<HICON>& frames);
    void StartAnimation(UINT intervalMs);
    void StopAnimation();
    bool IsAnimating() const { return m_animating; }

    // Hides a window into the notification area and brings it back, with the
    // system's animation of the caption; the window it brings back (or the
    // dialog that it waits on) is the foreground window. A minimised window
    // is restored to its size before (maximised when it was).
    static void HideToTray(HWND window);
    static void RestoreFromTray(HWND window, bool maximised);

    std::function<bool(UINT event)> onNotify;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool Notify(DWORD message, UINT flags);
    void FillData(NOTIFYICONDATAW& data, UINT flags) const;
    void OnCallback(UINT event);
    static RECT TrayRect();

    HWND m_target = nullptr;
    UINT m_iconId = 1;
    UINT m_taskbarCreated = 0;
    HMENU m_menu = nullptr;
    UINT m_defaultItem = 0;
    HICON m_icon = nullptr;
    std::wstring m_tooltip;
    bool m_shown = false; // the shell has the icon
    bool m_wanted = false; // the icon is to be shown, whether or not the shell took it
    std::vector<HICON> m_frames;
    size_t m_frame = 0;
    bool m_animating = false;
};

} // namespace kit

/*
 * Keeps a notification-area icon for a hidden top-level window that receives the shell's callbacks
 * and its TaskbarCreated broadcast. Show records whether the icon is wanted in m_wanted and adds
 * or deletes it; m_shown tracks whether the shell holds it, and the broadcast adds it again.
 * FillData builds every request from the current state, so while animating the current frame
 * replaces the static icon. Create must come first, since the window handle goes into each
 * request. HideToTray and RestoreFromTray animate a window between its rect and the notification
 * area.
 */
#include "kit/controls/TrayIcon.h"

#include "kit/app/Hooks.h"
#include "kit/controls/Menu.h"
#include "kit/window/InputWindow.h"

namespace kit {
namespace {

    const wchar_t kClassName[] = L"QbTrayIcon";
    const UINT_PTR kAnimationTimer = 1;

} // namespace

TrayIcon::~TrayIcon()
{
    // Removes the icon so the shell keeps no entry for a window that is gone.
    if (m_shown)
        Show(false);
}

bool TrayIcon::Create(HWND target, UINT iconId)
{
    m_target = target;
    m_iconId = iconId;
    // Registration gives 0 on failure; WindowProc checks for that.
    m_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // A top-level window (never shown): message-only windows miss broadcasts.
    return RegisterWindowClass(kClassName, 0) && Wnd::Create(kClassName, L"", WS_POPUP, 0, RECT {}, nullptr, 0);
}

void TrayIcon::SetMenu(HMENU popup, UINT defaultItem)
{
    m_menu = popup;
    m_defaultItem = defaultItem;
}

void TrayIcon::FillData(NOTIFYICONDATAW& data, UINT flags) const
{
    // The whole struct is reset, so fields from an earlier request never leak into the next.
    data = NOTIFYICONDATAW {};
    data.cbSize = sizeof(data);
    data.hWnd = Hwnd();
    data.uID = m_iconId;
    data.uFlags = flags;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = m_animating && !m_frames.empty() ? m_frames[m_frame] : m_icon;
    // lstrcpyn truncates to the buffer and always ends the text with a null.
    lstrcpynW(data.szTip, m_tooltip.c_str(), static_cast<int>(sizeof(data.szTip) / sizeof(data.szTip[0])));
}

bool TrayIcon::Notify(DWORD message, UINT flags)
{
    NOTIFYICONDATAW data;
    FillData(data, flags);
    return Hooks::RunNotifyIcon(message, data) != FALSE;
}

bool TrayIcon::Show(bool show)
{
    // Recorded even when nothing changes, so a TaskbarCreated re-add follows the latest wish.
    m_wanted = show;
    if (show == m_shown)
        return true;
    if (!show) {
        m_shown = false;
        return Notify(NIM_DELETE, 0);
    }
    if (!Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP))
        return false;
    m_shown = true;
    NOTIFYICONDATAW data;
    FillData(data, 0);
    data.uVersion = NOTIFYICON_VERSION;
    Hooks::RunNotifyIcon(NIM_SETVERSION, data);
    return true;
}

bool TrayIcon::SetIcon(HICON icon)
{
    m_icon = icon;
    // While animating, only m_icon is stored; StopAnimation sends it once the frames stop.
    return !m_shown || m_animating || Notify(NIM_MODIFY, NIF_ICON);
}

bool TrayIcon::SetTooltip(const std::wstring& text)
{
    // Cut to kTooltipLength characters before it is copied.
    m_tooltip = text.substr(0, kTooltipLength);
    return !m_shown || Notify(NIM_MODIFY, NIF_TIP);
}

bool TrayIcon::ShowBalloon(const std::wstring& text, const std::wstring& title, DWORD flags)
{
    if (!m_shown)
        return false;
    NOTIFYICONDATAW data;
    // Only NIF_INFO is set, so the icon and the tip stay as they are.
    FillData(data, NIF_INFO);
    lstrcpynW(data.szInfo, text.c_str(), static_cast<int>(sizeof(data.szInfo) / sizeof(data.szInfo[0])));
    lstrcpynW(
        data.szInfoTitle, title.c_str(), static_cast<int>(sizeof(data.szInfoTitle) / sizeof(data.szInfoTitle[0])));
    data.dwInfoFlags = flags;
    data.uTimeout = kBalloonTimeout;
    return Hooks::RunNotifyIcon(NIM_MODIFY, data) != FALSE;
}

void TrayIcon::SetAnimationIcons(const std::vector<HICON>& frames)
{
    // Stopped first so the timer never indexes a frame list of a new size.
    StopAnimation();
    m_frames = frames;
}

void TrayIcon::StartAnimation(UINT intervalMs)
{
    if (m_frames.empty() || !IsWindow())
        return;
    m_frame = 0;
    m_animating = true;
    // A timer with the same id replaces the running one, so a restart takes the new interval.
    SetTimer(Hwnd(), kAnimationTimer, intervalMs, nullptr);
    if (m_shown)
        Notify(NIM_MODIFY, NIF_ICON);
}

void TrayIcon::StopAnimation()
{
    if (!m_animating)
        return;
    KillTimer(Hwnd(), kAnimationTimer);
    m_animating = false;
    if (m_shown)
        Notify(NIM_MODIFY, NIF_ICON);
}

void TrayIcon::ShowMenu()
{
    if (!m_menu)
        return;
    POINT cursor {};
    GetCursorPos(&cursor);
    Menu::TrackPopup(m_menu, m_target, cursor, m_defaultItem);
}

void TrayIcon::OnCallback(UINT event)
{
    // A handler returning true consumes the event.
    if (onNotify && onNotify(event))
        return;
    switch (event) {
    case WM_LBUTTONDBLCLK:
        if (m_defaultItem != 0)
            PostMessageW(m_target, WM_COMMAND, MAKEWPARAM(m_defaultItem, 0), 0);
        break;
    case WM_CONTEXTMENU:
    case NIN_KEYSELECT:
        ShowMenu();
        break;
    default:
        break;
    }
}

RECT TrayIcon::TrayRect()
{
    RECT rect {};
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    HWND area = taskbar ? FindWindowExW(taskbar, nullptr, L"TrayNotifyWnd", nullptr) : nullptr;
    if (area && GetWindowRect(area, &rect))
        return rect;
    // No taskbar to aim at: the bottom-right corner of the work area.
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A 32-pixel square at the work area's corner.
    return RECT { work.right - 32, work.bottom - 32, work.right, work.bottom };
}

void TrayIcon::HideToTray(HWND window)
{
    RECT from {};
    GetWindowRect(window, &from);
    RECT to = TrayRect();
    // Animates before hiding, so the caption flies from the window to the tray.
    DrawAnimatedRects(window, IDANI_CAPTION, &from, &to);
    ShowWindow(window, SW_HIDE);
}

void TrayIcon::RestoreFromTray(HWND window, bool maximised)
{
    if (IsIconic(window)) {
        // Minimised (shown, or hidden so): restored to the size it had,
        // maximised when it was; the system animates that itself.
        ShowWindow(window, SW_RESTORE);
    } else {
        RECT from = TrayRect();
        RECT to {};
        GetWindowRect(window, &to);
        DrawAnimatedRects(window, IDANI_CAPTION, &from, &to);
        ShowWindow(window, maximised ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    BringInputWindowForward(window);
}

LRESULT TrayIcon::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        // The low word of lParam carries the mouse or key event.
        OnCallback(LOWORD(lParam));
        return 0;
    }
    // The zero check keeps message 0 (WM_NULL) from being taken for the broadcast when
    // registration failed.
    if (message == m_taskbarCreated && m_taskbarCreated != 0) {
        // Explorer started again, or for the first time after the shell
        // refused the icon: its notification area knows no icon.
        if (m_wanted) {
            // Cleared so that Show does not return early and sends NIM_ADD again.
            m_shown = false;
            Show(true);
        }
        return 0;
    }
    if (message == WM_TIMER && wParam == kAnimationTimer) {
        if (m_animating && !m_frames.empty()) {
            // Wraps around: with 4 frames the index runs 0, 1, 2, 3, 0.
            m_frame = (m_frame + 1) % m_frames.size();
            if (m_shown)
                Notify(NIM_MODIFY, NIF_ICON);
        }
        return 0;
    }
    return Default(message, wParam, lParam);
}

} // namespace kit

#pragma once
// The tray window: a hidden dialog that owns the notification-area icon,
// shows the program counts in the icon's tooltip, animates the icon while a
// job runs, shows balloons, handles the icon's menu, hides the main window
// into the tray and brings it back, and takes the notice that a second
// instance was started (WM_SECOND_INSTANCE).
//
// The icon's callbacks arrive at the icon's own window and come here through
// its notify event; a callback sent to this dialog (kit::TrayIcon::
// kCallbackMessage) is passed on to the icon, so both reach the same
// handling. The icon's window also re-adds a shown icon when the taskbar is
// created again; this window only makes the icon when it has none yet.
#include <windows.h>

#include <string>

#include "kit/controls/Menu.h"
#include "kit/dialog/Dialog.h"
#include "kit/frame/CommandTarget.h"
#include "shell/tray/QlbTrayIcon.h"

class ITrayHost;

class CTrayWnd : public kit::Dialog {
public:
    explicit CTrayWnd(ITrayHost* host);
    ~CTrayWnd() override;

    // Creates the hidden dialog and the icon when they do not exist yet and
    // shows the icon unless TrayIcon says otherwise. FALSE when the dialog or
    // the icon cannot be made.
    BOOL Init();
    // save: also stores the choice as TrayIcon.
    void ShowTrayIcon(BOOL show, BOOL save);
    // The program ends: the icon goes now and does not come back; the stored
    // choice stays.
    void RemoveIcon();
    void SetStatus(int installed, int updates, BOOL searching);
    void StartAnimation();
    void StopAnimation();
    // A title id of 0 means the application's title.
    void ShowBalloon(UINT textId, UINT titleId, DWORD iconFlags);
    // A null title means the application's title.
    void ShowBalloon(const std::wstring& text, const wchar_t* title, DWORD iconFlags);
    void HideToTray(HWND mainWindow, UINT showCommand);
    void RestoreFromTray(HWND mainWindow);
    // Imports the file a second start named in the settings value Import.
    void ImportHandedFile();

    // The states of the tray menu's commands (also asked by the main frame).
    bool OnUpdateCommand(kit::CmdState& state) const;

    bool IsInitialised() const { return m_bInitialised; }
    bool IsIconShown() const { return m_bIconShown; }
    CQlbTrayIcon& Icon() { return m_Icon; }

protected:
    // FALSE: the hidden window never takes the focus. Without a control to
    // give it to, the dialog manager would focus the dialog itself and so make
    // it the active window, and the main window would take no key.
    BOOL OnInitDialog() override { return FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    // Never closed by Enter or Escape: it is never shown.
    void OnOK() override { }
    void OnCancel() override { }

private:
    void OnOpen();
    void OnToggleTrayIcon();
    void OnExit();
    bool OnTrayNotify(UINT event);
    // The icon for the update state, shown or hidden as the icon-shown flag says.
    void ApplyIcon();

    ITrayHost* m_pHost;
    CQlbTrayIcon m_Icon;
    kit::Menu m_Menu; // the icon's menu for the default handling
    bool m_bInitialised = false;
    bool m_bWasMaximised = false;
    bool m_bUpdatesAvailable = false;
    bool m_bIconShown = false;
    bool m_bRemoved = false; // the program ends: no icon any more
    UINT m_nTaskbarCreated = 0;
};

#pragma once
// The other options: start with Windows (the autostart entry), install new
// versions automatically, the tray icon, the splash window and the
// minimised start. The tray icon follows its check box as soon as the page
// is saved.
#include "kit/dialog/PropertyPage.h"

#include <windows.h>

#include <functional>
#include <string>

class CSettingsDiversePage : public kit::PropertyPage {
public:
    // programPath makes the autostart command; showTrayIcon (may be empty)
    // shows or hides the icon after a save.
    CSettingsDiversePage(std::wstring programPath, std::function<void(bool shown)> showTrayIcon);

    // Reads the stored flags; a value that cannot be read leaves its start value.
    void Load();
    // Writes the autostart entry and the flags, stopping at the first failure.
    BOOL Save();

    // Start values: an absent value means what the program does without it.
    BOOL m_bAutoStart = TRUE;
    BOOL m_bSelfUpdate = FALSE;
    BOOL m_bTrayIcon = TRUE;
    BOOL m_bSplash = TRUE;
    BOOL m_bMiniStart = FALSE;

protected:
    BOOL OnInitDialog() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    std::wstring m_sProgramPath;
    std::function<void(bool shown)> m_showTrayIcon;
};

#pragma once
// The settings sheet: four pages from a table, shown modally by the main
// frame's Settings command. Sheet and pages live on the stack of one
// ShowSettingsSheet call. Each page reads its values from the settings store
// when it is first shown and writes them on every OK or Apply; a page that
// cannot write its values shows why and keeps the sheet open.
#include "kit/dialog/PropertySheet.h"

#include <windows.h>

#include <functional>
#include <string>

// What the pages need from the program around them.
struct SSettingsSheetHost {
    // The program's path, from which the autostart command is made.
    std::wstring m_sProgramPath;
    // The folder of the installed language libraries.
    std::wstring m_sLangFolder;
    // After the schedule was saved: the running scheduler reloads it.
    std::function<void()> m_reloadSchedule;
    // After the other options were saved: shows or hides the tray icon at once
    // (the value is already stored). Empty while there is no tray window.
    std::function<void(bool shown)> m_showTrayIcon;
};

class CSettingsSheet : public kit::PropertySheet {
public:
    CSettingsSheet(UINT captionId, HWND parent, UINT startPage = 0);
};

// Shows the sheet owned by the main frame, which also receives
// WM_QUIT_APP (wParam 1) after a change of language; without a frame the
// schedule cannot be saved. IDOK, IDCANCEL or -1 (the sheet could not be made).
INT_PTR ShowSettingsSheet(HWND frame, const SSettingsSheetHost& host);

// The box of a page whose values could not be written.
void ShowSettingsSaveFailure(HWND page);

/*
 * ShowSettingsSheet registers the common control classes the pages use, builds the four pages from
 * what the host supplies, adds them in the order schedule, connection, language, other, and
 * returns DoModal's result. ShowSettingsSaveFailure is the shared error box that each page shows
 * when its Save fails.
 */
#include "shell/settings/SettingsSheet.h"

#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/settings/SettingsAutoUpdatePage.h"
#include "shell/settings/SettingsConnectPage.h"
#include "shell/settings/SettingsDiversePage.h"
#include "shell/settings/SettingsLanguagePage.h"

#include <commctrl.h>

CSettingsSheet::CSettingsSheet(UINT captionId, HWND parent, UINT startPage)
    : PropertySheet(kit::ResourceChain::String(captionId), parent, startPage)
{
}

INT_PTR ShowSettingsSheet(HWND frame, const SSettingsSheetHost& host)
{
    // The schedule page's time pickers and day spin.
    INITCOMMONCONTROLSEX controls = { sizeof(controls), ICC_DATE_CLASSES | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES };
    // Must run before the sheet creates the pages' dialogs, which contain these control classes.
    InitCommonControlsEx(&controls);

    CSettingsAutoUpdatePage schedule(frame, host.m_reloadSchedule);
    CSettingsConnectPage connection;
    CSettingsLanguagePage language(frame, host.m_sLangFolder);
    CSettingsDiversePage other(host.m_sProgramPath, host.m_showTrayIcon);
    // The array's order is the order in which the pages are added to the sheet.
    kit::PropertyPage* const pages[] = { &schedule, &connection, &language, &other };

    CSettingsSheet sheet(IDS_SETTINGS_CAPTION, frame);
    for (kit::PropertyPage* page : pages)
        sheet.AddPage(*page);
    // The pages are locals of this call, which is fine because DoModal does not return until the
    // sheet has closed.
    return sheet.DoModal();
}

void ShowSettingsSaveFailure(HWND page)
{
    kit::Hooks::ShowMessageBox(page, kit::ResourceChain::String(IDS_SETTINGS_SAVE_FAILED),
        kit::ResourceChain::String(IDS_SETTINGS_CAPTION), MB_OK | MB_ICONERROR);
}

/*
 * Keeps the other options as BOOL fields tied to their check boxes through kBoxes, a table of
 * control id and member pointer, so OnInitDialog, OnApply and OnCommand each loop over that table.
 * Load and Save go through the settings store; autostart is read from the autostart entry with the
 * program path, and Save writes both that entry and a flag. After a save in which every write
 * succeeded, the tray callback, when set, gets the new tray icon state.
 */
#include "shell/settings/SettingsDiversePage.h"

#include "foundation/SettingsStore.h"
#include "res/resource.h"
#include "shell/settings/SettingsSheet.h"

namespace {

// The page's check boxes and the flags they show.
struct SFlagBox {
    int id;
    // Member pointer to the page field this box shows, used as this->*flag.
    BOOL CSettingsDiversePage::*flag;
};

const SFlagBox kBoxes[] = {
    { IDC_OT_AUTOSTART, &CSettingsDiversePage::m_bAutoStart },
    { IDC_OT_SELFUPDATE, &CSettingsDiversePage::m_bSelfUpdate },
    { IDC_OT_TRAY_ICON, &CSettingsDiversePage::m_bTrayIcon },
    { IDC_OT_SPLASH, &CSettingsDiversePage::m_bSplash },
    { IDC_OT_MINIMIZED, &CSettingsDiversePage::m_bMiniStart },
};

// A value that cannot be read leaves flag as it was; any stored number other than 1 gives FALSE.
void ReadFlag(CQlbSettingsStore& store, const wchar_t* name, BOOL& flag)
{
    DWORD value = 0;
    if (store.ReadDword(name, value))
        flag = value == 1;
}

} // namespace

CSettingsDiversePage::CSettingsDiversePage(std::wstring programPath, std::function<void(bool shown)> showTrayIcon)
    : PropertyPage(IDD_SETTINGS_OTHER)
    , m_sProgramPath(std::move(programPath))
    , m_showTrayIcon(std::move(showTrayIcon))
{
}

void CSettingsDiversePage::Load()
{
    CQlbSettingsStore store;
    ReadFlag(store, SET_SELFUPDATE, m_bSelfUpdate);
    ReadFlag(store, SET_TRAYICON, m_bTrayIcon);
    ReadFlag(store, SET_SPLASH, m_bSplash);
    ReadFlag(store, SET_MINISTART, m_bMiniStart);
    // On only while the entry holds this program's own command.
    BOOL matches = FALSE;
    // Autostart comes from the entry itself, not from the SET_AUTOSTART flag: it is on only when
    // the read succeeds and matches is set.
    m_bAutoStart = store.ReadAutoStart(m_sProgramPath, matches) && matches;
}

BOOL CSettingsDiversePage::Save()
{
    CQlbSettingsStore store;
    // The autostart entry is written first; if it fails, none of the flags are written.
    const BOOL saved = store.WriteAutoStart(m_bAutoStart, m_sProgramPath)
        && store.WriteDword(SET_AUTOSTART, m_bAutoStart ? 1 : 0)
        && store.WriteDword(SET_SELFUPDATE, m_bSelfUpdate ? 1 : 0) && store.WriteDword(SET_SPLASH, m_bSplash ? 1 : 0)
        && store.WriteDword(SET_MINISTART, m_bMiniStart ? 1 : 0) && store.WriteDword(SET_TRAYICON, m_bTrayIcon ? 1 : 0);
    // Runs only after every write succeeded, and not at all when no callback was given.
    if (saved && m_showTrayIcon)
        m_showTrayIcon(m_bTrayIcon != FALSE);
    return saved;
}

BOOL CSettingsDiversePage::OnInitDialog()
{
    Load();
    for (const SFlagBox& box : kBoxes)
        SetCheck(box.id, this->*box.flag != FALSE);
    return TRUE;
}

bool CSettingsDiversePage::OnApply()
{
    for (const SFlagBox& box : kBoxes)
        this->*box.flag = GetCheck(box.id);
    if (!Save()) {
        ShowSettingsSaveFailure(Hwnd());
        return false;
    }
    return true;
}

bool CSettingsDiversePage::OnCommand(UINT id, UINT code, HWND control)
{
    if (code == BN_CLICKED) {
        for (const SFlagBox& box : kBoxes) {
            if (box.id == static_cast<int>(id)) {
                // The field follows each click at once; OnApply reads every box again anyway.
                this->*box.flag = GetCheck(box.id);
                SetModified(true);
                return true;
            }
        }
    }
    return PropertyPage::OnCommand(id, code, control);
}

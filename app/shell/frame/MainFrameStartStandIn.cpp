// A stand-in for the main frame's post-start step while the searches are
// not built: it imports the program-list files of the command line and shows
// the welcome dialog; the initial scan, the search the welcome dialog may ask
// for and the start-up installer come with the searches' topic file, which
// replaces this one.
#include "shell/frame/MainFrame.h"

#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "shell/dialogs/WelcomeDlg.h"
#include "shell/frame/FrameHost.h"

void CMainFrame::OnAfterStart()
{
    bool imported = false;
    const int files = m_pHost != nullptr ? m_pHost->GetCommandLineFileCount() : 0;
    for (int i = 0; i < files; ++i) {
        if (ImportProgramList(m_pHost->GetCommandLineFile(i)))
            imported = true;
    }
    if (!IsHiddenInTray()) {
        if (imported) {
            m_nStoredRowHeight = -1;
            ShowLowerRow(true);
            OnImportTab();
            RebuildColumnsPopup(true);
        } else {
            ShowStartPage();
        }
    }

    DWORD noWelcome = kDefaultNoWelcome;
    CQlbSettingsStore().ReadDword(SET_NOWELCOME, noWelcome);
    if (noWelcome == 0 && !IsHiddenInTray()) {
        CWelcomeDlg welcome(m_pHost != nullptr ? m_pHost->GetInfos() : nullptr,
            m_pHost != nullptr ? static_cast<int>(m_pHost->GetLanguageLcid()) : 0);
        welcome.DoModal(Hwnd());
    }
}

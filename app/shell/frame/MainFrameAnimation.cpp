#include "shell/frame/MainFrame.h"

#include "shell/tray/TrayWnd.h"

// The busy state as the tray shows it: the searching tooltip and the
// animated icon while a job runs.

void CMainFrame::StartBusy()
{
    if (CTrayWnd* tray = GetTrayWnd()) {
        tray->SetStatus(0, 0, TRUE);
        tray->StartAnimation();
    }
}

void CMainFrame::StopBusy()
{
    if (CTrayWnd* tray = GetTrayWnd())
        tray->StopAnimation();
}

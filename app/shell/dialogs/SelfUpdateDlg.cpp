/*
 * Shows the update question with the automatic-install box preset from its field; either button
 * stores the box and which button was pressed.
 */
#include "shell/dialogs/SelfUpdateDlg.h"

#include "res/resource.h"

CSelfUpdateDlg::CSelfUpdateDlg()
    : kit::Dialog(IDD_SELFUPDATE)
{
}

BOOL CSelfUpdateDlg::OnInitDialog()
{
    SetCheck(IDC_SU_AUTOMATIC, m_bAutomaticInstall);
    return TRUE;
}

bool CSelfUpdateDlg::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == IDC_SU_YES || id == IDC_SU_NO) {
        m_bAutomaticInstall = GetCheck(IDC_SU_AUTOMATIC);
        m_bInstallNow = id == IDC_SU_YES;
        EndDialog(IDOK);
        return true;
    }
    return kit::Dialog::OnCommand(id, code, control);
}

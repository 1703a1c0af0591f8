/*
 * Records the state of the check box when OK ends the tray notice.
 */
#include "shell/dialogs/QlbTrayHideDlg.h"

#include "res/resource.h"

CQlbTrayHideDlg::CQlbTrayHideDlg()
    : kit::Dialog(IDD_TRAY_HIDE)
{
}

void CQlbTrayHideDlg::OnOK()
{
    m_bDontShowAgain = GetCheck(IDC_TRAY_HIDE_DONT_SHOW);
    EndDialog(IDOK);
}

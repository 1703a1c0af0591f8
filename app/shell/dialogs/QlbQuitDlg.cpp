/*
 * Maps the quit question's Yes and No buttons onto IDOK and IDCANCEL and passes every other
 * command to the base dialog.
 */
#include "shell/dialogs/QlbQuitDlg.h"

#include "res/resource.h"

CQlbQuitDlg::CQlbQuitDlg()
    : kit::Dialog(IDD_QUIT)
{
}

bool CQlbQuitDlg::OnCommand(UINT id, UINT code, HWND control)
{
    if (id == IDYES) {
        EndDialog(IDOK);
        return true;
    }
    if (id == IDNO) {
        EndDialog(IDCANCEL);
        return true;
    }
    return kit::Dialog::OnCommand(id, code, control);
}

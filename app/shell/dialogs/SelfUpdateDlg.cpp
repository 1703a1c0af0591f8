#include "shell/dialogs/SelfUpdateDlg.h"

#include <atomic>

#include "res/resource.h"

namespace {

// Ends the dialog from another thread: EndDialog works only on the dialog's own.
const UINT kDismissMessage = WM_APP + 0x2C1;

std::atomic<HWND> g_open { nullptr };

} // namespace

CSelfUpdateDlg::CSelfUpdateDlg()
    : kit::Dialog(IDD_SELFUPDATE)
{
}

void CSelfUpdateDlg::DismissOpen()
{
    if (HWND open = g_open.load())
        PostMessageW(open, kDismissMessage, 0, 0);
}

BOOL CSelfUpdateDlg::OnInitDialog()
{
    SetCheck(IDC_SU_AUTOMATIC, m_bAutomaticInstall);
    g_open.store(Hwnd());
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

LRESULT CSelfUpdateDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kDismissMessage) {
        EndDialog(IDCLOSE);
        return 0;
    }
    if (message == WM_DESTROY) {
        HWND self = Hwnd();
        g_open.compare_exchange_strong(self, nullptr);
    }
    return kit::Dialog::WindowProc(message, wParam, lParam);
}

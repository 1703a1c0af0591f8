#pragma once
// The question whether to install a new version of the program now, with
// "In the future, install the new version of Quellbrook automatically.".
// Both buttons end it with IDOK; the install-now flag tells them apart.
//
// It is shown on the self-update check's thread, owned by the main window;
// DismissOpen ends it from any thread (with IDCLOSE, whose answer is ignored)
// so that the program can end while it is open.
#include "kit/dialog/Dialog.h"

class CSelfUpdateDlg : public kit::Dialog {
public:
    CSelfUpdateDlg();

    // In and out: the automatic-install box.
    bool m_bAutomatic = false;
    // Out: Yes was chosen.
    bool m_bInstallNow = false;

    // Posts the end to the open dialog of this process, if there is one.
    static void DismissOpen();

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

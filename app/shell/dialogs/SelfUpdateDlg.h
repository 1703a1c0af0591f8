#pragma once
// The question whether to install a new program version now. Both buttons
// end the dialog with IDOK and take the check box; only the install-now
// field tells them apart. Escape and the close box end it with IDCANCEL.
//
// It is shown on the self-update check's thread, owned by the main window;
// DismissOpen ends it from any thread with IDCLOSE (an answer the check
// ignores), so that the program can end while it is open.
#include "kit/dialog/Dialog.h"

class CSelfUpdateDlg : public kit::Dialog {
public:
    CSelfUpdateDlg();

    // In/out: "install new versions automatically from now on".
    bool m_bAutomaticInstall = false;
    // Out: Yes was pressed.
    bool m_bInstallNow = false;

    // Posts the end to the open dialog of this process, if there is one.
    static void DismissOpen();

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

#pragma once
// The question whether to install a new program version now. Both buttons
// end the dialog with IDOK and take the check box; only the install-now
// field tells them apart. Escape and the close box end it with IDCANCEL.
#include "kit/dialog/Dialog.h"

class CSelfUpdateDlg : public kit::Dialog {
public:
    CSelfUpdateDlg();

    // In/out: "install new versions automatically from now on".
    bool m_bAutomaticInstall = false;
    // Out: Yes was pressed.
    bool m_bInstallNow = false;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
};

#pragma once
// The question whether the program is to end. Yes ends the dialog with
// IDOK; No, Cancel, Escape and the close box with IDCANCEL.
#include "kit/dialog/Dialog.h"

class CQlbQuitDlg : public kit::Dialog {
public:
    CQlbQuitDlg();

protected:
    bool OnCommand(UINT id, UINT code, HWND control) override;
};

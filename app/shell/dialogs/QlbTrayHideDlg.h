#pragma once
// The notice that the program keeps running in the notification area when
// its window is closed, with "Don't show this message again.".
#include "kit/dialog/Dialog.h"

class CQlbTrayHideDlg : public kit::Dialog {
public:
    CQlbTrayHideDlg();

    // Out: the box was ticked when the dialog ended with OK.
    bool m_bDontShowAgain = false;

protected:
    void OnOK() override;
};

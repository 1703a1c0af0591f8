#pragma once
// The welcome dialog after a start: an optional e-mail address for the
// newsletter and "Search for updates now". OK sends the address when the
// newsletter is ticked and writes NoWelcome = 1 unless the newsletter is
// ticked without an address (then it comes again at the next start).
#include <string>

#include "kit/dialog/Dialog.h"

class CWelcomeDlg : public kit::Dialog {
public:
    CWelcomeDlg();

    // In and out.
    std::wstring m_sEMail;
    bool m_bNewsletter = true;
    bool m_bSearchNow = true;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

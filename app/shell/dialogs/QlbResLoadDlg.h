#pragma once
// The question whether to start with the default language when the chosen
// language library is missing or out of date. Yes ends the dialog with IDOK
// (start in the default language), No, Escape and the close box with
// IDCANCEL (do not start). The link leads to the page with current language
// libraries (string IDS_URL_LANGUAGES).
#include "kit/controls/HyperlinkStatic.h"
#include "kit/dialog/Dialog.h"

class CQlbResLoadDlg : public kit::Dialog {
public:
    CQlbResLoadDlg();

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    kit::HyperlinkStatic m_link;
};

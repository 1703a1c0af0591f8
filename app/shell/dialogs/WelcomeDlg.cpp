#include "shell/dialogs/WelcomeDlg.h"

#include "foundation/QlbInfos.h"
#include "foundation/SettingsStore.h"
#include "inventory/jobs/UserDataSender.h"
#include "res/resource.h"

CWelcomeDlg::CWelcomeDlg()
    : kit::Dialog(IDD_WELCOME)
{
}

BOOL CWelcomeDlg::OnInitDialog()
{
    SetItemText(IDC_WELCOME_EMAIL, m_sEMail);
    SetCheck(IDC_WELCOME_NEWSLETTER, m_bNewsletter);
    SetCheck(IDC_WELCOME_SEARCH_NOW, m_bSearchNow);
    return TRUE;
}

void CWelcomeDlg::OnOK()
{
    m_sEMail = GetItemText(IDC_WELCOME_EMAIL);
    m_bNewsletter = GetCheck(IDC_WELCOME_NEWSLETTER);
    m_bSearchNow = GetCheck(IDC_WELCOME_SEARCH_NOW);
    if (m_bNewsletter && !m_sEMail.empty()) {
        CQlbInfos infos;
        infos.Initialize();
        CUserDataSender(&infos).Send(std::wstring(), m_sEMail);
    }
    if (!m_sEMail.empty() || !m_bNewsletter)
        CQlbSettingsStore().WriteDword(SET_NOWELCOME, 1);
    EndDialog(IDOK);
}

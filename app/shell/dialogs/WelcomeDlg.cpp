/*
 * Runs the first-run welcome. It fills the controls from the in/out fields and sizes the picture
 * and the heading font to the screen. On OK it reads the controls back, sends a newsletter address
 * when one is wanted and marks the welcome as shown.
 */
#include "shell/dialogs/WelcomeDlg.h"

#include "foundation/QlbSettings.h"
#include "foundation/SettingsStore.h"
#include "inventory/jobs/UserDataSender.h"
#include "kit/app/Dpi.h"
#include "res/resource.h"

CWelcomeDlg::CWelcomeDlg(const CQlbInfos* infos, int languageId)
    : kit::Dialog(IDD_WELCOME)
    , m_send([infos, languageId](const std::wstring& name, const std::wstring& eMail) {
        CUserDataSender(infos, languageId).Send(name, eMail);
    })
{
}

BOOL CWelcomeDlg::OnInitDialog()
{
    SetItemText(IDC_WELCOME_EMAIL, m_sEMail);
    SetCheck(IDC_WELCOME_NEWSLETTER, m_bNewsletter);
    SetCheck(IDC_WELCOME_SEARCH_NOW, m_bSearchNow);

    // The picture's place in dialog units, mapped to pixels so that it scales with the dialog
    // font.
    RECT picture = { 7, 7, 74, 225 };
    MapDialogRect(Hwnd(), &picture);
    SetWindowPos(Item(IDC_WELCOME_PICTURE), nullptr, picture.left, picture.top, picture.right - picture.left,
        picture.bottom - picture.top, SWP_NOZORDER | SWP_NOACTIVATE);

    // 12 points at the screen's resolution.
    m_headingFont = kit::Dpi::CreateMessageFont(-MulDiv(12, kit::Dpi::ScreenDpi(), 72), CLEARTYPE_NATURAL_QUALITY);
    // Without the new font the heading keeps the dialog's own.
    if (m_headingFont)
        SendMessageW(Item(IDC_WELCOME_HEADING), WM_SETFONT, reinterpret_cast<WPARAM>(m_headingFont.Get()), TRUE);
    return TRUE;
}

void CWelcomeDlg::OnOK()
{
    m_sEMail = GetItemText(IDC_WELCOME_EMAIL);
    m_bNewsletter = GetCheck(IDC_WELCOME_NEWSLETTER);
    m_bSearchNow = GetCheck(IDC_WELCOME_SEARCH_NOW);
    // The name goes up empty; only the e-mail address is handed to the upload.
    if (m_bNewsletter && !m_sEMail.empty() && m_send)
        m_send(std::wstring(), m_sEMail);
    // A failed write only means the dialog comes again.
    if (!m_sEMail.empty() || !m_bNewsletter)
        CQlbSettingsStore().WriteDword(SET_NOWELCOME, 1);
    EndDialog(IDOK);
}

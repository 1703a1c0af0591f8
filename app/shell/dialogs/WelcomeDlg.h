#pragma once
// The first-run welcome: an optional e-mail address for the newsletter and
// whether to search for updates at once. OK hands a given address to the
// user-data upload when the newsletter is wanted, and stores NoWelcome = 1
// unless the newsletter is wanted without an address (then the dialog comes
// again at the next start). Cancel stores and sends nothing. The caller reads
// m_bSearchNow after IDOK.
#include "kit/dialog/Dialog.h"
#include "kit/window/Gdi.h"

#include <functional>
#include <string>

class CQlbInfos;

class CWelcomeDlg : public kit::Dialog {
public:
    // Hands name and e-mail address to the upload.
    using SendUserData = std::function<void(const std::wstring& name, const std::wstring& eMail)>;

    // The upload goes through CUserDataSender with the client information
    // (not owned; may be null: nothing is sent) and the language's locale id.
    CWelcomeDlg(const CQlbInfos* infos, int languageId);

    // In/out fields.
    std::wstring m_sEMail;
    bool m_bNewsletter = true;
    bool m_bSearchNow = true;
    // Tests record the upload here instead.
    SendUserData m_send;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    kit::ScopedFont m_headingFont;
};

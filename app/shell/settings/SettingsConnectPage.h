#pragma once
// The connection to the update service: automatic or a manual proxy (host,
// port, optionally user and password) and HTTPS. The values take effect at
// the next service request. The password is kept only as the store's
// encrypted value.
#include "kit/dialog/PropertyPage.h"

#include <windows.h>

#include <string>

class CSettingsConnectPage : public kit::PropertyPage {
public:
    CSettingsConnectPage();

    // Reads the stored values; a value that cannot be read leaves its field.
    void Load();
    // Writes the fields, stopping at the first failure.
    BOOL Save();
    // A manual proxy needs host and port, and a user name when it needs authentication.
    bool IsComplete() const;

    int m_nProxy = 0; // 0 automatic, 1 manual proxy
    BOOL m_bAuth = FALSE;
    BOOL m_bSsl = FALSE;
    std::wstring m_sHost;
    std::wstring m_sPort;
    std::wstring m_sUser;
    std::wstring m_sPassword;

protected:
    BOOL OnInitDialog() override;
    bool OnApply() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void EnableByMode();
    void TakeFromControls();
    void OnPortChanged();

    std::wstring m_sShownPort; // the port text before the last change
    bool m_bFilling = false;
};

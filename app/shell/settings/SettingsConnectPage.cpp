/*
 * Edits the connection settings. Load reads the store into the fields, OnInitDialog shows them and
 * enables the proxy and login controls by mode, and OnApply takes the fields back from the
 * controls, refuses an incomplete manual proxy, then calls Save. OnCommand marks the page modified
 * on each user change but passes every notification straight to the base while m_bFilling is set,
 * so filling the controls from code neither marks the page nor runs the port check. The port box
 * keeps only decimal digits; other text is replaced by the last accepted text held in
 * m_sShownPort.
 */
#include "shell/settings/SettingsConnectPage.h"

#include "foundation/SettingsStore.h"
#include "kit/app/Hooks.h"
#include "kit/app/ResourceChain.h"
#include "res/resource.h"
#include "shell/settings/SettingsSheet.h"

#include <algorithm>

namespace {

// Enabled only for a manual proxy; the authentication check box is among them, so it is off in
// automatic mode too.
const int kProxyControls[]
    = { IDC_CN_PROXY_GROUP, IDC_CN_HOST_LABEL, IDC_CN_HOST, IDC_CN_PORT_LABEL, IDC_CN_PORT, IDC_CN_AUTH };
// Enabled only when a manual proxy also needs authentication.
const int kLoginControls[] = { IDC_CN_USER_LABEL, IDC_CN_USER, IDC_CN_PASSWORD_LABEL, IDC_CN_PASSWORD };

// Size in bytes including the terminating null, e.g. "8080" gives (4 + 1) * 2 = 10.
DWORD TextBytes(const std::wstring& text) { return static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)); }

} // namespace

CSettingsConnectPage::CSettingsConnectPage()
    : PropertyPage(IDD_SETTINGS_CONNECT)
{
}

void CSettingsConnectPage::Load()
{
    CQlbSettingsStore store;
    DWORD value = 0;
    // Any stored number other than 1 reads as automatic, so a stored 2 becomes 0.
    if (store.ReadDword(SET_PROXY, value))
        m_nProxy = value == 1 ? 1 : 0;
    if (store.ReadDword(SET_AUTH, value))
        m_bAuth = value == 1;
    if (store.ReadDword(SET_SSL, value))
        m_bSsl = value == 1;
    store.ReadString(SET_HOST, m_sHost);
    store.ReadString(SET_PORT, m_sPort);
    store.ReadString(SET_USER, m_sUser);
    // The password uses the store's secure calls, not the plain string ones.
    store.SecureRead(SET_PASS, m_sPassword);
}

BOOL CSettingsConnectPage::Save()
{
    CQlbSettingsStore store;
    // The && chain stops at the first failed write: later values stay unwritten while earlier ones
    // are already stored.
    return store.WriteString(SET_HOST, m_sHost, TextBytes(m_sHost))
        && store.WriteString(SET_PORT, m_sPort, TextBytes(m_sPort))
        && store.WriteString(SET_USER, m_sUser, TextBytes(m_sUser)) && store.SecureWrite(SET_PASS, m_sPassword)
        && store.WriteDword(SET_PROXY, static_cast<DWORD>(m_nProxy)) && store.WriteDword(SET_SSL, m_bSsl ? 1 : 0)
        && store.WriteDword(SET_AUTH, m_bAuth ? 1 : 0);
}

bool CSettingsConnectPage::IsComplete() const
{
    // Automatic mode needs nothing filled in.
    if (m_nProxy != 1)
        return true;
    // E.g. manual with host "proxy", port "8080" and authentication on but no user name gives
    // false.
    return !m_sHost.empty() && !m_sPort.empty() && !(m_bAuth && m_sUser.empty());
}

BOOL CSettingsConnectPage::OnInitDialog()
{
    // Set before any control changes, so the notifications caused by SetRadio, SetCheck and
    // SetItemText below are not taken as user edits.
    m_bFilling = true;
    // Everything starts disabled; EnableByMode then enables what the loaded mode allows.
    for (int id : kProxyControls)
        EnableItem(id, false);
    for (int id : kLoginControls)
        EnableItem(id, false);
    Load();
    SetRadio(IDC_CN_AUTOMATIC, IDC_CN_MANUAL, m_nProxy);
    SetCheck(IDC_CN_AUTH, m_bAuth != FALSE);
    SetCheck(IDC_CN_SSL, m_bSsl != FALSE);
    SetItemText(IDC_CN_HOST, m_sHost);
    SetItemText(IDC_CN_PORT, m_sPort);
    SetItemText(IDC_CN_USER, m_sUser);
    SetItemText(IDC_CN_PASSWORD, m_sPassword);
    // The text as shown becomes the one to restore when the user types a non-digit.
    m_sShownPort = GetItemText(IDC_CN_PORT);
    EnableByMode();
    m_bFilling = false;
    return TRUE;
}

void CSettingsConnectPage::EnableByMode()
{
    // Reads the controls rather than the fields, so it follows clicks made before any Apply.
    const bool manual = GetCheck(IDC_CN_MANUAL);
    for (int id : kProxyControls)
        EnableItem(id, manual);
    // Login controls need both manual mode and the authentication box.
    const bool login = manual && GetCheck(IDC_CN_AUTH);
    for (int id : kLoginControls)
        EnableItem(id, login);
}

void CSettingsConnectPage::TakeFromControls()
{
    m_nProxy = GetCheck(IDC_CN_MANUAL) ? 1 : 0;
    m_bAuth = GetCheck(IDC_CN_AUTH);
    m_bSsl = GetCheck(IDC_CN_SSL);
    m_sHost = GetItemText(IDC_CN_HOST);
    m_sPort = GetItemText(IDC_CN_PORT);
    m_sUser = GetItemText(IDC_CN_USER);
    m_sPassword = GetItemText(IDC_CN_PASSWORD);
}

bool CSettingsConnectPage::OnApply()
{
    // The fields must reflect the controls before IsComplete and Save look at them.
    TakeFromControls();
    if (!IsComplete()) {
        kit::Hooks::ShowMessageBox(Hwnd(), kit::ResourceChain::String(IDS_PROXY_INCOMPLETE),
            kit::ResourceChain::String(IDS_SETTINGS_CAPTION), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!Save()) {
        ShowSettingsSaveFailure(Hwnd());
        return false;
    }
    return true;
}

void CSettingsConnectPage::OnPortChanged()
{
    const std::wstring text = GetItemText(IDC_CN_PORT);
    // An empty box counts as all digits, so clearing the port is accepted.
    const bool digits = std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (digits) {
        m_sShownPort = text;
        SetModified(true);
        return;
    }
    // Anything but decimal digits puts the previous text back.
    m_bFilling = true;
    SetItemText(IDC_CN_PORT, m_sShownPort);
    m_bFilling = false;
    const LPARAM end = static_cast<LPARAM>(m_sShownPort.size());
    // Puts the caret after the restored text, e.g. "80" selects 2 to 2.
    SendMessageW(Item(IDC_CN_PORT), EM_SETSEL, static_cast<WPARAM>(end), end);
}

bool CSettingsConnectPage::OnCommand(UINT id, UINT code, HWND control)
{
    if (m_bFilling)
        return PropertyPage::OnCommand(id, code, control);
    const int item = static_cast<int>(id);
    // These clicks change which controls are enabled, so the mode is applied again.
    if (code == BN_CLICKED && (item == IDC_CN_AUTOMATIC || item == IDC_CN_MANUAL || item == IDC_CN_AUTH)) {
        EnableByMode();
        SetModified(true);
        return true;
    }
    if (code == BN_CLICKED && item == IDC_CN_SSL) {
        SetModified(true);
        return true;
    }
    if (code == EN_CHANGE && (item == IDC_CN_HOST || item == IDC_CN_USER || item == IDC_CN_PASSWORD)) {
        SetModified(true);
        return true;
    }
    if (code == EN_CHANGE && item == IDC_CN_PORT) {
        OnPortChanged();
        return true;
    }
    return PropertyPage::OnCommand(id, code, control);
}

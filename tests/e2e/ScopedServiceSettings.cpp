/*
 * Points the program's settings at a test service. The constructor binds four current-user setting
 * values. Use writes the URL to both server values and zero to the SSL and update flags.
 */
#include "ScopedServiceSettings.h"

#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/StrFormat.h"

namespace e2e {

CScopedServiceSettings::CScopedServiceSettings()
    : m_serverUrl(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SERVER)
    , m_serverSecUrl(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SERVERSEC)
    , m_ssl(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_SSL)
    , m_updateActive(HKEY_CURRENT_USER, REG_KEY_SETTINGS, SET_UPDATEACTIVE)
{
}

LONG CScopedServiceSettings::Use(const std::string& serviceUrl)
{
    const std::wstring url = FromUtf8(serviceUrl);
    LONG code = m_serverUrl.SetString(url);
    // Each write runs only if every earlier one succeeded, so the returned code is the first
    // failure's and later values stay untouched.
    if (code == ERROR_SUCCESS)
        code = m_serverSecUrl.SetString(url);
    if (code == ERROR_SUCCESS)
        code = m_ssl.SetDword(0);
    if (code == ERROR_SUCCESS)
        code = m_updateActive.SetDword(0);
    return code;
}

} // namespace e2e

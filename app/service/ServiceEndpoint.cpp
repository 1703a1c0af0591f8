/*
 * Builds the update-service URL and the proxy settings by reading the settings store afresh on
 * every call, and keeps the process-wide fail-over toggle between primary and backup host. The
 * toggle is an atomic int. SwitchAwayFrom flips it with compare-and-set. BeginConnection resets it
 * to the primary host when the open-connection count, kept under a mutex, goes from 0 to 1.
 * GetAppServiceEndpoint returns the instance registered through SetAppServiceEndpoint, or a
 * function-local built-in one while none is registered.
 */
#include "service/ServiceEndpoint.h"

#include "foundation/SettingsStore.h"
#include "foundation/StrFormat.h"

#include <cstdlib>

CServiceEndpoint::CServiceEndpoint(const SServiceHosts& hosts)
    : m_hosts(hosts)
{
}

std::string CServiceEndpoint::GetServiceUrl() const { return GetServiceUrl(CurrentHost()); }

std::string CServiceEndpoint::GetServiceUrl(int hostIndex) const
{
    CQlbSettingsStore registry;
    std::wstring server;
    std::wstring serverSecure;
    std::wstring endpoint;
    // Both own endpoints must be readable. Then UseSSL alone picks between them and hostIndex is
    // not consulted, so fail-over does not change an own endpoint.
    if (registry.ReadString(SET_SERVER, server) && registry.ReadString(SET_SERVERSEC, serverSecure)) {
        endpoint = UseSSL() != 0 ? serverSecure : server;
    } else {
        DWORD ssl = 0;
        bool https = registry.ReadDword(SET_SSL, ssl) && ssl != 0;
        const std::wstring& host = hostIndex != 0 ? m_hosts.m_backupHost : m_hosts.m_primaryHost;
        endpoint = https ? FormatW(L"https://%s:%i/Updates.asmx", host.c_str(), m_hosts.m_httpsPort)
                         : FormatW(L"http://%s:%i/Updates.asmx", host.c_str(), m_hosts.m_httpPort);
    }
    // UTF-8, not the "C" locale's multibyte form, which fails on non-ASCII text.
    return ToUtf8(endpoint);
}

DWORD CServiceEndpoint::UseSSL() const
{
    CQlbSettingsStore registry;
    DWORD ssl = 0;
    return registry.ReadDword(SET_SSL, ssl) ? ssl : 0;
}

BOOL CServiceEndpoint::GetProxy(std::wstring& host, int& port, std::wstring& user, std::wstring& password) const
{
    CQlbSettingsStore registry;
    DWORD proxy = 0;
    DWORD auth = 0;
    if (!registry.ReadDword(SET_PROXY, proxy) || !registry.ReadDword(SET_AUTH, auth))
        return FALSE;
    std::wstring portText;
    if (!registry.ReadString(SET_HOST, host) || !registry.ReadString(SET_PORT, portText))
        return FALSE;
    // _wtoi takes the leading digits: "8080x" gives 8080, and "abc" or an empty text gives 0.
    port = _wtoi(portText.c_str());
    BOOL passwordRead = TRUE;
    if (auth == 1) {
        if (!registry.ReadString(SET_USER, user))
            return FALSE;
        // When Auth is anything but 1, neither user nor password is read and passwordRead stays
        // TRUE.
        passwordRead = registry.SecureRead(SET_PASS, password);
    }
    // Host and port are already filled when Proxy is not 1, and the result is then FALSE.
    return proxy == 1 && passwordRead;
}

int CServiceEndpoint::CurrentHost() const { return m_backupHost.load() != 0 ? 1 : 0; }

void CServiceEndpoint::SwitchAwayFrom(int failedHost)
{
    // Any non-zero failedHost maps to 1. The exchange only succeeds while the toggle still names
    // the failed host, so a second caller that failed on that host after the first switch leaves
    // the toggle alone.
    int expected = failedHost != 0 ? 1 : 0;
    m_backupHost.compare_exchange_strong(expected, expected == 0 ? 1 : 0);
}

bool CServiceEndpoint::IsBackupHost() const { return CurrentHost() != 0; }

void CServiceEndpoint::BeginConnection()
{
    std::lock_guard<std::mutex> guard(m_connectionsLock);
    // The post-increment compares the old count, so only the connection that finds none open
    // resets the toggle to primary.
    if (m_openConnections++ == 0)
        m_backupHost.store(0);
}

void CServiceEndpoint::EndConnection()
{
    std::lock_guard<std::mutex> guard(m_connectionsLock);
    // The check keeps an unmatched EndConnection from driving the count below zero.
    if (m_openConnections > 0)
        --m_openConnections;
}

namespace {

std::atomic<CServiceEndpoint*> g_appEndpoint { nullptr };

} // namespace

CServiceEndpoint& GetAppServiceEndpoint()
{
    // Created on the first call and kept until exit. It is used whenever nothing is registered or
    // null was set.
    static CServiceEndpoint builtIn;
    CServiceEndpoint* endpoint = g_appEndpoint.load();
    return endpoint ? *endpoint : builtIn;
}

// Only the pointer is stored. The caller keeps ownership and must keep the instance alive while it
// is registered, and null falls back to the built-in one.
void SetAppServiceEndpoint(CServiceEndpoint* endpoint) { g_appEndpoint = endpoint; }

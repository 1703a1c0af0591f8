// What the settings say about reaching the service: endpoint, transport,
// certificate key password and proxy.
#include "SoapConCall.h"

#include <atomic>
#include <cstdlib>

#include "QlbRegistryManager.h"
#include "StrFormat.h"

namespace {

// The certificate file's key password when the setting is absent. It is a
// setting so that a deployment can change it without a new build.
const wchar_t kDefaultCertificateKeyPassword[] = L"Kestrel-Lantern-27";

}  // namespace

std::string CertificateKeyPassword()
{
    // Asked first, so that the usual absent value logs no read error.
    CRegKey key;
    DWORD size = 0;
    std::wstring password;
    if (CQlbRegistryManager::OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key) != ERROR_SUCCESS ||
        CQlbRegistryManager::QueryValueSize(key, SET_CERTPASS, size) != ERROR_SUCCESS ||
        !CQlbRegistryManager().SecureRead(SET_CERTPASS, password))
        password = kDefaultCertificateKeyPassword;
    std::string utf8 = CSoapCon::WideToUtf8(password);
    SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    return utf8;
}

namespace {

// The service's built-in hosts; the settings Server/ServerSec replace both.
const wchar_t kPrimaryHost[] = L"service.quellbrook.com";
const wchar_t kBackupHost[] = L"service2.quellbrook.com";

// 0 = primary host, else the backup host. Shared by every connection of the
// process; atomic, since workers use it at the same time.
std::atomic<int> g_backupHost{0};

}  // namespace

std::string CurrentServiceUrl()
{
    CQlbRegistryManager registry;
    std::wstring server;
    std::wstring serverSecure;
    std::wstring endpoint;
    if (registry.ReadString(SET_SERVER, server) && registry.ReadString(SET_SERVERSEC, serverSecure)) {
        endpoint = ServiceUsesSsl() ? serverSecure : server;
    } else {
        const wchar_t* host = g_backupHost.load() == 0 ? kPrimaryHost : kBackupHost;
        endpoint = ServiceUsesSsl() ? FormatW(L"https://%s:443/Updates.asmx", host)
                                    : FormatW(L"http://%s:80/Updates.asmx", host);
    }
    return ToUtf8(endpoint);
}

void SwitchServiceEndpoint()
{
    int current = g_backupHost.load();
    while (!g_backupHost.compare_exchange_weak(current, current == 0 ? 1 : 0)) {
    }
}

void ResetServiceEndpoint()
{
    g_backupHost = 0;
}

bool ServiceUsesSsl()
{
    DWORD ssl = 0;
    return CQlbRegistryManager().ReadDword(SET_SSL, ssl) && ssl != 0;
}

bool ServiceProxy(std::wstring& host, int& port, std::wstring& user, std::wstring& password)
{
    CQlbRegistryManager registry;
    DWORD proxy = 0;
    DWORD auth = 0;
    std::wstring portText;
    if (!registry.ReadDword(SET_PROXY, proxy) || !registry.ReadDword(SET_AUTH, auth) ||
        !registry.ReadString(SET_HOST, host) || !registry.ReadString(SET_PORT, portText))
        return false;
    port = _wtoi(portText.c_str());
    user.clear();
    if (auth == 1 && (!registry.ReadString(SET_USER, user) || !registry.SecureRead(SET_PASS, password)))
        return false;
    return proxy == 1;
}

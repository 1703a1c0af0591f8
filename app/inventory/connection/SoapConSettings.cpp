// The certificate key password setting and the endpoint settings that every
// connection uses unless it is given its own.
#include "inventory/connection/SoapConCall.h"

#include "inventory/store/QlbRegistryManager.h"
#include "foundation/StrFormat.h"

namespace {

// The certificate file's key password when the setting is absent. It is a
// setting so that a deployment can change it without a new build.
const wchar_t kDefaultCertificateKeyPassword[] = L"Kestrel-Lantern-27";

} // namespace

std::string CertificateKeyPassword()
{
    // Asked first, so that the usual absent value logs no read error.
    CRegKey key;
    DWORD size = 0;
    std::wstring password;
    if (CQlbRegistryManager::OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key) != ERROR_SUCCESS
        || CQlbRegistryManager::QueryValueSize(key, SET_CERTPASS, size) != ERROR_SUCCESS
        || !CQlbRegistryManager().SecureRead(SET_CERTPASS, password))
        password = kDefaultCertificateKeyPassword;
    std::string utf8 = CSoapCon::WideToUtf8(password);
    SecureZeroMemory(&password[0], password.size() * sizeof(wchar_t));
    return utf8;
}

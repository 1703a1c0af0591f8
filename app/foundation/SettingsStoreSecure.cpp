// Encrypted settings values. The proxy password is stored with DPAPI for the
// current user (no UI): a key built into the program would keep it as good as
// in the clear for anyone who can read the hive and the program file. An
// empty text is stored as an empty value, as there is nothing to protect.
#include "foundation/SettingsStore.h"

#include <wincrypt.h>

#include <vector>

#include "foundation/Log.h"

namespace {

// Owns a buffer that CryptProtectData / CryptUnprotectData allocated.
class CCryptBlob {
public:
    CCryptBlob() = default;
    ~CCryptBlob()
    {
        if (m_blob.pbData != nullptr) {
            SecureZeroMemory(m_blob.pbData, m_blob.cbData);
            LocalFree(m_blob.pbData);
        }
    }
    CCryptBlob(const CCryptBlob&) = delete;
    CCryptBlob& operator=(const CCryptBlob&) = delete;
    DATA_BLOB* Receive() { return &m_blob; }
    const BYTE* Data() const { return m_blob.pbData; }
    DWORD Size() const { return m_blob.cbData; }

private:
    DATA_BLOB m_blob = { 0, nullptr };
};

} // namespace

BOOL CQlbSettingsStore::SecureWrite(const wchar_t* name, const std::wstring& text)
{
    try {
        GetAppLog().Write(LOG_INF, L"SecureWrite", L"Initialize ok");
        // A longer text would be stored but could never be read back.
        if (text.size() > kMaxSecureChars) {
            LogSecureError(ERROR_INVALID_PARAMETER, TRUE, L"Encrypt");
            return FALSE;
        }
        CRegKey key;
        LONG rc = AskWriteHook(REG_KEY_SETTINGS, name);
        if (rc == ERROR_SUCCESS)
            rc = CreateStoreKey(REG_KEY_SETTINGS, KEY_SET_VALUE, key);
        if (rc != ERROR_SUCCESS) {
            LogRegistryError(rc, name);
            return FALSE;
        }
        CCryptBlob encrypted;
        if (!text.empty()) {
            DATA_BLOB plain = { static_cast<DWORD>(text.size() * sizeof(wchar_t)),
                reinterpret_cast<BYTE*>(const_cast<wchar_t*>(text.data())) };
            if (!CryptProtectData(
                    &plain, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, encrypted.Receive())) {
                LogSecureError(static_cast<LONG>(GetLastError()), TRUE, L"Encrypt");
                return FALSE;
            }
        }
        rc = key.SetBinary(name, encrypted.Data(), encrypted.Size());
        LogRegistryError(rc, name);
        return rc == ERROR_SUCCESS;
    } catch (...) {
        LogSecureError(0, TRUE, L"Unknown");
        return FALSE;
    }
}

BOOL CQlbSettingsStore::SecureRead(const wchar_t* name, std::wstring& text)
{
    try {
        CRegKey key;
        LONG rc = OpenStoreKey(REG_KEY_SETTINGS, KEY_QUERY_VALUE, key);
        if (rc != ERROR_SUCCESS) {
            LogSecureError(rc, FALSE, L"KepOpen");
            return FALSE;
        }
        std::vector<BYTE> stored(kMaxSecureBytes);
        DWORD size = kMaxSecureBytes;
        rc = RegQueryValueExW(key.Get(), name, nullptr, nullptr, stored.data(), &size);
        if (rc != ERROR_SUCCESS) {
            LogSecureError(rc, FALSE, L"QueryValue");
            return FALSE;
        }
        if (size == 0) {
            text.clear();
            return TRUE;
        }
        DATA_BLOB blob = { size, stored.data() };
        CCryptBlob plain;
        if (!CryptUnprotectData(
                &blob, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, plain.Receive())) {
            LogSecureError(static_cast<LONG>(GetLastError()), FALSE, L"Decrypt");
            return FALSE;
        }
        // UTF-16LE; an odd last byte is dropped.
        text.assign(reinterpret_cast<const wchar_t*>(plain.Data()), plain.Size() / sizeof(wchar_t));
        return TRUE;
    } catch (...) {
        LogSecureError(0, FALSE, L"Unknown");
        return FALSE;
    }
}

/*
 * Shared helpers of the settings store: the logging rules, a process-wide write hook kept under a
 * mutex, and the key openers and value readers that each topic file calls on keys it opens for one
 * call only. The readers write their out-parameter only after the registry call has succeeded.
 */
#include "foundation/SettingsStore.h"

#include <cwchar>
#include <mutex>
#include <vector>

#include "foundation/Log.h"

namespace {

// Guards g_writeHook; SetWriteHook and AskWriteHook both take it.
std::mutex g_writeHookLock;
CQlbSettingsStore::WriteHook g_writeHook;

} // namespace

CQlbSettingsStore::CQlbSettingsStore(HWND notifyWindow)
    : m_notifyWindow(notifyWindow)
{
}

CQlbSettingsStore::~CQlbSettingsStore() = default;

void CQlbSettingsStore::LogRegistryError(LONG code, const wchar_t* name)
{
    if (code == ERROR_SUCCESS)
        return;
    // A null name is logged as empty text, so the prefix test below never reads through null.
    if (name == nullptr)
        name = L"";
    // A missing key named by its path is an expected state, not a fault.
    if (code == ERROR_FILE_NOT_FOUND && wcsncmp(name, L"SOFTWARE", 8) == 0)
        return;
    // Example: code 2 for the value name "Pass" is logged as "Pass, Code: 2", while code 2 for a
    // name beginning "SOFTWARE" is not logged.
    GetAppLog().Write(LOG_ERR, L"Registry", L"%s, Code: %i", name, static_cast<int>(code));
}

void CQlbSettingsStore::LogSecureError(LONG code, BOOL writing, const wchar_t* step)
{
    GetAppLog().Write(
        LOG_ERR, writing ? L"SecureWrite" : L"SecureRead", L"%s Code: %i", step ? step : L"", static_cast<int>(code));
}

LONG CQlbSettingsStore::OpenStoreKey(const std::wstring& path, REGSAM access, CRegKey& key)
{
    return key.Open(HKEY_CURRENT_USER, path, access | kStoreView);
}

CQlbSettingsStore::WriteHook CQlbSettingsStore::SetWriteHook(WriteHook hook)
{
    std::lock_guard<std::mutex> lock(g_writeHookLock);
    WriteHook previous = std::move(g_writeHook);
    g_writeHook = std::move(hook);
    return previous;
}

LONG CQlbSettingsStore::AskWriteHook(const wchar_t* keyPath, const wchar_t* valueName)
{
    WriteHook hook;
    {
        std::lock_guard<std::mutex> lock(g_writeHookLock);
        // The hook is copied under the lock and called outside it, so a hook that calls
        // SetWriteHook cannot deadlock on the mutex.
        hook = g_writeHook;
    }
    return hook ? hook(keyPath, valueName ? valueName : L"") : ERROR_SUCCESS;
}

LONG CQlbSettingsStore::CreateStoreKey(const std::wstring& path, REGSAM access, CRegKey& key)
{
    return key.Create(HKEY_CURRENT_USER, path, access | kStoreView);
}

LONG CQlbSettingsStore::QueryValueSize(const CRegKey& key, const wchar_t* name, DWORD& size)
{
    if (!key.IsOpen())
        return ERROR_INVALID_HANDLE;
    DWORD stored = 0;
    // A null data buffer asks only for the stored size in bytes; size is left untouched on
    // failure.
    LONG rc = RegQueryValueExW(key.Get(), name, nullptr, nullptr, nullptr, &stored);
    if (rc == ERROR_SUCCESS)
        size = stored;
    return rc;
}

LONG CQlbSettingsStore::QueryDwordValue(const CRegKey& key, const wchar_t* name, DWORD& value)
{
    return key.QueryDword(name, value);
}

LONG CQlbSettingsStore::QueryTextValue(const CRegKey& key, const wchar_t* name, std::wstring& text, DWORD maxBytes)
{
    return key.QueryString(name, text, maxBytes);
}

LONG CQlbSettingsStore::QueryBinaryValue(
    const CRegKey& key, const wchar_t* name, void* buffer, DWORD size, DWORD& storedSize)
{
    storedSize = 0;
    DWORD stored = 0;
    LONG rc = QueryValueSize(key, name, stored);
    if (rc != ERROR_SUCCESS)
        return rc;
    storedSize = stored;
    // Example: asking for 20 bytes when 16 are stored gives ERROR_MORE_DATA with storedSize 16,
    // and the buffer is untouched.
    if (stored != size)
        return ERROR_MORE_DATA;
    // Read into a copy, so that a value changed in between never half-fills the caller's buffer.
    std::vector<BYTE> data(size);
    DWORD got = size;
    rc = RegQueryValueExW(key.Get(), name, nullptr, nullptr, data.data(), &got);
    if (rc != ERROR_SUCCESS)
        return rc;
    // got differs when the value was rewritten between the size query and this read.
    if (got != size)
        return ERROR_MORE_DATA;
    if (size != 0)
        memcpy(buffer, data.data(), size);
    return ERROR_SUCCESS;
}

// The install history of the registry store: HKCU REG_KEY_HISTORY\<display
// name>\<installed version>, with the product id and the install date of
// every program version ever seen. A backslash in a display name makes the
// entry one level deeper; a program without a display name has no entry.
#include "inventory/store/QlbRegistryManager.h"

#include "inventory/model/SoftwareItem.h"

namespace {

std::wstring HistoryProgramPath(const SInstallHistoryEntry& entry)
{
    return std::wstring(REG_KEY_HISTORY) + L"\\" + entry.displayName;
}

std::wstring HistoryEntryPath(const SInstallHistoryEntry& entry)
{
    return HistoryProgramPath(entry) + L"\\" + entry.version;
}

} // namespace

SInstallHistoryEntry SInstallHistoryEntry::Of(const CSoftwareItem& item)
{
    SInstallHistoryEntry entry;
    entry.displayName = item.GetDisplayName();
    entry.version = item.GetInstalledVersion().GetText();
    entry.productId = item.m_nProductId;
    entry.installDate = item.GetInstallDate();
    return entry;
}

BOOL CQlbRegistryManager::WriteHistory(const CSoftwareItem& item)
{
    return WriteHistory(SInstallHistoryEntry::Of(item));
}

BOOL CQlbRegistryManager::WriteHistory(const SInstallHistoryEntry& entry)
{
    if (entry.displayName.empty())
        return FALSE;
    std::wstring path = HistoryEntryPath(entry);
    CRegKey key;
    LONG code = CreateStoreKey(path, KEY_WRITE, key);
    if (code == ERROR_SUCCESS) {
        code = key.SetDword(L"ProductID", entry.productId);
        if (code == ERROR_SUCCESS)
            code = key.SetString(L"InstallDate", entry.installDate);
    }
    key.Close();
    LogRegistryError(code, path.c_str());
    return code == ERROR_SUCCESS;
}

BOOL CQlbRegistryManager::IsInHistory(const CSoftwareItem& item) { return IsInHistory(SInstallHistoryEntry::Of(item)); }

BOOL CQlbRegistryManager::IsInHistory(const SInstallHistoryEntry& entry)
{
    if (entry.displayName.empty())
        return FALSE;
    if (!entry.version.empty()) {
        // An entry made before the version was known is replaced by the real one.
        CRegKey program;
        if (OpenStoreKey(HistoryProgramPath(entry), KEY_QUERY_VALUE, program) == ERROR_SUCCESS)
            RegDeleteKeyExW(program.Get(), L"0.0.0", kStoreView, 0);
    }
    std::wstring path = HistoryEntryPath(entry);
    CRegKey key;
    LONG code = OpenStoreKey(path, KEY_QUERY_VALUE, key);
    DWORD productId = 0;
    if (code == ERROR_SUCCESS)
        code = QueryDwordValue(key, L"ProductID", productId);
    key.Close();
    LogRegistryError(code, path.c_str());
    return code == ERROR_SUCCESS && productId == entry.productId;
}

// The install history of the registry store: HKCU REG_KEY_HISTORY\<display
// name>\<installed version>, with the product id and the install date of
// every program version ever seen. A backslash in a display name makes the
// entry one level deeper; a program without a display name has no entry.
#include "inventory/store/QlbRegistryManager.h"

#include "inventory/model/SoftwareItem.h"

namespace {

std::wstring HistoryProgramPath(const CSoftwareItem& item)
{
    return std::wstring(REG_KEY_HISTORY) + L"\\" + item.GetDisplayName();
}

std::wstring HistoryEntryPath(const CSoftwareItem& item)
{
    return HistoryProgramPath(item) + L"\\" + item.GetInstalledVersion().GetText();
}

} // namespace

BOOL CQlbRegistryManager::WriteHistory(const CSoftwareItem& item)
{
    if (item.GetDisplayName().empty())
        return FALSE;
    std::wstring path = HistoryEntryPath(item);
    CRegKey key;
    LONG code = CreateStoreKey(path, KEY_WRITE, key);
    if (code == ERROR_SUCCESS) {
        code = key.SetDword(L"ProductID", item.m_nProductId);
        if (code == ERROR_SUCCESS)
            code = key.SetString(L"InstallDate", item.GetInstallDate());
    }
    key.Close();
    LogRegistryError(code, path.c_str());
    return code == ERROR_SUCCESS;
}

BOOL CQlbRegistryManager::IsInHistory(const CSoftwareItem& item)
{
    if (item.GetDisplayName().empty())
        return FALSE;
    if (item.HasInstalledVersion()) {
        // An entry made before the version was known is replaced by the real one.
        CRegKey program;
        if (OpenStoreKey(HistoryProgramPath(item), KEY_QUERY_VALUE, program) == ERROR_SUCCESS)
            RegDeleteKeyExW(program.Get(), L"0.0.0", kStoreView, 0);
    }
    std::wstring path = HistoryEntryPath(item);
    CRegKey key;
    LONG code = OpenStoreKey(path, KEY_QUERY_VALUE, key);
    DWORD productId = 0;
    if (code == ERROR_SUCCESS)
        code = QueryDwordValue(key, L"ProductID", productId);
    key.Close();
    LogRegistryError(code, path.c_str());
    return code == ERROR_SUCCESS && productId == item.m_nProductId;
}

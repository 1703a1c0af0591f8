/*
 * Writes one uninstall key per display name under the current user's uninstall key, and the
 * destructor deletes them again. Only keys that were created go into m_paths, so Count and the
 * cleanup cover just those.
 */
#include "ScopedUninstallEntries.h"

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"

namespace e2e {

CScopedUninstallEntries::CScopedUninstallEntries(
    const std::wstring& keyPrefix, const std::vector<std::wstring>& displayNames)
{
    for (size_t i = 0; i < displayNames.size(); ++i) {
        const std::wstring path = std::wstring(REG_KEY_UNINSTALL) + L"\\" + keyPrefix + std::to_wstring(i);
        CRegKey key;
        if (key.Create(HKEY_CURRENT_USER, path) != ERROR_SUCCESS)
            continue;
        // The path is recorded before any value is written, so the key is removed even when a
        // value fails; the results of the value writes are not checked.
        m_paths.push_back(path);
        key.SetString(L"DisplayName", displayNames[i]);
        key.SetString(L"DisplayVersion", L"1." + std::to_wstring(i));
        key.SetString(L"Publisher", L"E2E Maker");
        key.SetString(L"UninstallString", L"C:\\windows\\system32\\notepad.exe");
    }
}

CScopedUninstallEntries::~CScopedUninstallEntries()
{
    for (const std::wstring& path : m_paths) {
        RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str());
    }
}

} // namespace e2e

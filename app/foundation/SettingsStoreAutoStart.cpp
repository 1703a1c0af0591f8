// The autostart entry: HKCU Run value "Quellbrook" with the quoted program path and " -A".
#include "foundation/SettingsStore.h"

std::wstring CQlbSettingsStore::AutoStartCommand(const std::wstring& programPath)
{
    // Example: the path C:\Tools\q.exe gives "C:\Tools\q.exe" -A with its quotes, so a path with
    // spaces stays one argument.
    return L"\"" + programPath + L"\" -A";
}

BOOL CQlbSettingsStore::ReadAutoStart(const std::wstring& programPath, BOOL& matches)
{
    std::wstring command;
    CRegKey key;
    LONG rc = OpenStoreKey(REG_KEY_RUN, KEY_QUERY_VALUE, key);
    if (rc == ERROR_SUCCESS)
        rc = QueryTextValue(key, QLB_AUTOSTART_VALUE, command); // at its stored size: long paths read back
    key.Close();
    // This is logged under the Run key path rather than the value name; matches is written only
    // after a successful read.
    LogRegistryError(rc, REG_KEY_RUN);
    if (rc != ERROR_SUCCESS)
        return FALSE;
    // An empty programPath never matches, whatever command is stored.
    matches = !programPath.empty() && command == AutoStartCommand(programPath);
    return TRUE;
}

BOOL CQlbSettingsStore::WriteAutoStart(BOOL on, const std::wstring& programPath)
{
    if (programPath.empty())
        return FALSE;
    CRegKey key;
    LONG rc = AskWriteHook(REG_KEY_RUN, QLB_AUTOSTART_VALUE);
    if (rc == ERROR_SUCCESS)
        rc = CreateStoreKey(REG_KEY_RUN, KEY_SET_VALUE, key);
    BOOL ok = FALSE;
    if (rc == ERROR_SUCCESS) {
        if (on) {
            rc = key.SetString(QLB_AUTOSTART_VALUE, AutoStartCommand(programPath));
            ok = rc == ERROR_SUCCESS;
        } else {
            rc = key.DeleteValue(QLB_AUTOSTART_VALUE);
            // Deleting an absent value counts as success, but its code still reaches
            // LogRegistryError below.
            ok = rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
        }
    }
    key.Close();
    LogRegistryError(rc, REG_KEY_RUN);
    return ok;
}

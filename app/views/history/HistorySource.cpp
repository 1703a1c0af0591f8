/*
 * Reads the install history from the settings store and flattens it into entries. The registry
 * source opens each key through the settings store. LoadHistoryEntries asks for the programs, then
 * each program's versions, then each version's date, in that order. It gives up entirely at the
 * first key that will not open.
 */
#include "views/history/HistorySource.h"

#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"

namespace {

// The store reads texts to this size: longer install dates are not read.
const DWORD kMaxDateBytes = 255;

bool SubKeys(const std::wstring& path, std::vector<std::wstring>& names)
{
    CRegKey key;
    if (CQlbSettingsStore::OpenStoreKey(path, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE, key) != ERROR_SUCCESS)
        return false;
    // names is cleared only after the key opened, so on failure the caller's vector is left as it
    // was.
    names.clear();
    key.EnumSubKeys(names); // a name that cannot be read is left out
    return true;
}

} // namespace

bool CRegistryHistorySource::Programs(std::vector<std::wstring>& names) { return SubKeys(REG_KEY_HISTORY, names); }

bool CRegistryHistorySource::Versions(const std::wstring& program, std::vector<std::wstring>& names)
{
    return SubKeys(std::wstring(REG_KEY_HISTORY) + L"\\" + program, names);
}

bool CRegistryHistorySource::InstallDate(const std::wstring& program, const std::wstring& version, std::wstring& date)
{
    CRegKey key;
    const std::wstring path = std::wstring(REG_KEY_HISTORY) + L"\\" + program + L"\\" + version;
    if (CQlbSettingsStore::OpenStoreKey(path, KEY_QUERY_VALUE, key) != ERROR_SUCCESS)
        return false;
    // The date is cleared first, so a missing or unreadable InstallDate value leaves it empty
    // while the call still reports the key as opened.
    date.clear();
    CQlbSettingsStore::QueryTextValue(key, L"InstallDate", date, kMaxDateBytes);
    return true;
}

std::vector<SHistoryEntry> LoadHistoryEntries(IHistorySource& source)
{
    std::vector<SHistoryEntry> entries;
    std::vector<std::wstring> programs;
    if (!source.Programs(programs))
        return entries;
    for (const std::wstring& program : programs) {
        std::vector<std::wstring> versions;
        // Returning a fresh empty vector also drops the entries already gathered for earlier
        // programs.
        if (!source.Versions(program, versions))
            return {};
        for (const std::wstring& version : versions) {
            std::wstring date;
            if (!source.InstallDate(program, version, date))
                return {};
            entries.push_back({ program, version, date });
        }
    }
    return entries;
}

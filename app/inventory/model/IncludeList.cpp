/*
 * Keeps, per program name, whether the program is included in the update search. The excluded
 * names are stored as one ';'-separated value under the settings key in HKEY_CURRENT_USER. The
 * constructor loads them at once, Apply copies each program's check onto the items of a list, and
 * Save writes back only the excluded names.
 */
#include "inventory/model/IncludeList.h"

#include "foundation/Log.h"
#include "foundation/SettingsStore.h"
#include "foundation/RegKey.h"
#include "inventory/model/SoftwareList.h"

#include <cwchar>

const wchar_t CIncludeList::kValueName[] = L"Includes";

namespace {

// The settings key in the view the registry store uses for it.
const REGSAM kView = CQlbSettingsStore::kStoreView;

} // namespace

CIncludeList::CIncludeList(const std::wstring& settingsKey)
    : m_sSettingsKey(settingsKey)
{
    // Load empties the records first, so when the key or value is missing the list stays empty and
    // every name reads as included.
    Load();
}

BOOL CIncludeList::Load()
{
    m_records.clear();
    CRegKey key;
    if (key.Open(HKEY_CURRENT_USER, m_sSettingsKey, KEY_QUERY_VALUE | kView) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    std::vector<BYTE> data;
    // The value is read as raw bytes, whatever its registry type.
    if (key.QueryRaw(kValueName, type, data) != ERROR_SUCCESS)
        return FALSE;
    // The text ends at the end of the data or at the first NUL; an odd last byte is no character.
    const wchar_t* text = reinterpret_cast<const wchar_t*>(data.data());
    // The search is bounded by the data, so 7 bytes give at most 3 characters.
    size_t length = wcsnlen(text, data.size() / sizeof(wchar_t));
    size_t start = 0;
    // The loop runs up to i == length so the last name needs no trailing ';'. Example: "A;;B"
    // yields A and B, each marked 0 (excluded), and the empty piece is skipped.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || text[i] == L';') {
            if (i > start)
                SetCheck(std::wstring(text + start, i - start), 0);
            start = i + 1;
        }
    }
    return TRUE;
}

BOOL CIncludeList::Save()
{
    CRegKey key;
    if (key.Create(HKEY_CURRENT_USER, m_sSettingsKey, KEY_SET_VALUE | kView) != ERROR_SUCCESS)
        return FALSE;
    std::wstring text;
    for (const SChecksForUpdate& record : m_records) {
        // Only excluded names are written, since an unknown name already reads as included.
        if (record.m_nIncluded != 0)
            continue;
        // A name holding ';' would split into two names when loaded, so it is left out with a log
        // line.
        if (record.m_sName.find(L';') != std::wstring::npos) {
            GetAppLog().Write(LOG_WAR, L"IncludeList", L"not stored (holds ';'): %s", record.m_sName.c_str());
            continue;
        }
        text += record.m_sName;
        text += L';';
    }
    // Exactly the characters, no terminating NUL.
    LONG rc = RegSetValueExW(key.Get(), kValueName, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
        static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    return rc == ERROR_SUCCESS ? TRUE : FALSE;
}

int CIncludeList::GetCheck(const std::wstring& name) const
{
    for (const SChecksForUpdate& record : m_records) {
        if (record.m_sName == name)
            return record.m_nIncluded;
    }
    // A name without a record counts as included (1).
    return 1;
}

void CIncludeList::SetCheck(const std::wstring& name, int included)
{
    for (SChecksForUpdate& record : m_records) {
        if (record.m_sName == name) {
            record.m_nIncluded = included;
            return;
        }
    }
    // A new name is appended; an existing one keeps its place and only its value changes.
    m_records.push_back(SChecksForUpdate { name, included });
}

void CIncludeList::Apply(CSoftwareList* list) const
{
    if (list == nullptr)
        return;
    for (CSoftwareItem* item : *list) {
        if (item != nullptr)
            item->m_nIncluded = GetCheck(item->GetRegKey());
    }
}

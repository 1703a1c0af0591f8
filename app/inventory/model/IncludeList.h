#pragma once
// Which installed programs the user has excluded from the update search,
// stored in the settings value "Includes" (REG_MULTI_SZ) as one text of key
// names, each followed by ";", written without a terminating NUL.
#include "foundation/QlbDefs.h"

#include <windows.h>

#include <string>
#include <vector>

class CSoftwareList;

struct SChecksForUpdate {
    std::wstring m_sName; // the program's key name
    int m_nIncluded; // 1 = included in the update search, 0 = excluded
};

class CIncludeList {
public:
    // Loads at once. The settings key is a parameter so tests can use their own.
    explicit CIncludeList(const std::wstring& settingsKey = REG_KEY_SETTINGS);

    // Replaces the records by the excluded names stored in the settings;
    // FALSE (and an empty list) when the key or the value cannot be read.
    BOOL Load();
    // Writes the excluded names in list order. A name holding ";" is not
    // written (it would split on reload and exclude other programs); it
    // stays excluded in memory only.
    BOOL Save();
    // 1 when the name has no record.
    int GetCheck(const std::wstring& name) const;
    // Sets the record's flag or appends a record; does not save.
    void SetCheck(const std::wstring& name, int included);
    // Every item's included flag from GetCheck of its key name.
    void Apply(CSoftwareList* list) const;

    const std::vector<SChecksForUpdate>& GetRecords() const { return m_records; }

    static const wchar_t kValueName[];

private:
    std::wstring m_sSettingsKey;
    std::vector<SChecksForUpdate> m_records;
};

#pragma once
// One registry value of the prefix's current user (which the program under
// test shares with the test) set for a test and put back afterwards: the
// value it had is restored, or the value is deleted when there was none.
#include <windows.h>

#include "foundation/RegKey.h"

#include <string>
#include <vector>

namespace e2e {

class CScopedRegistryValue {
public:
    // Remembers the value as it is now (root: HKEY_CURRENT_USER or
    // HKEY_LOCAL_MACHINE; the process's own registry view).
    CScopedRegistryValue(HKEY root, const std::wstring& keyPath, const std::wstring& name);
    ~CScopedRegistryValue();
    CScopedRegistryValue(const CScopedRegistryValue&) = delete;
    CScopedRegistryValue& operator=(const CScopedRegistryValue&) = delete;

    // Windows error codes, ERROR_SUCCESS when set or deleted.
    LONG SetString(const std::wstring& value);
    LONG SetDword(DWORD value);
    LONG Delete();
    // The value as it is now; false when it cannot be read.
    bool ReadString(std::wstring& value) const;
    bool ReadDword(DWORD& value) const;

private:
    HKEY m_root;
    std::wstring m_keyPath;
    std::wstring m_name;
    bool m_existed = false;
    DWORD m_type = REG_NONE;
    std::vector<BYTE> m_data;
};

} // namespace e2e

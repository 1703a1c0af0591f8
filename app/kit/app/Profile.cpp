/*
 * Writes and reads values in one section of the current user's registry profile. Every call opens
 * its own key at the path SectionPath builds. Writes create the key when it is missing; reads only
 * open it, so reading a section never written returns the open error.
 */
#include "kit/app/Profile.h"

#include "foundation/RegKey.h"

namespace kit {

namespace {

    // HKEY_CURRENT_USER\Software has no 32/64-bit split; the view is the process's own.
    const REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

} // namespace

std::wstring Profile::SectionPath(const std::wstring& section) const
{
    // With registry key "A", profile name "B" and section "Ribbon", the path is
    // "Software\A\B\Ribbon". An empty section leaves a trailing backslash.
    return L"Software\\" + m_registryKey + L"\\" + m_profileName + L"\\" + section;
}

LONG Profile::WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& value) const
{
    CRegKey key;
    const LONG opened = key.Create(HKEY_CURRENT_USER, SectionPath(section), kWriteAccess);
    // A failed create is returned as it is and no value is set; otherwise the result of the set is
    // returned.
    return opened != ERROR_SUCCESS ? opened : key.SetString(entry.c_str(), value);
}

LONG Profile::WriteInt(const std::wstring& section, const std::wstring& entry, DWORD value) const
{
    CRegKey key;
    const LONG opened = key.Create(HKEY_CURRENT_USER, SectionPath(section), kWriteAccess);
    return opened != ERROR_SUCCESS ? opened : key.SetDword(entry.c_str(), value);
}

LONG Profile::WriteBinary(const std::wstring& section, const std::wstring& entry, const void* data, DWORD size) const
{
    CRegKey key;
    const LONG opened = key.Create(HKEY_CURRENT_USER, SectionPath(section), kWriteAccess);
    return opened != ERROR_SUCCESS ? opened : key.SetBinary(entry.c_str(), data, size);
}

LONG Profile::ReadInt(const std::wstring& section, const std::wstring& entry, DWORD& value) const
{
    CRegKey key;
    const LONG opened = key.Open(HKEY_CURRENT_USER, SectionPath(section), KEY_QUERY_VALUE);
    // The value is read into a local, so the caller's value changes only when both the open and
    // the query succeed.
    DWORD read = 0;
    const LONG result = opened != ERROR_SUCCESS ? opened : key.QueryDword(entry.c_str(), read);
    if (result == ERROR_SUCCESS)
        value = read;
    return result;
}

LONG Profile::ReadString(const std::wstring& section, const std::wstring& entry, std::wstring& value) const
{
    CRegKey key;
    const LONG opened = key.Open(HKEY_CURRENT_USER, SectionPath(section), KEY_QUERY_VALUE);
    // On a failed open, the query is never made.
    return opened != ERROR_SUCCESS ? opened : key.QueryString(entry.c_str(), value);
}

} // namespace kit

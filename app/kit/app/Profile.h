#pragma once
// The application profile in the registry, written in the class-library
// layout: HKEY_CURRENT_USER\Software\<registry key>\<profile name>\<section>.
// The program writes its ribbon's state there and reads back only whether
// the ribbon was minimised; the user's quick access toolbar and keys it keeps
// there too, and reads them at the next start.
#include <windows.h>

#include <string>

namespace kit {

class Profile {
public:
    explicit Profile(std::wstring registryKey = L"Quellbrook", std::wstring profileName = L"Quellbrook")
        : m_registryKey(std::move(registryKey))
        , m_profileName(std::move(profileName))
    {
    }

    // The section's key path below HKEY_CURRENT_USER.
    std::wstring SectionPath(const std::wstring& section) const;

    // Each creates the section's key when needed; the registry's error code.
    LONG WriteString(const std::wstring& section, const std::wstring& entry, const std::wstring& value) const;
    LONG WriteInt(const std::wstring& section, const std::wstring& entry, DWORD value) const;
    LONG WriteBinary(const std::wstring& section, const std::wstring& entry, const void* data, DWORD size) const;
    // The registry's error code; value is left as it was on failure.
    LONG ReadInt(const std::wstring& section, const std::wstring& entry, DWORD& value) const;

    // A text entry; the registry's error code (value unchanged on failure).
    LONG ReadString(const std::wstring& section, const std::wstring& entry, std::wstring& value) const;

private:
    std::wstring m_registryKey;
    std::wstring m_profileName;
};

} // namespace kit

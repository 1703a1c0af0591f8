#pragma once
// What the program tells the update service about the client: a client GUID
// created once per user and kept in the registry, the user's locale, the
// Windows version, the program version and the branding values an installer
// may leave under REG_KEY_PRODUCT.
//
// The application creates the one instance during start-up (Initialize) and
// owns it until it exits; nothing changes it afterwards, so worker threads
// read it without a lock.
#include <windows.h>

#include <string>

class CQlbInfos {
public:
    CQlbInfos(); // GUID and locale zero, branding key "default", then ReadBrandingKey

    // The start-up sequence: the stored GUID, or a new one created and stored
    // on the first run, then Windows version, locale and branding. A stored
    // GUID that cannot be read (or reads as all zero) is replaced by a new one,
    // so the client never goes on sending an empty GUID.
    void Initialize();

    // Branding (REG_KEY_PRODUCT): key at most 511, title and product name at
    // most 127 characters. A missing or longer value leaves its field as it was.
    BOOL ReadBrandingKey();
    BOOL ReadBranding(); // TRUE when Title and ProductName were both read

    // Client GUID (REG_KEY_ROOT: Registered, Guid).
    BOOL HasStoredGuid() const;
    BOOL CreateGuid();
    BOOL ReadGuid();
    // The decimal form "{d1-d2-d3-b0-...-b7}"; on failure the GUID is unchanged.
    BOOL ParseGuid(const std::wstring& text);
    // Writes Registered = flag and, unless the GUID is all zero, Guid.
    // FALSE when the GUID is all zero or Registered could not be written.
    BOOL WriteGuid(DWORD flag);

    BOOL InitLcid();
    void InitOsVersion();

    // "{XXXXXXXX-XXXX-...}" in upper-case hex; empty while the GUID is all zero.
    std::wstring GetGuidString() const;
    std::wstring GetLcidString() const;
    static std::wstring GetProgramVersion();
    std::wstring GetOsName() const;
    std::wstring GetOsInfo() const;

    std::wstring GetBrandingKey() const { return m_sBrandingKey; }
    std::wstring GetTitle() const { return m_sTitle; }
    std::wstring GetProductName() const { return m_sProductName; }
    const GUID& GetGuid() const { return m_guid; }
    LCID GetLcid() const { return m_lcid; }
    const OSVERSIONINFOW& GetOsVersion() const { return m_osVersion; }

    // The Windows name of a version record; the older names are numbered
    // texts of the current resource module, so they are translated.
    static std::wstring OsNameFromVersion(const OSVERSIONINFOW& version);
    // "<name>,<service pack>"; an empty service pack leaves the trailing comma.
    static std::wstring OsInfoFromVersion(const OSVERSIONINFOW& version);
    // The decimal form stored in the registry.
    static std::wstring FormatGuidDecimal(const GUID& guid);

private:
    bool IsGuidZero() const;

    GUID m_guid = {};
    LCID m_lcid = 0;
    OSVERSIONINFOW m_osVersion = {};
    std::wstring m_sBrandingKey = L"default";
    std::wstring m_sTitle;
    std::wstring m_sProductName;
};

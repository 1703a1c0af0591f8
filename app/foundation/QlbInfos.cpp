/*
 * Gathers the client's identity for the update service and keeps its GUID in the registry.
 * Initialize uses the stored decimal Guid text when Registered is set, or creates a GUID with
 * UuidCreate when none is stored or it is unreadable or all zero. It then reads the Windows
 * version, locale and branding, and stores a new GUID last. The getters only format what these
 * steps stored.
 */
#include "foundation/QlbInfos.h"

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/SettingsStore.h"
#include "foundation/RegKey.h"
#include "foundation/ResourceModule.h"
#include "foundation/StrFormat.h"
#include "res/resource.h"

#include <rpc.h>

#include <cwchar>
#include <cstdlib>
#include <vector>

namespace {

using Store = CQlbSettingsStore;

// Stored sizes, terminating NUL included; a longer value is not read.
const DWORD kMaxBrandingKeyBytes = 512 * sizeof(wchar_t);
const DWORD kMaxBrandingTextBytes = 128 * sizeof(wchar_t);
// Bytes, not characters: 127 wide characters with the NUL. The longest decimal GUID text, braces
// and ten dashes included, is 56 characters, so it fits.
const DWORD kMaxGuidBytes = 255;

// Succeeds only when the product key opens and the named text value is read within maxBytes.
bool ReadProductText(const wchar_t* name, DWORD maxBytes, std::wstring& value)
{
    CRegKey key;
    return Store::OpenStoreKey(REG_KEY_PRODUCT, KEY_READ, key) == ERROR_SUCCESS
        && Store::QueryTextValue(key, name, value, maxBytes) == ERROR_SUCCESS;
}

// One decimal field of the stored GUID; the caller keeps its low bits.
uint64_t ParseDecimal(const std::wstring& field) { return _wcstoui64(field.c_str(), nullptr, 10); }

} // namespace

CQlbInfos::CQlbInfos() { ReadBrandingKey(); }

void CQlbInfos::Initialize()
{
    // created marks a GUID that exists only in memory until WriteGuid stores it at the end.
    bool created = false;
    if (HasStoredGuid()) {
        if (!ReadGuid() || IsGuidZero()) {
            GetAppLog().Write(LOG_ERR, L"Registry", L"Stored client GUID unreadable, a new one is created");
            created = CreateGuid() != FALSE;
        }
    } else {
        created = CreateGuid() != FALSE;
    }
    InitOsVersion();
    InitLcid();
    ReadBranding();
    // Only a new GUID is written, with Registered 1, so a stored one is never rewritten; when
    // CreateGuid fails nothing is written.
    if (created)
        WriteGuid(1);
}

BOOL CQlbInfos::ReadBrandingKey()
{
    return ReadProductText(L"BrandingKey", kMaxBrandingKeyBytes, m_sBrandingKey) ? TRUE : FALSE;
}

BOOL CQlbInfos::ReadBranding()
{
    // Both values are read before the results are combined, so a missing Title does not stop
    // ProductName from being read.
    const bool title = ReadProductText(L"Title", kMaxBrandingTextBytes, m_sTitle);
    const bool product = ReadProductText(L"ProductName", kMaxBrandingTextBytes, m_sProductName);
    return title && product ? TRUE : FALSE;
}

BOOL CQlbInfos::HasStoredGuid() const
{
    CRegKey key;
    DWORD registered = 0;
    // A missing key or value, or Registered 0, counts as no stored GUID.
    if (Store::OpenStoreKey(REG_KEY_ROOT, KEY_READ, key) != ERROR_SUCCESS
        || Store::QueryDwordValue(key, L"Registered", registered) != ERROR_SUCCESS)
        return FALSE;
    return registered != 0 ? TRUE : FALSE;
}

BOOL CQlbInfos::CreateGuid()
{
    UUID uuid = {};
    const RPC_STATUS status = ::UuidCreate(&uuid);
    // A locally unique UUID (no network card) identifies the client as well.
    if (status != RPC_S_OK && status != RPC_S_UUID_LOCAL_ONLY)
        return FALSE;
    m_guid = uuid;
    return TRUE;
}

BOOL CQlbInfos::ReadGuid()
{
    CRegKey key;
    std::wstring text;
    if (Store::OpenStoreKey(REG_KEY_ROOT, KEY_READ, key) != ERROR_SUCCESS
        || Store::QueryTextValue(key, L"Guid", text, kMaxGuidBytes) != ERROR_SUCCESS)
        return FALSE;
    return ParseGuid(text);
}

BOOL CQlbInfos::ParseGuid(const std::wstring& text)
{
    // The first '{' and the first '}' bound the fields; text outside them is ignored.
    const size_t open = text.find(L'{');
    const size_t close = text.find(L'}');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open)
        return FALSE;
    const std::wstring inner = text.substr(open + 1, close - open - 1);

    // Eleven fields: Data1, Data2, Data3 and the eight bytes of Data4; the
    // last one runs to the end of the text.
    std::vector<std::wstring> fields;
    size_t start = 0;
    // Exactly ten dashes are split off; further dashes stay in the eleventh field, whose number
    // _wcstoui64 reads up to the first non-digit, so "255-1" reads as 255.
    while (fields.size() < 10) {
        const size_t dash = inner.find(L'-', start);
        if (dash == std::wstring::npos)
            return FALSE;
        fields.push_back(inner.substr(start, dash - start));
        start = dash + 1;
    }
    fields.push_back(inner.substr(start));

    // No field is range-checked: each value is cut to its member's width, so 256 in a byte field
    // becomes 0, and a field without digits reads as 0. "{1-2-3-4-5-6-7-8-9-10-11}" gives Data1 1,
    // Data2 2, Data3 3 and Data4 4 to 11.
    GUID parsed = {};
    parsed.Data1 = static_cast<unsigned long>(ParseDecimal(fields[0]));
    parsed.Data2 = static_cast<unsigned short>(ParseDecimal(fields[1]));
    parsed.Data3 = static_cast<unsigned short>(ParseDecimal(fields[2]));
    for (int i = 0; i < 8; ++i)
        parsed.Data4[i] = static_cast<unsigned char>(ParseDecimal(fields[3 + i]));
    // Reached only after all eleven fields were split, so a malformed text leaves m_guid
    // unchanged.
    m_guid = parsed;
    return TRUE;
}

BOOL CQlbInfos::WriteGuid(DWORD flag)
{
    CRegKey key;
    if (Store::CreateStoreKey(REG_KEY_ROOT, KEY_READ | KEY_WRITE, key) != ERROR_SUCCESS)
        return FALSE;
    // Registered is written before the zero check, so an all-zero GUID still gets the flag but no
    // Guid value; the result follows Registered alone.
    const bool registered = key.SetDword(L"Registered", flag) == ERROR_SUCCESS;
    if (IsGuidZero())
        return FALSE;
    key.SetString(L"Guid", FormatGuidDecimal(m_guid));
    return registered ? TRUE : FALSE;
}

BOOL CQlbInfos::InitLcid()
{
    m_lcid = ::GetUserDefaultLCID();
    return m_lcid != 0 ? TRUE : FALSE;
}

void CQlbInfos::InitOsVersion()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    // On failure m_osVersion stays all zero, which OsNameFromVersion maps to the unknown name.
    if (::GetVersionExW(&version))
        m_osVersion = version;
}

std::wstring CQlbInfos::GetGuidString() const
{
    if (IsGuidZero())
        return std::wstring();
    // The hex form is for reporting; the registry keeps the decimal form of FormatGuidDecimal, the
    // only one ParseGuid reads.
    return FormatW(L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", m_guid.Data1, m_guid.Data2, m_guid.Data3,
        m_guid.Data4[0], m_guid.Data4[1], m_guid.Data4[2], m_guid.Data4[3], m_guid.Data4[4], m_guid.Data4[5],
        m_guid.Data4[6], m_guid.Data4[7]);
}

std::wstring CQlbInfos::GetLcidString() const { return FormatW(L"%i", static_cast<int>(m_lcid)); }

std::wstring CQlbInfos::GetProgramVersion()
{
    return FormatW(L"%i.%i.%i", kQlbVersionMajor, kQlbVersionMinor, kQlbVersionBuild);
}

std::wstring CQlbInfos::GetOsName() const { return OsNameFromVersion(m_osVersion); }

std::wstring CQlbInfos::GetOsInfo() const { return OsInfoFromVersion(m_osVersion); }

std::wstring CQlbInfos::OsNameFromVersion(const OSVERSIONINFOW& version)
{
    const DWORD major = version.dwMajorVersion;
    const DWORD minor = version.dwMinorVersion;
    // Major 4 splits by platform, then minors 0, 10 and 90; majors 5 and 6 split by minor, and
    // from major 6 minor 1 on the names are fixed English texts. An unmatched minor gives an empty
    // name, an unmatched major below 11 the unknown name.
    switch (major) {
    case 4:
        if (version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
            if (minor == 0)
                return LoadResString(IDS_OS_WINDOWS_95);
            if (minor == 10)
                return LoadResString(IDS_OS_WINDOWS_98);
            if (minor == 90)
                return LoadResString(IDS_OS_WINDOWS_ME);
            return std::wstring();
        }
        if (version.dwPlatformId == VER_PLATFORM_WIN32_NT)
            return LoadResString(IDS_OS_WINDOWS_NT);
        return std::wstring();
    case 5:
        if (minor == 0)
            return LoadResString(IDS_OS_WINDOWS_2000);
        if (minor == 1)
            return LoadResString(IDS_OS_WINDOWS_XP);
        if (minor == 2)
            return LoadResString(IDS_OS_WINDOWS_2003);
        return std::wstring();
    case 6:
        if (minor == 0)
            return LoadResString(IDS_OS_WINDOWS_VISTA);
        if (minor == 1)
            return L"Windows 7";
        if (minor == 2)
            return L"Windows 8";
        if (minor == 3)
            return L"Windows 8.1";
        return std::wstring();
    case 10:
        return L"Windows 10";
    default:
        if (major >= 11)
            return FormatW(L"Windows %d.%d", static_cast<int>(major), static_cast<int>(minor));
        return LoadResString(IDS_OS_UNKNOWN);
    }
}

std::wstring CQlbInfos::OsInfoFromVersion(const OSVERSIONINFOW& version)
{
    // The record's service-pack text need not be terminated.
    const std::wstring servicePack(version.szCSDVersion, wcsnlen(version.szCSDVersion, 128));
    return FormatW(L"%s,%s", OsNameFromVersion(version).c_str(), servicePack.c_str());
}

std::wstring CQlbInfos::FormatGuidDecimal(const GUID& guid)
{
    // Each member in unsigned decimal without padding, eleven dash-separated fields inside braces:
    // the layout ParseGuid splits.
    return FormatW(L"{%u-%u-%u-%u-%u-%u-%u-%u-%u-%u-%u}", static_cast<unsigned>(guid.Data1), guid.Data2, guid.Data3,
        guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
        guid.Data4[7]);
}

bool CQlbInfos::IsGuidZero() const
{
    const GUID zero = {};
    return ::IsEqualGUID(m_guid, zero) != 0;
}

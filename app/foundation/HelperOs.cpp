// The operating-system description of the diagnostic block, and the WOW64 question.
#include "foundation/QlbHelper.h"

#include "foundation/StrFormat.h"

#include <cwchar>

namespace {

const wchar_t kProductOptionsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

// Maps the platform id and the major and minor version to a family name; for example NT 5.1 gives
// "Microsoft Windows XP", while NT 6.x or any unknown platform falls back to the plain "Microsoft
// Windows".
std::wstring ShortName(const OSVERSIONINFOEXW& info)
{
    switch (info.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        return L"Microsoft Windows 32";
    case VER_PLATFORM_WIN32_WINDOWS:
        // On the 9x platform only version 4.0 counts as 95; every other minor version on that
        // platform is reported as 98.
        return info.dwMajorVersion == 4 && info.dwMinorVersion == 0 ? L"Microsoft Windows 95" : L"Microsoft Windows 98";
    case VER_PLATFORM_WIN32_NT:
        if (info.dwMajorVersion < 5)
            return L"Microsoft Windows NT";
        if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
            return L"Microsoft Windows 2000";
        if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
            return L"Microsoft Windows XP";
        if (info.dwMajorVersion == 5 && info.dwMinorVersion == 2)
            return L"Microsoft Windows 2003";
        return L"Microsoft Windows";
    default:
        return L"Microsoft Windows";
    }
}

// " Workstation", " Server", or nothing for a domain controller or an unknown type.
const wchar_t* ProductTypeSuffix(const OSVERSIONINFOEXW& info, bool extended, const std::wstring& productTypeText)
{
    // With the extended structure the type comes from wProductType; otherwise the registry text
    // read by GetOsDescription decides, and an empty text adds nothing.
    if (extended) {
        if (info.wProductType == VER_NT_WORKSTATION)
            return L" Workstation";
        if (info.wProductType == VER_NT_SERVER)
            return L" Server";
        return L"";
    }
    // Windows stores "WinNT", "ServerNT" and "LanmanNT".
    if (_wcsicmp(productTypeText.c_str(), L"WINNT") == 0)
        return L" Workstation";
    if (_wcsicmp(productTypeText.c_str(), L"SERVERNT") == 0)
        return L" Server";
    return L"";
}

} // namespace

SOsDescription BuildOsDescription(const OSVERSIONINFOEXW& info, bool extended, const std::wstring& productTypeText)
{
    SOsDescription os;
    // The flags record where the product type came from: the extended structure, the registry for
    // NT without it, or neither for the 9x platform, which leaves m_dwFlags at its default.
    if (extended)
        os.m_dwFlags = kOsFlagExtended;
    else if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        os.m_dwFlags = kOsFlagProductTypeRegistry;
    os.m_sShortName = ShortName(info);
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        os.m_sShortName += ProductTypeSuffix(info, extended, productTypeText);
    // The version reads "major.minor (build)", so 5.1 build 2600 gives "5.1 (2600)"; the build
    // alone also goes into m_sBuild.
    os.m_sVersion = FormatW(L"%d.%d (%d)", static_cast<int>(info.dwMajorVersion), static_cast<int>(info.dwMinorVersion),
        static_cast<int>(info.dwBuildNumber));
    os.m_sBuild = FormatW(L"%d", static_cast<int>(info.dwBuildNumber));
    // szCSDVersion need not be terminated inside its array, so its length is bounded by the array
    // size before copying.
    const size_t csdLength = wcsnlen(info.szCSDVersion, ARRAYSIZE(info.szCSDVersion));
    os.m_sOther.assign(info.szCSDVersion, csdLength);
    // Service pack numbers exist only in the extended structure; without it m_sServicePack keeps
    // its default.
    if (extended)
        os.m_sServicePack
            = FormatW(L"%d.%d", static_cast<int>(info.wServicePackMajor), static_cast<int>(info.wServicePackMinor));
    // The CSD text is appended only when present, so no trailing space is left when it is empty.
    if (os.m_sOther.empty())
        os.m_sLongName = FormatW(L"%s %s", os.m_sShortName.c_str(), os.m_sVersion.c_str());
    else
        os.m_sLongName = FormatW(L"%s %s %s", os.m_sShortName.c_str(), os.m_sVersion.c_str(), os.m_sOther.c_str());
    return os;
}

HRESULT GetOsDescription(SOsDescription* description, OSVERSIONINFOEXW* versionInfo)
{
    if (description == nullptr || versionInfo == nullptr)
        return E_POINTER;
    // The extended size is tried first; if the system rejects it, the call is retried with the
    // plain OSVERSIONINFOW size, and the extended fields stay zero.
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    bool extended = GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
    if (!extended) {
        // The structure is reset so nothing from the failed call survives into the retry.
        info = OSVERSIONINFOEXW();
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
        if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
            return E_FAIL;
    }
    std::wstring productType;
    // Only NT without extended data needs the ProductType value; if the read fails, productType
    // stays empty and no suffix is added.
    if (!extended && info.dwPlatformId == VER_PLATFORM_WIN32_NT)
        ReadRegistryString(HKEY_LOCAL_MACHINE, kProductOptionsKey, L"ProductType", productType, KEY_WOW64_64KEY);
    *description = BuildOsDescription(info, extended, productType);
    *versionInfo = info;
    return S_OK;
}

bool IsRunningUnderWow64()
{
    // A 64-bit process can never be a WOW64 process.
    if (sizeof(void*) == 8)
        return false;
    // Looked up at run time: older systems lack it.
    using FnIsWow64Process = BOOL(WINAPI*)(HANDLE, PBOOL);
    HMODULE kernel = GetModuleHandleW(L"kernel32");
    FARPROC proc = kernel ? GetProcAddress(kernel, "IsWow64Process") : nullptr;
    if (proc == nullptr)
        return false;
    BOOL wow64 = FALSE;
    auto isWow64Process = reinterpret_cast<FnIsWow64Process>(reinterpret_cast<void*>(proc));
    // Returns false as well when the call itself fails.
    return isWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

// True for a 64-bit build, or for a 32-bit build that runs under WOW64.
bool RunsOn64BitWindows() { return sizeof(void*) == 8 || IsRunningUnderWow64(); }

// The version-search patterns of the update service: a file below the
// program folders or a registry key, value or data, and which attribute to
// read. The service chooses the path and receives what is read, so a pattern
// may not climb out of its folder with ".." nor reach a network or device
// path, may not read the program's own key (its settings, client GUID and
// encrypted values), and only a version-shaped text goes back (the service
// connection checks that); a registry pattern that names no key fails so the
// next one is tried.
#include "inventory/scan/SoftwareScanner.h"

#include "foundation/FileManager.h"
#include "foundation/Log.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"

#include <cwchar>
#include <vector>

namespace {

// Source tag on every error set in this file; the start-of-search log line in SearchVersion uses a
// tag of its own.
const wchar_t kSource[] = L"SwScan";

// Compares case-sensitively and knows only these short forms, so "hklm" or "HKEY_LOCAL_MACHINE"
// gives null and the pattern is rejected as a bad registry path.
HKEY HiveByName(const std::wstring& name)
{
    if (name == L"HKCR")
        return HKEY_CLASSES_ROOT;
    if (name == L"HKCU")
        return HKEY_CURRENT_USER;
    if (name == L"HKLM")
        return HKEY_LOCAL_MACHINE;
    if (name == L"HKU")
        return HKEY_USERS;
    if (name == L"HKCC")
        return HKEY_CURRENT_CONFIG;
    return nullptr;
}

// Both slash kinds count because Windows file functions accept either as a separator.
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path component of dots and blanks with two dots or more leads to a
// parent folder once Windows has trimmed the blanks and trailing dots.
bool HasParentSegment(const std::wstring& text)
{
    size_t start = 0;
    // The bound includes text.size() so the component after the last separator is also examined.
    // Example: "app\. .\x.exe" has the component ". ." with two dots and only a blank besides, so
    // it is refused; "v1..2" contains digits and passes.
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        size_t dots = 0;
        // An empty component, from a doubled or trailing separator, is never a parent step.
        bool onlyDots = end > start;
        for (size_t i = start; i < end; ++i) {
            if (text[i] == L'.')
                ++dots;
            else if (text[i] != L' ')
                onlyDots = false;
        }
        if (onlyDots && dots >= 2)
            return true;
        start = end + 1;
    }
    return false;
}

// "\\server\share", "\\?\..." and "\\.\device", with either slash, and "\??\...".
bool IsNetworkOrDevicePath(const std::wstring& path)
{
    // Two leading separators of either kind cover UNC shares and the "\\?\" and "\\.\" prefixes in
    // one test.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    return path.size() >= 4 && IsSeparator(path[0]) && path[1] == L'?' && path[2] == L'?' && IsSeparator(path[3]);
}

// The 32-bit view is tried first, and the 64-bit view only when the key cannot be opened there, so
// a key present in both views is read from the 32-bit one.
bool OpenEitherView(HKEY hive, const std::wstring& keyPath, CRegKey& key)
{
    return key.Open(hive, keyPath, KEY_READ | KEY_WOW64_32KEY) == ERROR_SUCCESS
        || key.Open(hive, keyPath, KEY_READ | KEY_WOW64_64KEY) == ERROR_SUCCESS;
}

// Example: {"A", "B", "C"} gives "A;B;C"; an empty list gives empty text.
std::wstring Join(const std::vector<std::wstring>& names)
{
    std::wstring text;
    for (const std::wstring& name : names) {
        if (!text.empty())
            text += L';';
        text += name;
    }
    return text;
}

} // namespace

// Dispatches on the exact, case-sensitive attribute name: the three registry attributes are
// handled here, the known file attributes go to SearchFile, and anything else fails with code 1.
CQlbResult CSoftwareScanner::SearchVersion(
    const std::wstring& path, const std::wstring& name, const std::wstring& attribute, std::wstring& value)
{
    CQlbResult result;
    GetAppLog().Write(LOG_INF, L"SoapCon", L"version search: %s - %s", attribute.c_str(), path.c_str());

    const bool registryKey = attribute == L"RegistryKey";
    const bool registryValue = attribute == L"RegistryValue";
    const bool registryData = attribute == L"RegistryData";
    if (registryKey || registryValue || registryData) {
        size_t slash = path.find(L'\\');
        // The shortest hive name has three letters, so the backslash must lie at index 3 or later.
        // Example: "HKLM\SOFTWARE\App" gives slash 4, HKEY_LOCAL_MACHINE and key path
        // "SOFTWARE\App"; a plain "HKLM" has no backslash and gives null.
        HKEY hive = slash != std::wstring::npos && slash > 2 ? HiveByName(path.substr(0, slash)) : nullptr;
        if (hive == nullptr) {
            QLB_SET_ERROR(result, 1, L"bad registry path", kSource);
            return result;
        }
        std::wstring keyPath = path.substr(slash + 1);
        // Checked before any key is opened, so the program's own values never reach the value
        // text.
        if (IsProgramKeyPath(keyPath)) {
            QLB_SET_ERROR(result, 1, L"the program's own key", kSource);
            return result;
        }
        // name is used only for RegistryData, as the value to read; the two listing attributes
        // ignore it.
        BOOL found = registryKey ? ListSubkeys(hive, keyPath, value)
            : registryValue      ? ListValueNames(hive, keyPath, value)
                                 : ReadValueData(hive, keyPath, name, value);
        if (!found)
            QLB_SET_ERROR(result, 1, L"registry data not found", kSource);
        return result;
    }

    // Only these names reach SearchFile, whose final branch reads file content for any name it
    // does not test, so a new file attribute must be added both here and there.
    static const wchar_t* const kFileAttributes[] = { L"ProductVersion", L"ProductVersionString", L"FileVersion",
        L"FileVersionString", L"FileDescription", L"Path", L"Size", L"Content" };
    for (const wchar_t* known : kFileAttributes) {
        if (attribute == known)
            return SearchFile(path, name, attribute, value);
    }
    QLB_SET_ERROR(result, 1, L"unknown attribute", kSource);
    return result;
}

// Splits on backslashes only, dropping empty components, and looks anywhere in the path for a
// case-insensitive "SOFTWARE" followed by the program's name, optionally with "Wow6432Node"
// between them. Example: "Software\WOW6432Node\<name>\Settings" matches at index 0 with product
// index 2.
bool CSoftwareScanner::IsProgramKeyPath(const std::wstring& keyPath)
{
    auto same = [](const std::wstring& a, const wchar_t* b) { return _wcsicmp(a.c_str(), b) == 0; };
    std::vector<std::wstring> parts;
    size_t start = 0;
    while (start <= keyPath.size()) {
        size_t end = keyPath.find(L'\\', start);
        if (end == std::wstring::npos)
            end = keyPath.size();
        if (end > start)
            parts.push_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    // i + 1 < size guarantees that parts[i + 1] exists. The Wow6432Node step advances only when
    // another component follows, so parts[product] is always in range.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!same(parts[i], L"SOFTWARE"))
            continue;
        size_t product = i + 1;
        if (same(parts[product], L"Wow6432Node") && product + 1 < parts.size())
            ++product;
        if (same(parts[product], L"Quellbrook"))
            return true;
    }
    return false;
}

// Accepts a dotted number followed by a short suffix of letters, digits, blanks and " .,-_+()".
// Example: "10.0.19041 build 5" reads 10, 0 and 19041, then stops at the blank, and the
// eight-character suffix is checked against kMaxVersionSuffix. "v1.2" fails at its first
// character.
bool CSoftwareScanner::IsVersionText(const std::wstring& text)
{
    if (text.empty() || text.size() > kMaxVersionText)
        return false;
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    size_t i = 0;
    // Numbers separated by single dots.
    for (;;) {
        if (i >= text.size() || !digit(text[i]))
            return false;
        while (i < text.size() && digit(text[i]))
            ++i;
        // A dot joins two numbers only when a digit follows it, so the dots in "1..2" or "1." fall
        // into the suffix instead of failing here.
        if (i + 1 < text.size() && text[i] == L'.' && digit(text[i + 1])) {
            ++i;
            continue;
        }
        break;
    }
    if (text.size() - i > kMaxVersionSuffix)
        return false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        if (!letter && !digit(c) && wcschr(L" .,-_+()", c) == nullptr)
            return false;
    }
    return true;
}

CQlbResult CSoftwareScanner::SearchFile(
    const std::wstring& path, const std::wstring& name, const std::wstring& attribute, std::wstring& value)
{
    CQlbResult result;
    // Both parts of the pattern are checked before any candidate folder is built.
    if (HasParentSegment(path) || HasParentSegment(name)) {
        QLB_SET_INVALID_PARAMETER(result, L"parent folder in pattern", kSource);
        return result;
    }
    std::vector<std::wstring> candidates;
    // A pattern starting with '%' names its own root variable and is used alone; any other is
    // taken relative to the program folders. In a 32-bit process on 64-bit Windows, %PROGRAMFILES%
    // expands to the 32-bit folder, so %ProgramW6432% is added as a second candidate.
    if (!path.empty() && path[0] == L'%') {
        candidates.push_back(path);
    } else {
        candidates.push_back(L"%PROGRAMFILES%\\" + path);
        if (m_b64BitWindows)
            candidates.push_back(L"%ProgramW6432%\\" + path);
    }

    CFileManager files;
    std::wstring found;
    bool any = false;
    // The first candidate on which FindFile succeeds wins. A network or device expansion ends the
    // whole search, even when it comes from the second candidate.
    for (const std::wstring& candidate : candidates) {
        // FindFile expands the candidate once, exactly as checked here.
        if (IsNetworkOrDevicePath(CFileManager::ExpandEnvironment(candidate))) {
            QLB_SET_INVALID_PARAMETER(result, L"network or device path", kSource);
            return result;
        }
        result = files.FindFile(candidate, name, found);
        if (result.m_bOk) {
            any = true;
            break;
        }
    }
    // When nothing matched, the result of the last FindFile call is returned, so its error
    // describes the last candidate tried.
    if (!any)
        return result;

    if (attribute == L"ProductVersion")
        return files.GetProductVersion(found, value);
    if (attribute == L"ProductVersionString")
        return files.GetProductVersionString(found, value);
    if (attribute == L"FileVersion")
        return files.GetFileVersion(found, value);
    if (attribute == L"FileVersionString")
        return files.GetFileVersionString(found, value);
    if (attribute == L"FileDescription")
        return files.GetFileDescription(found, value);
    // Returns the full name that FindFile resolved, together with FindFile's successful result.
    if (attribute == L"Path") {
        value = found;
        return result;
    }
    if (attribute == L"Size") {
        ULONGLONG size = 0;
        result = files.GetFileSize(found, size);
        if (result.m_bOk)
            value = FormatW(L"%u", static_cast<unsigned>(size));
        return result;
    }
    return files.ReadTextFile(found, value); // "Content"
}

BOOL CSoftwareScanner::ListSubkeys(HKEY hive, const std::wstring& keyPath, std::wstring& text)
{
    CRegKey key;
    std::vector<std::wstring> names;
    // A key with no subkeys counts as not found, so the pattern fails and the next pattern is
    // tried.
    if (!OpenEitherView(hive, keyPath, key) || key.EnumSubKeys(names) != ERROR_SUCCESS || names.empty())
        return FALSE;
    text = Join(names);
    return TRUE;
}

BOOL CSoftwareScanner::ListValueNames(HKEY hive, const std::wstring& keyPath, std::wstring& text)
{
    CRegKey key;
    std::vector<std::wstring> names;
    if (!OpenEitherView(hive, keyPath, key) || key.EnumValueNames(names) != ERROR_SUCCESS || names.empty())
        return FALSE;
    text = Join(names);
    return TRUE;
}

BOOL CSoftwareScanner::ReadValueData(
    HKEY hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& text)
{
    CRegKey key;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    // Empty data and REG_NONE count as not found, so the pattern fails instead of returning empty
    // text.
    if (!OpenEitherView(hive, keyPath, key) || key.QueryRaw(valueName.c_str(), type, data) != ERROR_SUCCESS
        || data.empty() || type == REG_NONE)
        return FALSE;
    const wchar_t* chars = reinterpret_cast<const wchar_t*>(data.data());
    // An odd trailing byte is dropped by the division, and wcsnlen keeps the read inside the
    // buffer when a string value lacks its terminator.
    const size_t count = data.size() / sizeof(wchar_t);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        text.assign(chars, wcsnlen(chars, count)); // as stored, not expanded
        return TRUE;
    case REG_DWORD: {
        // Only exactly four bytes form a DWORD; memcpy avoids a misaligned read from the byte
        // buffer.
        if (data.size() != sizeof(DWORD))
            return FALSE;
        DWORD number = 0;
        memcpy(&number, data.data(), sizeof(number));
        text = FormatW(L"%u", static_cast<unsigned>(number));
        return TRUE;
    }
    case REG_MULTI_SZ: {
        // All strings, joined without separator.
        std::wstring joined;
        size_t i = 0;
        // Example: data "1.0\0beta\0\0" appends "1.0", then "beta", then stops at the empty
        // string, giving "1.0beta". An empty first string gives empty text and still returns TRUE.
        while (i < count && chars[i] != L'\0') {
            size_t length = wcsnlen(chars + i, count - i);
            joined.append(chars + i, length);
            i += length + 1;
        }
        text.swap(joined);
        return TRUE;
    }
    default:
        return TRUE; // other types leave the value text as it was
    }
}

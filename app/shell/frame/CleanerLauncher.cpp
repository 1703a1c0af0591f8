/*
 * Decides how the cleaner starts the registry-editor launcher: it screens key paths, builds the
 * launcher's arguments, picks the 32- or 64-bit build and places the removal files in a folder
 * below the user's temporary folder.
 */
#include "shell/frame/CleanerLauncher.h"

#include <windows.h>

#include <cwctype>

#include "foundation/ModulePath.h"
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"

namespace {

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (towlower(text[i]) != towlower(prefix[i]))
            return false;
    return true;
}

} // namespace

bool IsAcceptedCleanerKey(const std::wstring& keyPath)
{
    // Control characters, DEL, quotes and brackets are refused anywhere in the path before any
    // root is compared.
    for (wchar_t c : keyPath)
        if (c < 0x20 || c == 0x7F || c == L'"' || c == L'[' || c == L']')
            return false;
    for (const wchar_t* hive : { L"HKEY_LOCAL_MACHINE\\", L"HKEY_CURRENT_USER\\" }) {
        // Roots compare without case. A path equal to the root, or one with a second backslash
        // right after it, is refused. Keys deeper below an entry still pass, since only the first
        // character after the root is checked.
        const std::wstring root = std::wstring(hive) + REG_KEY_UNINSTALL + L"\\";
        // An entry below the root, not the root itself.
        if (StartsWithNoCase(keyPath, root) && keyPath.size() > root.size() && keyPath[root.size()] != L'\\')
            return true;
    }
    return false;
}

std::wstring LauncherArguments(int mode, const std::wstring& keyPath, const std::wstring& file)
{
    switch (mode) {
    case LAUNCH_OPEN:
        return FormatW(L"/o \"%s\"", keyPath.c_str());
    case LAUNCH_BACKUP:
        return FormatW(L"/b \"%s\" \"%s\"", keyPath.c_str(), file.c_str());
    case LAUNCH_REMOVE:
        return FormatW(L"/r none \"%s\"", file.c_str());
    default:
        // Any other mode gives the empty text.
        return std::wstring();
    }
}

std::wstring LauncherFileName(bool entryIn64BitView, bool on64BitWindows)
{
    return entryIn64BitView && on64BitWindows ? L"qlbro64.exe" : L"qlbro32.exe";
}

std::wstring DefaultLauncherFolder() { return GetModuleFolder(); }

std::wstring DefaultRemovalFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW returns 0 on failure and the needed size when the buffer is too short, so both
    // cases give the empty folder.
    if (length == 0 || length > MAX_PATH)
        return std::wstring();
    std::wstring folder(temp, length);
    if (folder.back() != L'\\')
        folder.push_back(L'\\');
    return folder + L"QlbCleaner";
}

std::wstring RemovalFilePath(const std::wstring& folder, int index)
{
    // Example: folder C:\Temp\QlbCleaner and index 2 give C:\Temp\QlbCleaner\del2.reg.
    return FormatW(L"%s\\del%i.reg", folder.c_str(), index);
}

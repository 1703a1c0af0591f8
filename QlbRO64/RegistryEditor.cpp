#include "RegistryEditor.h"

#include "CmdLineInfo.h"
#include "foundation/RegKey.h"

#include <shellapi.h>

namespace {

const wchar_t kRegeditKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Applets\\Regedit";

bool UsesFile(int mode) { return mode == MODE_EXPORT || mode == MODE_IMPORT; }

std::wstring ReadFolder(UINT(WINAPI* read)(LPWSTR, UINT))
{
    wchar_t folder[MAX_PATH];
    UINT length = read(folder, ARRAYSIZE(folder));
    if (length == 0 || length >= ARRAYSIZE(folder))
        return std::wstring();
    return std::wstring(folder, length);
}

} // namespace

bool IsSafeEditorText(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (c == L'"' || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
            return false;
    }
    return true;
}

std::wstring BuildEditorParameters(int mode, const std::wstring& key, const std::wstring& file)
{
    switch (mode) {
    case MODE_EXPORT:
        return L"/S /E \"" + file + L"\" \"" + key + L"\"";
    case MODE_IMPORT:
        return L"/M /S \"" + file + L"\"";
    default:
        return L"/M";
    }
}

const wchar_t* ChooseEditorVerb(DWORD majorVersion) { return majorVersion < 6 ? L"open" : L"runas"; }

std::wstring RegistryEditorPath()
{
    std::wstring folder;
#ifndef _WIN64
    // Fails on 32-bit Windows, where the Windows folder's copy is the 32-bit one.
    folder = ReadFolder(GetSystemWow64DirectoryW);
#endif
    if (folder.empty())
        folder = ReadFolder(GetSystemWindowsDirectoryW);
    if (folder.empty())
        return std::wstring();
    if (folder.back() != L'\\')
        folder += L'\\';
    return folder + L"regedit.exe";
}

LONG WriteRegeditLastKey(const std::wstring& key)
{
    // HKCU\SOFTWARE is shared by both views; the 64-bit one is named for clarity.
    CRegKey regedit;
    LONG rc = regedit.Create(HKEY_CURRENT_USER, kRegeditKey, KEY_WRITE | KEY_WOW64_64KEY);
    if (rc != ERROR_SUCCESS)
        return rc;
    return regedit.SetString(L"LastKey", key);
}

bool StartRegistryEditor(const std::wstring& key, const std::wstring& file, int mode)
{
    if (key.empty() || !IsSafeEditorText(key) || (UsesFile(mode) && !IsSafeEditorText(file)))
        return false;

    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (!GetVersionExW(&version))
        return false;

    std::wstring parameters = BuildEditorParameters(mode, key, file);
    if (!UsesFile(mode))
        WriteRegeditLastKey(key); // the editor starts all the same, at its old key

    std::wstring editor = RegistryEditorPath();
    if (editor.empty())
        return false;

    SHELLEXECUTEINFOW request = {};
    request.cbSize = sizeof(request);
    // The launcher shows nothing and ends at once: no shell error box, and the
    // start completes before the process exits.
    request.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
    request.lpVerb = ChooseEditorVerb(version.dwMajorVersion);
    request.lpFile = editor.c_str();
    request.lpParameters = parameters.c_str();
    request.nShow = SW_SHOW;
    return ShellExecuteExW(&request) != FALSE;
}

#include "shell/frame/ProgramCommand.h"

#include <cwctype>
#include <vector>

#include "res/resource.h"

namespace {

bool HasWildcards(const std::wstring& text) { return text.find_first_of(L"*?") != std::wstring::npos; }

// The full path of an existing file (not a folder); empty when text names none.
std::wstring ExistingFile(const std::wstring& text)
{
    if (text.empty() || HasWildcards(text))
        return std::wstring();
    const DWORD attributes = GetFileAttributesW(text.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::wstring();
    DWORD size = GetFullPathNameW(text.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return std::wstring();
    std::vector<wchar_t> full(size);
    size = GetFullPathNameW(text.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return std::wstring();
    return std::wstring(full.data(), size);
}

// A tool in the system folder by its full path; empty when that folder is unknown.
std::wstring SystemToolPath(const wchar_t* name)
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    return std::wstring(folder, length) + L"\\" + name;
}

BOOL Fail(std::wstring& file, std::wstring& parameters, DWORD error)
{
    file.clear();
    parameters.clear();
    SetLastError(error);
    return FALSE;
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(towlower(c));
    return text;
}

} // namespace

BOOL SplitCommandLine(const std::wstring& text, std::wstring& file, std::wstring& parameters)
{
    // Windows Installer and rundll32 commands name the system's tools by their
    // bare names: those are run from the system folder, never a file of that
    // name in the current folder.
    const size_t blank = text.find(L' ');
    const std::wstring first = text.substr(0, blank);
    const std::wstring word = Lower(first);
    if (word == L"msiexec.exe" || word == L"rundll32") {
        const std::wstring tool = SystemToolPath(word == L"msiexec.exe" ? L"msiexec.exe" : L"rundll32.exe");
        file = tool.empty() ? first : tool;
        parameters = blank == std::wstring::npos ? std::wstring() : text.substr(blank + 1);
        return TRUE;
    }
    std::wstring found = ExistingFile(text);
    if (!found.empty()) {
        file = found;
        parameters.clear();
        return TRUE;
    }
    if (!text.empty() && text[0] == L'"') {
        const size_t close = text.find(L'"', 1);
        if (close == std::wstring::npos)
            return Fail(file, parameters, ERROR_INVALID_NAME);
        std::wstring quoted = text.substr(1, close - 1);
        if (HasWildcards(quoted))
            return Fail(file, parameters, ERROR_INVALID_NAME);
        file = quoted;
        // The character after the closing quote is the separating blank.
        parameters = close + 2 <= text.size() ? text.substr(close + 2) : std::wstring();
        return TRUE;
    }
    for (size_t blank = text.find(L' '); blank != std::wstring::npos; blank = text.find(L' ', blank + 1)) {
        found = ExistingFile(text.substr(0, blank));
        if (!found.empty()) {
            file = found;
            parameters = text.substr(blank + 1);
            return TRUE;
        }
    }
    return Fail(file, parameters, ERROR_FILE_NOT_FOUND);
}

UINT CommandErrorTextId(int mode, DWORD error)
{
    const UINT cause = error == ERROR_FILE_NOT_FOUND ? 0 : error == ERROR_ACCESS_DENIED ? 1 : 2;
    return IDS_MODE_ERROR_BASE + 3 * static_cast<UINT>(mode) + cause;
}

UINT CommandCaptionId(int mode) { return IDS_MODE_UNINSTALL - 1 + static_cast<UINT>(mode); }

const wchar_t* CommandVerb(const std::wstring& osName, const std::wstring& vistaName)
{
    return !vistaName.empty() && osName == vistaName ? L"runas" : L"open";
}

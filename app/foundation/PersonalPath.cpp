/*
 * Resolves a path against the user's Documents folder: the folder becomes the current directory,
 * then _wfullpath joins and normalises the path; the first failing step returns its error.
 */
#include "foundation/PersonalPath.h"

#include <windows.h>
#include <shlobj.h>

#include <cerrno>
#include <cstdlib>
#include <direct.h>

CQlbResult ResolvePersonalPath(const std::wstring& path, std::wstring& fullPath)
{
    CQlbResult result;
    wchar_t documents[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE)) {
        QLB_SET_ERROR(result, 1, L"GetPersonalFolder", L"Helper");
        return result;
    }
    if (_wchdir(documents) != 0) {
        QLB_SET_ERROR_CODE(result, errno, L"Helper");
        return result;
    }
    wchar_t absolute[MAX_PATH] = {};
    // An empty path fails here, before _wfullpath is called.
    if (path.empty() || _wfullpath(absolute, path.c_str(), MAX_PATH) == nullptr) {
        QLB_SET_ERROR(result, 1, L"FullPath", L"Helper");
        return result;
    }
    fullPath = absolute;
    return result;
}

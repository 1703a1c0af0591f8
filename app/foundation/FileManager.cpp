/*
 * Implements CFileManager's version queries, file searches, size and delete on the Win32 find and
 * version APIs, with every failure reported in a CQlbResult. Version queries load the whole block
 * once with LoadVersionInfo, then read either the string table named by the first translation
 * entry or the fixed VS_FIXEDFILEINFO. The string forms fall back to the fixed version, and
 * GetExeVersion tries the product then the file version on the same block. FindFile expands
 * environment variables and walks the folder pattern level by level through the recursive
 * SearchLevel; FindLargestFile scans one mask.
 */
#include "foundation/FileManager.h"

#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "foundation/VersionResource.h"

#include <cwchar>
#include <vector>

namespace {

// Source names recorded in results; DeleteFile uses the short one.
const wchar_t kSource[] = L"FileManager";
const wchar_t kShortSource[] = L"FileMan";

bool IsDotEntry(const wchar_t* name) { return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0; }

// The whole version block of a file; on failure the result says which step failed.
bool LoadVersionInfo(const std::wstring& path, std::vector<BYTE>& block, CQlbResult& result)
{
    EVersionBlockStep step = EVersionBlockStep::None;
    const DWORD code = ReadVersionBlock(path, block, &step);
    // The code is the Windows error from ReadVersionBlock; the message tells the size step from
    // the block read.
    if (code != 0) {
        QLB_SET_ERROR(result, static_cast<int>(code),
            step == EVersionBlockStep::Size ? L"FileVersionInfoSize" : L"FileVersionInfo", kSource);
        return false;
    }
    return true;
}

// A text of the string table named by the block's first translation entry;
// false when the translation or the text is missing or empty.
bool QueryStringValue(std::vector<BYTE>& block, const wchar_t* name, std::wstring& value)
{
    void* data = nullptr;
    UINT length = 0;
    // Translation holds WORD pairs (language, code page); fewer than four bytes leaves no entry to
    // use.
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &data, &length) || data == nullptr
        || length < 2 * sizeof(WORD))
        return false;
    const WORD* translation = static_cast<const WORD*>(data);
    // Language 0x0409 with code page 0x04b0 gives "\StringFileInfo\040904b0\FileVersion".
    std::wstring query = FormatW(L"\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
    data = nullptr;
    length = 0;
    if (!VerQueryValueW(block.data(), query.c_str(), &data, &length) || data == nullptr || length == 0)
        return false;
    // Bounded by the reported length and cut at the first NUL, so an empty text counts as missing.
    std::wstring text(static_cast<const wchar_t*>(data), wcsnlen(static_cast<const wchar_t*>(data), length));
    if (text.empty())
        return false;
    value.swap(text);
    return true;
}

// The fixed file or product version as "%i.%i.%i.%i"; present only when major
// or minor is non-zero (else the result fails with code 0 and no message).
bool QueryFixedVersion(std::vector<BYTE>& block, bool product, std::wstring& version, CQlbResult& result)
{
    VS_FIXEDFILEINFO info = {};
    if (!QueryFixedFileInfo(block, info)) {
        QLB_SET_ERROR(result, 1, L"VerQueryValue", kSource);
        return false;
    }
    DWORD ms = product ? info.dwProductVersionMS : info.dwFileVersionMS;
    DWORD ls = product ? info.dwProductVersionLS : info.dwFileVersionLS;
    // Major and minor both zero count as no version; the result reads failed with code 0, which
    // callers can tell from a read error.
    if (HIWORD(ms) == 0 && LOWORD(ms) == 0) {
        result.m_bOk = 0;
        result.m_nCode = 0;
        result.m_sMessage.clear();
        return false;
    }
    version = FormatW(L"%i.%i.%i.%i", HIWORD(ms), LOWORD(ms), HIWORD(ls), LOWORD(ls));
    return true;
}

CQlbResult FixedVersion(const std::wstring& path, bool product, std::wstring& version)
{
    CQlbResult result;
    std::vector<BYTE> block;
    std::wstring text;
    // version is swapped in only when both steps succeed; otherwise it keeps its old value.
    if (LoadVersionInfo(path, block, result) && QueryFixedVersion(block, product, text, result))
        version.swap(text);
    return result;
}

CQlbResult VersionString(const std::wstring& path, bool product, std::wstring& version)
{
    CQlbResult result;
    std::vector<BYTE> block;
    if (!LoadVersionInfo(path, block, result))
        return result;
    std::wstring text;
    // The string-table text wins; the fixed version is tried only when the text is missing or
    // empty, and if that fails the result carries its error.
    if (QueryStringValue(block, product ? L"ProductVersion" : L"FileVersion", text)
        || QueryFixedVersion(block, product, text, result))
        version.swap(text);
    return result;
}

// One level of the folder search. On a level whose folder part holds a "*"
// only folders are descended into; hits come only from fileName in a folder
// that matched every level, so a stray file beside the program folders is
// never taken for the program's.
void SearchLevel(const std::wstring& pattern, const std::wstring& fileName, std::wstring& lastHit, bool& found)
{
    // With "C:\Prog*\App\Bin" and "a.exe": mask "C:\Prog*", rest "\App\Bin", folder "C:\". A match
    // "Program" recurses on "C:\Program\App\Bin", which has no star, so its mask becomes
    // "C:\Program\App\Bin\a.exe".
    size_t star = pattern.find(L'*');
    size_t slashBefore = star == std::wstring::npos ? std::wstring::npos : pattern.rfind(L'\\', star);
    // A star with no backslash before it is not a wild level: the whole pattern is taken as one
    // folder with fileName appended.
    bool wildLevel = slashBefore != std::wstring::npos;
    std::wstring mask;
    std::wstring rest;
    if (wildLevel) {
        size_t next = pattern.find(L'\\', star);
        mask = pattern.substr(0, next);
        if (next != std::wstring::npos)
            rest = pattern.substr(next);
    } else {
        mask = pattern + L"\\" + fileName;
    }
    // folder keeps its trailing backslash, so entry names join directly.
    std::wstring folder = mask.substr(0, mask.rfind(L'\\') + 1);

    WIN32_FIND_DATAW entry;
    CScopedFind find(FindFirstFileW(mask.c_str(), &entry));
    if (!find)
        return;
    do {
        if (IsDotEntry(entry.cFileName))
            continue;
        bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (wildLevel && isFolder) {
            SearchLevel(folder + entry.cFileName + rest, fileName, lastHit, found);
        } else if (!wildLevel && !isFolder) {
            // Each hit overwrites lastHit; the last one in enumeration order wins.
            lastHit = folder + entry.cFileName;
            found = true;
        }
    } while (FindNextFileW(find.Get(), &entry));
}

} // namespace

CQlbResult CFileManager::DeleteFile(const std::wstring& path)
{
    CQlbResult result;
    if (!::DeleteFileW(path.c_str()))
        QLB_SET_ERROR_CODE(result, static_cast<int>(GetLastError()), kShortSource);
    return result;
}

CQlbResult CFileManager::FindFile(
    const std::wstring& folderPattern, const std::wstring& fileName, std::wstring& fullPath)
{
    CQlbResult result;
    std::wstring lastHit;
    bool found = false;
    SearchLevel(ExpandEnvironment(folderPattern), fileName, lastHit, found);
    if (!found) {
        // No match fails with code 1, and fullPath is left untouched.
        QLB_SET_ERROR(result, 1, L"Invalid Handle", kSource);
        return result;
    }
    fullPath.swap(lastHit);
    return result;
}

CQlbResult CFileManager::FindLargestFile(
    const std::wstring& folder, const std::wstring& pattern, std::wstring& fileName)
{
    CQlbResult result;
    std::wstring mask = ExpandEnvironment(folder) + pattern;
    WIN32_FIND_DATAW entry;
    CScopedFind find(FindFirstFileW(mask.c_str(), &entry));
    if (!find) {
        QLB_SET_ERROR(result, 1, L"Invalid Handle", kSource);
        return result;
    }
    std::wstring largestName;
    DWORD largestSize = 0;
    bool any = false;
    do {
        if (IsDotEntry(entry.cFileName))
            continue;
        // Sizes compare on their low 32 bits; folders count as empty.
        DWORD size = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : entry.nFileSizeLow;
        // The first entry is always taken; after that only a strictly larger size replaces it, so
        // a tie keeps the earlier entry.
        if (!any || size > largestSize) {
            largestName = entry.cFileName;
            largestSize = size;
            any = true;
        }
    } while (FindNextFileW(find.Get(), &entry));
    // Only folders or empty files (or only a zero-size first hit) fail with code 0, and fileName
    // stays unchanged.
    if (largestSize == 0) {
        result.m_bOk = 0;
        result.m_nCode = 0;
        result.m_sMessage.clear();
        return result;
    }
    fileName.swap(largestName);
    return result;
}

CQlbResult CFileManager::GetFileDescription(const std::wstring& path, std::wstring& description)
{
    description.clear();
    CQlbResult result;
    std::vector<BYTE> block;
    if (!LoadVersionInfo(path, block, result))
        return result;
    // QueryStringValue swaps only on success, so description stays empty on failure.
    if (!QueryStringValue(block, L"FileDescription", description))
        QLB_SET_ERROR(result, 1, L"VerQueryValue", kSource);
    return result;
}

CQlbResult CFileManager::GetFileSize(const std::wstring& path, ULONGLONG& size)
{
    CQlbResult result;
    WIN32_FIND_DATAW entry;
    CScopedFind find(FindFirstFileW(path.c_str(), &entry));
    if (!find) {
        QLB_SET_ERROR(result, 1, L"Invalid Handle", kSource);
        return result;
    }
    // Only the low 32 bits: a 5 GiB file (0x140000000 bytes) reports 0x40000000, i.e. 1 GiB.
    size = entry.nFileSizeLow;
    return result;
}

CQlbResult CFileManager::GetFileVersion(const std::wstring& path, std::wstring& version)
{
    return FixedVersion(path, false, version);
}

CQlbResult CFileManager::GetProductVersion(const std::wstring& path, std::wstring& version)
{
    return FixedVersion(path, true, version);
}

CQlbResult CFileManager::GetExeVersion(const std::wstring& path, std::wstring& version, bool* hasNone)
{
    if (hasNone != nullptr)
        *hasNone = false;
    CQlbResult result;
    std::vector<BYTE> block;
    std::wstring text;
    if (!LoadVersionInfo(path, block, result)) {
        if (hasNone != nullptr)
            *hasNone = IsNoVersionResource(static_cast<DWORD>(result.m_nCode));
        return result;
    }
    if (QueryFixedVersion(block, true, text, result)) {
        version.swap(text);
        return result;
    }
    // A failed product query has already marked the result failed, so the file-version attempt
    // starts from a fresh one.
    result = CQlbResult();
    if (QueryFixedVersion(block, false, text, result))
        version.swap(text);
    else if (hasNone != nullptr)
        *hasNone = true; // the block was read whole and names no version
    return result;
}

CQlbResult CFileManager::GetFileVersionString(const std::wstring& path, std::wstring& version)
{
    return VersionString(path, false, version);
}

CQlbResult CFileManager::GetProductVersionString(const std::wstring& path, std::wstring& version)
{
    return VersionString(path, true, version);
}

#pragma once
// File work of the program: version resources of executables, file searches
// below folder patterns, small text files and the cleaner's registry-script
// files. Stateless: make an instance where needed. Every operation returns a
// result; out values are written only on success unless a method says otherwise.
#include <windows.h> // before the class: DeleteFile is a macro there

#include "foundation/QlbResult.h"

#include <string>

class CFileManager {
public:
    // Writes a registry-script file that removes the key with all its subkeys.
    // Refuses an empty key path and one with a control character. Like
    // WriteTextFile it replaces an existing file only with a complete new one
    // (CReplacingFile): on failure the old file stays as it was.
    CQlbResult WriteRegDeleteFile(const std::wstring& keyPath, const std::wstring& filePath);
    CQlbResult DeleteFile(const std::wstring& path);

    // folderPattern may hold %VARIABLES% and "*" folder levels; the out path is
    // the last file named fileName found in a matching folder.
    CQlbResult FindFile(const std::wstring& folderPattern, const std::wstring& fileName, std::wstring& fullPath);
    // The name (without folder) of the largest entry matching folder + pattern;
    // the caller supplies the separator.
    CQlbResult FindLargestFile(const std::wstring& folder, const std::wstring& pattern, std::wstring& fileName);

    // The description is emptied first, also on failure.
    CQlbResult GetFileDescription(const std::wstring& path, std::wstring& description);
    // Low 32 bits of the size of the first file matching path (wildcards allowed).
    CQlbResult GetFileSize(const std::wstring& path, ULONGLONG& size);
    CQlbResult GetFileVersion(const std::wstring& path, std::wstring& version);
    CQlbResult GetProductVersion(const std::wstring& path, std::wstring& version);
    // The fixed product version, else the fixed file version, from one read of
    // the version block: what GetProductVersion and then GetFileVersion give.
    // On failure, hasNone (when given) tells whether the file itself has no
    // version (read whole without one, see IsNoVersionResource), an answer
    // that holds while the file stays as it is; false when the read failed
    // for a cause that may pass.
    CQlbResult GetExeVersion(const std::wstring& path, std::wstring& version, bool* hasNone = nullptr);
    CQlbResult GetFileVersionString(const std::wstring& path, std::wstring& version);
    CQlbResult GetProductVersionString(const std::wstring& path, std::wstring& version);

    // At most the first kMaxTextRead bytes, decoded by their byte-order mark.
    CQlbResult ReadTextFile(const std::wstring& path, std::wstring& text);
    // UTF-8 without byte-order mark or terminator; an empty text is a failure
    // and leaves the file alone.
    CQlbResult WriteTextFile(const std::wstring& text, const std::wstring& path);

    // Replaces every %NAME% by the variable's value (nothing when it is unknown);
    // a lone "%" ends the expansion and the rest stays as it is.
    static std::wstring ExpandEnvironment(const std::wstring& text);
    // The class library's file-error cause for a Windows error code; these
    // numbers reach user-visible texts, so they keep the documented values.
    static int FileErrorCause(DWORD error);

    static const DWORD kMaxTextRead = 65536;
};

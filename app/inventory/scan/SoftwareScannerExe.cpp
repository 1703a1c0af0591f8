// The version of a program's main executable, guessed from its uninstall
// entry: install location, then display icon, then uninstall command. With a
// file version cache, a file's version resource is read once per change of
// its size or last write time, as long as the read gave the file's own answer.
// The program keeps the path and stamp of the executable it read, so that a
// rescan can tell with one look at the file whether it must read it again.
// When no source gave a version, it keeps what may give one later: a file
// whose read failed for a cause that may pass, else the first file or folder
// that could not be reached (a removable drive, a folder being replaced).
#include "inventory/scan/SoftwareScanner.h"

#include "foundation/FileManager.h"
#include "foundation/Log.h"
#include "inventory/model/FileVersionCache.h"
#include "inventory/model/SoftwareItem.h"

#include <cwctype>

namespace {

const wchar_t kSource[] = L"SwScan";

std::wstring TrimQuotes(const std::wstring& text)
{
    size_t first = text.find_first_not_of(L'"');
    if (first == std::wstring::npos)
        return std::wstring();
    size_t last = text.find_last_not_of(L'"');
    return text.substr(first, last - first + 1);
}

// A drive path ("C:\...") or a network path: a relative name would be found
// along the search path by the version reader, but not by the stamp.
bool IsFullPath(const std::wstring& path)
{
    if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\')
        return true;
    return path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
}

} // namespace

bool CSoftwareScanner::ReadFileStamp(const std::wstring& path, SFileStamp& stamp)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    stamp.size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.writeTime
        = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

BOOL CSoftwareScanner::FindExeVersion(CSoftwareItem* item)
{
    if (item == nullptr)
        return FALSE;
    GetAppLog().Write(LOG_INF, kSource, L"check version for %s", item->GetDisplayName().c_str());
    m_sRetryPath.clear();
    m_sUnreachedPath.clear();
    std::wstring version;
    const wchar_t* found = nullptr;
    if (VersionFromInstallLocation(item->GetInstallLocation(), version))
        found = L"found: install";
    else if (VersionFromDisplayIcon(item->GetDisplayIcon(), version))
        found = L"found: icon";
    else if (VersionFromUninstall(item->GetUninstallString(), version))
        found = L"found: uninstall";
    if (found != nullptr) {
        item->SetFileVersion(version);
        // The stamp as the version was read; none for a path the stamp cannot reach.
        item->SetExeFile(m_bLastStamped ? m_sLastPath : std::wstring(), m_LastStamp);
        GetAppLog().Write(LOG_INF, kSource, L"%s", found);
        return TRUE;
    }
    // A file that could not be read for now is read again at the next rescan
    // (a stamp of zero differs from the file's), one that could not be
    // reached at the first rescan that reaches it; one that has no version is not.
    if (!m_sRetryPath.empty())
        item->SetExeFile(m_sRetryPath, SFileStamp());
    else if (!m_sUnreachedPath.empty())
        item->SetExeFile(m_sUnreachedPath, SFileStamp::Unreached());
    else
        item->SetExeFile(std::wstring(), SFileStamp());
    GetAppLog().Write(LOG_INF, kSource, L"found: none");
    return FALSE;
}

// The fixed product version, else the fixed file version.
BOOL CSoftwareScanner::ExeVersion(const std::wstring& path, std::wstring& version)
{
    SFileStamp stamp;
    m_bLastStamped = IsFullPath(path) && ReadFileStamp(path, stamp);
    m_sLastPath = path;
    m_LastStamp = stamp;
    if (!m_bLastStamped)
        NoteUnreached(path);
    const bool cached = m_pFileVersions != nullptr && m_bLastStamped;
    SFileVersionEntry entry;
    const auto findCached = [&] {
        std::unique_lock<std::mutex> hold;
        if (m_pFileVersionsLock != nullptr)
            hold = std::unique_lock<std::mutex>(*m_pFileVersionsLock);
        return m_pFileVersions->Find(path, stamp, entry);
    };
    // A remembered text that is no version (the store's data may be damaged) is read again.
    if (cached && findCached() && (!entry.hasVersion || IsVersionText(entry.version))) {
        if (entry.hasVersion)
            version = entry.version;
        return entry.hasVersion ? TRUE : FALSE;
    }
    ++m_nVersionReads;
    entry = SFileVersionEntry();
    entry.stamp = stamp;
    bool hasNone = false;
    entry.hasVersion = CFileManager().GetExeVersion(path, entry.version, &hasNone).m_bOk != 0;
    if (!entry.hasVersion)
        entry.version.clear();
    // Only what the file itself says is remembered: a read that failed on
    // the way (a file shared, locked or unreadable for now) is tried again.
    if (cached && (entry.hasVersion || hasNone)) {
        std::unique_lock<std::mutex> hold;
        if (m_pFileVersionsLock != nullptr)
            hold = std::unique_lock<std::mutex>(*m_pFileVersionsLock);
        m_pFileVersions->Store(path, entry);
    }
    if (!entry.hasVersion && !hasNone && m_bLastStamped && m_sRetryPath.empty())
        m_sRetryPath = path;
    if (entry.hasVersion)
        version = entry.version;
    return entry.hasVersion ? TRUE : FALSE;
}

// folder ends with a backslash.
BOOL CSoftwareScanner::LargestExeVersion(const std::wstring& folder, std::wstring& version)
{
    if (IsInWindowsFolder(folder))
        return FALSE;
    std::wstring name;
    if (!CFileManager().FindLargestFile(folder, L"*.exe", name).m_bOk) {
        // A folder that is there holds no executable: that is its answer.
        SFileStamp stamp;
        if (!ReadFileStamp(folder, stamp))
            NoteUnreached(folder);
        return FALSE;
    }
    return ExeVersion(folder + name, version);
}

void CSoftwareScanner::NoteUnreached(const std::wstring& path)
{
    // Only a full path: a rescan looks at no other.
    if (m_sUnreachedPath.empty() && IsFullPath(path))
        m_sUnreachedPath = path;
}

BOOL CSoftwareScanner::VersionFromInstallLocation(const std::wstring& folder, std::wstring& version)
{
    if (folder.empty())
        return FALSE;
    return LargestExeVersion(folder.back() == L'\\' ? folder : folder + L"\\", version);
}

BOOL CSoftwareScanner::VersionFromDisplayIcon(const std::wstring& icon, std::wstring& version)
{
    std::wstring text = TrimQuotes(icon);
    size_t exe = text.find(L".exe"); // case-sensitive, as the icon texts of installers write it
    if (exe == std::wstring::npos)
        return FALSE;
    return ExeVersion(text.substr(0, exe + 4), version);
}

BOOL CSoftwareScanner::VersionFromUninstall(const std::wstring& command, std::wstring& version)
{
    std::wstring text = TrimQuotes(command);
    size_t exe = text.find(L".exe");
    // Only a drive path: this leaves out Windows Installer commands.
    if (exe == std::wstring::npos || text.find(L':') != 1)
        return FALSE;
    size_t slash = text.rfind(L'\\', exe);
    if (slash == std::wstring::npos)
        return FALSE;
    return LargestExeVersion(text.substr(0, slash + 1), version);
}

BOOL CSoftwareScanner::IsInWindowsFolder(const std::wstring& folder) const
{
    if (m_sWindowsFolder.empty())
        return FALSE;
    std::wstring lower = folder;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    return lower.find(m_sWindowsFolder) != std::wstring::npos ? TRUE : FALSE;
}

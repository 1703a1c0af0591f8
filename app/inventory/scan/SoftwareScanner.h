#pragma once
// Turns the uninstall entries of the registry into program items, guesses a
// program's version from its main executable, and evaluates the service's
// version-search patterns.
//
// The scan reads the uninstall key three times: the machine hive in the
// process's default view, the machine hive in the 64-bit view, and the user's
// hive. A view without the key lists nothing; only a default-view key that
// exists and cannot be read fails the scan. Entries that are system
// components or operating-system updates are not listed; they lend install
// date, language and publisher to listed entries of the same display name. A
// scanner lives for one scan or one version search; it runs on one thread and
// locks nothing.
#include "foundation/QlbDefs.h"
#include "foundation/QlbResult.h"
#include "inventory/model/FileStamp.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

class CFileVersionCache;
class CSoftwareItem;
class CSoftwareList;

class CSoftwareScanner {
public:
    // Pass flags: kMachineHive selects HKEY_LOCAL_MACHINE (else the user's
    // hive), k64BitView the 64-bit registry view (else the default view).
    static const int k64BitView = 1;
    static const int kMachineHive = 2;

    // uninstallKey is the key read in every hive and view; tests pass a root of their own.
    explicit CSoftwareScanner(const std::wstring& uninstallKey = REG_KEY_UNINSTALL);
    ~CSoftwareScanner();
    CSoftwareScanner(const CSoftwareScanner&) = delete;
    CSoftwareScanner& operator=(const CSoftwareScanner&) = delete;

    // Empties the target list and fills it with the shown entries of the
    // three passes. Fails, with the list left empty, when the default view's
    // key exists and cannot be read, and when the stop check stopped it
    // (code ERROR_CANCELLED).
    CQlbResult ScanInstalled(CSoftwareList* target);
    // Asked between two entries of a scan, on the scan's thread; true stops
    // the scan (the program is to end: nothing of it is needed).
    void SetStopCheck(std::function<bool()> stop) { m_stopCheck = std::move(stop); }
    // After a successful ScanInstalled: every pass and every entry could be
    // read (a key that does not exist holds nothing to miss). A later pass
    // that failed leaves the scan a success, but its list short.
    bool IsComplete() const { return m_bComplete; }
    // Reads every subkey of one uninstall key in the hive and view of the flags.
    CQlbResult QueryKey(const std::wstring& keyPath, int flags);
    // Reads one entry; 0, or -1 when the subkey cannot be opened.
    int QueryValues(const std::wstring& keyPath, const std::wstring& subkey, int flags);
    // An item appended to the target list by this scan has exactly the same display name.
    BOOL IsDuplicateName(const CSoftwareItem* item) const;
    // Exactly 8 characters beginning with "KB" (case-sensitive).
    static BOOL IsHotfixKey(const std::wstring& keyName);
    static void BuildRepairCommand(CSoftwareItem* item);
    // Hidden entries lend install date, language and publisher to shown namesakes.
    void Sync();
    static void LogRegistryError(LONG code, const wchar_t* text);

    // The version of the program's main executable, stored as its file
    // version, with the executable's path and stamp (CSoftwareItem::SetExeFile).
    BOOL FindExeVersion(CSoftwareItem* item);
    // The size and last write time of a file, without opening it; false when
    // the file cannot be reached.
    static bool ReadFileStamp(const std::wstring& path, SFileStamp& stamp);
    BOOL VersionFromInstallLocation(const std::wstring& folder, std::wstring& version);
    BOOL VersionFromDisplayIcon(const std::wstring& icon, std::wstring& version);
    BOOL VersionFromUninstall(const std::wstring& command, std::wstring& version);
    // The Windows folder is known and the lower-cased folder contains it.
    BOOL IsInWindowsFolder(const std::wstring& folder) const;
    // With a cache, the version of a file given by its full path is read only
    // when the cache has no usable entry for the file's size and last write
    // time (a remembered text that is no version is not used), and what the
    // file said, a version or that it has none, goes into the cache; a read
    // that failed for a cause that may pass does not. Not owned; null (the
    // default): every file is read. Scanners of several threads that share
    // one cache share a lock for it too.
    void SetFileVersionCache(CFileVersionCache* cache, std::mutex* lock = nullptr)
    {
        m_pFileVersions = cache;
        m_pFileVersionsLock = lock;
    }
    // How many version resources the executable version search has read.
    size_t GetVersionReadCount() const { return m_nVersionReads; }

    // Evaluates one version-search pattern of the service. A registry pattern
    // that leads into the program's own key fails without reading.
    CQlbResult SearchVersion(
        const std::wstring& path, const std::wstring& name, const std::wstring& attribute, std::wstring& value);
    // A key path (below a hive) that leads into the program's own key
    // SOFTWARE\Quellbrook, also through Wow6432Node or a user's hive, in any case.
    static bool IsProgramKeyPath(const std::wstring& keyPath);
    // What a version search may send back to the service: digits and dots
    // ("1", "15.0.1962.7"), then at most kMaxVersionSuffix characters of
    // letters, digits, blanks and . , - _ + ( ) ("2.1 beta 3", "1, 0, 0, 1"),
    // kMaxVersionText characters in all. Anything else counts as not found.
    static bool IsVersionText(const std::wstring& text);
    static const size_t kMaxVersionText = 64;
    static const size_t kMaxVersionSuffix = 16;
    // Each opens the key in the default view, else in the 64-bit view; FALSE
    // when it cannot be opened or read.
    BOOL ListSubkeys(HKEY hive, const std::wstring& keyPath, std::wstring& text);
    BOOL ListValueNames(HKEY hive, const std::wstring& keyPath, std::wstring& text);
    BOOL ReadValueData(HKEY hive, const std::wstring& keyPath, const std::wstring& valueName, std::wstring& text);

    // Entries not shown that lend their data; null before the first scan.
    const CSoftwareList* GetHiddenList() const { return m_pHidden.get(); }
    // Lower case; empty when the system did not give it.
    const std::wstring& GetWindowsFolder() const { return m_sWindowsFolder; }
    // Whether file patterns are also looked for under %ProgramW6432%
    // (set when the program runs on 64-bit Windows).
    void Set64BitWindows(bool is64Bit) { m_b64BitWindows = is64Bit; }
    bool Is64BitWindows() const { return m_b64BitWindows; }

private:
    int QueryValuesIn(HKEY parent, const std::wstring& keyPath, const std::wstring& subkey, int flags);
    void ReadEntry(HKEY entry, const std::wstring& subkey, int flags);
    BOOL ExeVersion(const std::wstring& path, std::wstring& version);
    BOOL LargestExeVersion(const std::wstring& folder, std::wstring& version);
    // A file or folder the version search could not reach, kept for the retry.
    void NoteUnreached(const std::wstring& path);
    CQlbResult SearchFile(
        const std::wstring& path, const std::wstring& name, const std::wstring& attribute, std::wstring& value);

    CSoftwareList* m_pTarget = nullptr;
    std::unique_ptr<CSoftwareList> m_pHidden;
    std::unordered_set<std::wstring> m_listedNames; // display names in the target list
    std::wstring m_sWindowsFolder;
    std::wstring m_sUninstallKey;
    bool m_b64BitWindows = false;
    bool m_bComplete = false;
    std::function<bool()> m_stopCheck;
    bool m_bStopped = false;
    CFileVersionCache* m_pFileVersions = nullptr;
    std::mutex* m_pFileVersionsLock = nullptr;
    size_t m_nVersionReads = 0;
    // The last executable ExeVersion looked at, and its stamp when it had one.
    std::wstring m_sLastPath;
    SFileStamp m_LastStamp;
    bool m_bLastStamped = false;
    // Within one FindExeVersion: the first file whose read failed for a cause
    // that may pass, and the first file or folder that could not be reached.
    std::wstring m_sRetryPath;
    std::wstring m_sUnreachedPath;
};

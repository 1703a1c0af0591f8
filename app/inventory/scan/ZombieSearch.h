#pragma once
// The orphaned-entry search: uninstall entries whose uninstaller no longer
// exists, in the machine and the user hive, each in both registry views.
//
// Start runs the search on a worker thread, which reports with
// WM_CLEANER_DONE (wParam = ok flag of the search, lParam 0), sent and waited
// for; once the handler runs the found entries can be read here. Stop makes
// every running search end without a message, at the entry it is at, also one
// whose object has gone (its thread goes on with a copy). The thread works on
// a copy of the search's settings and hands its entries over under a lock, so
// the object may go while a search still runs.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/QlbResult.h"

class CWorkerRun;

struct SZombieEntry {
    int m_n64BitView = 0; // 1 when found in the 64-bit registry view
    int m_nMachine = 0; // 1 for HKEY_LOCAL_MACHINE, 0 for HKEY_CURRENT_USER
    std::wstring m_sKeyName;
};

class CZombieSearch {
public:
    // uninstallKey: the key searched in each hive; tests give a root of their own.
    explicit CZombieSearch(const std::wstring& uninstallKey);
    CZombieSearch();
    ~CZombieSearch();
    CZombieSearch(const CZombieSearch&) = delete;
    CZombieSearch& operator=(const CZombieSearch&) = delete;

    // FALSE while a search of the process runs or when its thread cannot start.
    BOOL Start(HWND owner);
    // Clears the search flag: every running search ends at its next entry,
    // without a message.
    static void Stop();
    static bool IsRunning();
    // Waits for search threads that still run (shutdown, after Stop),
    // dispatching what they send meanwhile; false on time-out.
    static bool Join(DWORD timeoutMs);

    // Runs the four passes on this thread and keeps what they found.
    CQlbResult Scan();

    // The entries and result of the last finished search.
    int GetCount() const;
    // The index must lie in 0 .. count - 1; outside it: empty text, 0.
    std::wstring GetKeyName(int index) const;
    int IsMachineEntry(int index) const;
    int Is64BitEntry(int index) const;
    CQlbResult GetResult() const;

    // One pass over the uninstall key of a hive in one view. Its result is that
    // of opening and enumerating the key; an entry that cannot be read is
    // logged and skipped.
    CQlbResult ScanKey(int machine, const std::wstring& keyPath, int view64);
    // The entry's UninstallString; only a REG_SZ or REG_EXPAND_SZ value counts,
    // any other counts as missing (code 2). text is unchanged on failure.
    static CQlbResult ReadUninstallString(HKEY hive, const std::wstring& subkeyPath, int view64, std::wstring& text);
    // Empty for Windows Installer and rundll32 commands, else ExtractExePath.
    static std::wstring GetUninstallExe(const std::wstring& command);
    // The first "x:\...exe" of the command, lower-cased; empty when none.
    static std::wstring ExtractExePath(const std::wstring& command);
    // TRUE for an empty path (nothing to check) and for a file that is there
    // under exactly that name; a path with a wildcard names no file.
    static BOOL FileExists(const std::wstring& path);
    // Whether the running scan listed an entry of that key name in an
    // earlier pass: in either view of the user hive (one key there), or in
    // the same view of the machine hive. The machine hive's other view is a
    // key of its own on 64-bit Windows and is listed again, with its view;
    // on 32-bit Windows both views read the same key.
    bool IsListed(const std::wstring& keyName, int machine, int view64) const;

    // A 32-bit process on 64-bit Windows skips uninstallers in the system
    // folder, which it cannot see; tests set it either way.
    void SetSkipSystemFolder(bool skip) { m_config.m_bSkipSystemFolder = skip; }
    // The machine hive's two views are two keys (64-bit Windows); tests set it either way.
    void SetMachineViewsDiffer(bool differ) { m_config.m_bMachineViewsDiffer = differ; }
    const std::wstring& GetSystemFolder() const { return m_config.m_sSystemFolder; }

    // Tests: called on a search's thread before each entry is looked at, so
    // that a test can make a search as slow as one whose uninstallers lie on
    // a network that no longer answers. Empty: none.
    using EntryHook = std::function<void()>;
    static void SetEntryHook(EntryHook hook);

private:
    struct SConfig {
        std::wstring m_sUninstallKey;
        std::wstring m_sSystemFolder; // lower-case "<windows folder>\system32"
        bool m_bSkipSystemFolder = false;
        bool m_bMachineViewsDiffer = false;
    };
    struct SOutcome;

    CZombieSearch(const SConfig& config, std::shared_ptr<SOutcome> outcome);
    // Runs the passes; keeps the result unless cancelled says otherwise.
    CQlbResult ScanAndKeep(const CWorkerRun* run);

    SConfig m_config;
    const CWorkerRun* m_pRun = nullptr; // the worker's run while it scans; null on the caller's thread
    std::vector<SZombieEntry> m_scanning; // the entries of the scan in progress
    std::shared_ptr<SOutcome> m_outcome;
};

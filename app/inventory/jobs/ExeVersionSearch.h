#pragma once
// The executable version search of the installed programs, as a job of the
// worker pattern (foundation/Worker.h), so that the program list waits
// neither for the files nor for the product cache. The same job reads the
// programs' product cache entries, for the same reason.
//
// The document hands it what the search needs of each program it asks for
// (copies: position in the list, key name, display name, install location,
// display icon, uninstall command), and the position, key name and display
// name of every program whose cache entry it wants, and starts it. The
// worker first reads the cache entries (CQlbRegistryManager::ReadProductRecord;
// the merge into the programs is the document's, on its thread), then, when
// it has programs to search, loads the file versions of the registry store, runs
// CSoftwareScanner::FindExeVersion for each program with them, so that a
// file's version resource is read only when the file is new or changed,
// writes back what changed, and ends with WM_VERSIONS_FOUND (0, 0), sent and
// waited for. The results are handed over on the owner's thread right before
// that message's handler, and only while the run is current: the document
// reads GetResults and GetRecords in the handler.
//
// Stop (or a new Start) cancels a run: it stops between two programs, keeps
// in the store the versions it has read (they hold for their files whatever
// comes) but drops no entry, and delivers nothing. The worker shares
// ownership of the object: hold it in a std::shared_ptr.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "inventory/model/FileStamp.h"
#include "inventory/store/QlbRegistryManager.h"

class CSoftwareItem;
class CWorkerRun;

class CExeVersionSearch : public std::enable_shared_from_this<CExeVersionSearch> {
public:
    struct SProgram {
        size_t index = 0; // the program's position in the document's list
        std::wstring key;
        std::wstring displayName;
        std::wstring installLocation;
        std::wstring displayIcon;
        std::wstring uninstallString;
    };
    struct SFound {
        size_t index = 0;
        std::wstring key;
        bool found = false;
        std::wstring version; // empty when none was found
        // The executable read, as CSoftwareItem::GetExePath and GetExeStamp give it.
        std::wstring exePath;
        SFileStamp exeStamp;
    };
    struct SCached {
        size_t index = 0; // the program's position in the document's list
        SProductRecord record;
        // When the program has no entry of its own: the user's data of an
        // entry of its display name that no listed program's key names (its
        // uninstall entry was renamed).
        SProgramUserData orphaned;
    };
    struct SFigures {
        size_t records = 0; // cache entries read
        size_t programs = 0;
        size_t versionReads = 0; // version resources read
        size_t knownFiles = 0; // files the store keeps after the search
        bool complete = false; // every program was searched
    };

    explicit CExeVersionSearch(HWND owner);
    CExeVersionSearch(const CExeVersionSearch&) = delete;
    CExeVersionSearch& operator=(const CExeVersionSearch&) = delete;

    // --- Document side, before Start ---
    // Programs and records are added in the order of their positions.
    void AddProgram(size_t index, const CSoftwareItem& item);
    size_t GetProgramCount() const { return m_programs.size(); }
    // false: the programs added are only some of the list's (the others keep
    // the versions they hold), so the store's versions of the files the
    // search does not reach are not dropped. true by default.
    void SetEveryProgram(bool every) { m_everyProgram = every; }
    // The program's cache entry is read as well (before any version).
    void AddRecord(size_t index, const CSoftwareItem& item);
    size_t GetRecordCount() const { return m_recordsWanted.size(); }
    // The key names of every listed program: a program without an entry of
    // its own looks for its user's data in the entries of the others.
    void SetListedKeys(std::unordered_set<std::wstring> keys) { m_listedKeys = std::move(keys); }
    // What the search was given at that position is what it would be given
    // for the item now: the item's cache entry (key name, display name), and
    // its executable exactly when it has no installed version (the data the
    // search looks at). Its results then hold for the item. Any thread that
    // owns the object; the worker only reads what this reads.
    bool Covers(size_t index, const CSoftwareItem& item) const;
    // Starts the worker, cancelling a run of the process that still goes.
    // FALSE when the object is not held by a std::shared_ptr or the thread
    // cannot start.
    BOOL Start();
    // The running search delivers nothing.
    static void Stop();
    static bool IsRunning();
    // Waits for search threads that still run, dispatching what they send
    // meanwhile; false on time-out.
    static bool Join(DWORD timeoutMs);

    // Runs the whole search on the calling thread and keeps its results (run:
    // null for one that is never cancelled).
    void Search(const CWorkerRun* run);
    // Tests: called on the worker thread before it searches, with the run's
    // cancel event, so that a test can hold a search while it runs. Empty: none.
    using StartHook = std::function<void(HANDLE cancelEvent)>;
    static void SetStartHook(StartHook hook);

    // --- After WM_VERSIONS_FOUND (or Search) ---
    const std::vector<SFound>& GetResults() const { return m_results; }
    // The cache entries in the order asked for; fewer when the run stopped.
    const std::vector<SCached>& GetRecords() const { return m_records; }
    const SFigures& GetFigures() const { return m_figures; }

private:
    void Run(const CWorkerRun& run);
    struct SRecordWanted {
        size_t index = 0;
        std::wstring key;
        std::wstring displayName;
    };
    struct SOutcome {
        std::vector<SCached> records;
        std::vector<SFound> results;
        SFigures figures;
    };
    void SearchInto(const CWorkerRun* run, SOutcome& outcome) const;
    // Runs step(reader, i) for i below count on a few threads side by side
    // (reader: which of them, below kReaders), each step asking the registry
    // or the file system a few dozen times, most of that a round trip to the
    // wine server or the kernel that the others fill. They pause while the
    // window's thread scans. False when the run was stopped before the end.
    static bool SideBySide(const CWorkerRun* run, size_t count, const std::function<void(size_t, size_t)>& step);
    static constexpr size_t kReaders = 4;
    static constexpr size_t kStepsPerReader = 64; // fewer: not worth a thread
    void FindOrphanedUserData(std::vector<SCached>& records) const;
    void Take(SOutcome& outcome);

    HWND m_owner;
    bool m_everyProgram = true;
    std::vector<SProgram> m_programs;
    std::vector<SRecordWanted> m_recordsWanted;
    std::unordered_set<std::wstring> m_listedKeys;
    std::vector<SCached> m_records;
    std::vector<SFound> m_results;
    SFigures m_figures;
};

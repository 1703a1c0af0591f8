#pragma once
// The program's data while it runs: the installed programs, the imported
// program lists, the news, the include list, the orphaned entries, and the
// jobs that fill them (server update, news refresh, orphaned-entry search).
// Nothing is stored in a file of its own; what must survive goes to the
// registry store.
//
// Everything here runs on the main thread. The jobs follow the worker pattern
// of foundation/Worker.h: the document holds a shared reference to each job
// object and the job's thread holds another, so dropping or replacing a job
// here (a new start, Stop, the end of the program) never frees an object a
// worker still uses; a stopped run delivers nothing, and a new run never
// receives an old run's result. The document reads a job's data only while
// the job's message is handled (the worker waits in its send meanwhile).
//
// The local scan lists the programs at once. A program it finds again, with
// the same uninstall entry as far as its data depends on it, takes back at
// once what it held (cached data, ratings, notes, file version): the
// registry is not read for it again. Its executable gets one look (size and
// last write time, CExeChangeCheck): when the file changed since its version
// was read, the program drops what came from it (DropExeData), the job reads
// it again, and the next search asks the service about it as about a new
// program. The product cache entries and the versions of the executables of
// the other (new) programs come later from a job of their own
// (CExeVersionSearch), which the scan starts. A new scan while it has not
// delivered (it still reads, or its message is on its way) lets it go on when
// the programs it was given are found again unchanged and nothing else needs
// reading, so that what it read is not read again (the job names them by
// their positions at its start; m_JobPlaces follows them); otherwise it
// starts it again. Its message hands both over (TakeExeVersions): the
// versions first, then the cached data of those programs and the news links,
// in one step; the history refresh that follows runs on a thread of its own
// (CHistoryRefresh). What the user gave a program (notes, ratings) stays
// with it when its cache entry is for another version or gone. Until then
// those programs wait: none of what
// they hold is written over the product cache, and a rating or notes the user
// gives them meanwhile is given again over what the merge brings (as is one
// given while a server update runs, over its copies).
//
// Imported lists are named by a position: the list's own address, which stays
// valid while other lists come and go; every operation checks that the
// position still names one of the document's lists.
//
// The class is split by topic: QlbBrowserDoc.cpp (lists, finders, registry),
// QlbBrowserDocJobs.cpp (the local scan and the jobs),
// QlbBrowserDocNews.cpp (news and update selections),
// QlbBrowserDocImports.cpp (imported lists).
#include <windows.h>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "foundation/QlbDefs.h"
#include "foundation/QlbResult.h"
#include "inventory/model/IncludeList.h"
#include "inventory/model/NewsList.h"
#include "inventory/model/SoftwareList.h"
#include "inventory/model/ZombieList.h"
#include "kit/frame/Document.h"

class CExeVersionSearch;
class CHistoryRefresh;
class CExportData;
class CServerUpdate;
class CZombieSearch;
class IDocFrame;

// An imported list as the frame and the views name it.
using ImportListPos = CSoftwareList*;

class CQlbBrowserDoc : public kit::Document {
public:
    // frame may be null (and set later); without it the scan and the jobs do
    // nothing but report the missing frame. The include list loads at once.
    explicit CQlbBrowserDoc(IDocFrame* frame = nullptr);
    ~CQlbBrowserDoc() override;
    CQlbBrowserDoc(const CQlbBrowserDoc&) = delete;
    CQlbBrowserDoc& operator=(const CQlbBrowserDoc&) = delete;

    void SetFrame(IDocFrame* frame) { m_pFrame = frame; }
    // The uninstall key that the scan and the orphaned-entry search read in
    // every hive and view; tests give a root of their own.
    void SetUninstallKey(const std::wstring& key) { m_sUninstallKey = key; }

    // --- Creation ---
    // true when all lists exist.
    bool OnNewDocument() override;
    // The installed list, one empty imported list and the orphaned-entry list.
    void CreateLists();

    // --- The local scan and the jobs ---
    // mode 1: asked for by the user or the shown window; 0: automatic.
    // Starts the job that reads the programs' cache entries and searches the
    // executables of the programs that have no installed version (see
    // TakeExeVersions). A job that has not delivered yet goes on when the
    // programs it was given are found again unchanged and no other program
    // needs reading; else it starts again.
    CQlbResult FindInstalledSoftware(int mode);
    // The executable version search of the last scan has not delivered yet.
    bool IsVersionSearchPending() const { return m_pVersionSearch != nullptr; }
    // The installed list's counts are final: a scan has listed the programs,
    // and none of them waits for its cached data (which may make it a system
    // program).
    bool AreCountsFinal() const { return m_bListed && m_WaitingForCache.empty(); }
    // After WM_VERSIONS_FOUND: the versions go to the programs they were
    // found for (a program no longer listed is skipped),
    // then every waiting program takes its cached data and the user's edits
    // of the waiting time (a rating given without a product id is queued for
    // upload once the cache gives one), news links follow, the history is
    // refreshed. False when no search of this document was waiting; changed
    // tells whether a program took a version, cached data or an edit.
    bool TakeExeVersions(bool& changed);
    // The running job delivers nothing; its programs keep no version, and
    // neither take nor write back their cached data (notes included) until
    // the next scan.
    void CancelVersionSearch();
    // FALSE when nothing was started (then the caller ends its busy state).
    BOOL StartServerUpdate(HWND window);
    BOOL StartNewsRefresh();
    void StartZombieSearch(CQlbResult& result, HWND window);
    void CancelNewsRefresh();
    void CancelServerUpdate();
    // The running search ends without a message, and its object goes, so
    // that a new search can start at once.
    void CancelZombieSearch();
    // All the document's jobs, as the program ends.
    void CancelJobs();
    // Waits, at most timeoutMs, for stopped job threads to end, dispatching
    // what they send meanwhile; false when one still runs.
    bool WaitForJobs(DWORD timeoutMs);

    // --- Taking results (the frame's job message handlers) ---
    void UpdateSoftwareScanData(int& newNewsCount);
    void TakeImportResults();
    void TakeRefreshedNews(int& newNewsCount);
    CQlbResult TakeZombieResults(int& count);
    CQlbResult GetZombieSearchResult();
    bool HasServerUpdate() const { return m_pServerUpdate != nullptr; }
    bool HasZombieSearch() const { return m_pZombieSearch != nullptr; }

    // --- The user's ratings and notes ---
    // Stored at once (as the service's rating with a product id, else as the
    // local one); the product id, 0 when the program is unknown to the
    // service or not listed (then nothing is stored).
    unsigned StoreUserRating(const std::wstring& keyName, int rating);
    // false when no installed program has that key name.
    bool StoreUserNotes(const std::wstring& keyName, const std::wstring& notes);

    // --- Registry ---
    // Removes dead programs from the cache only after a complete scan. This
    // and SaveNotes leave alone the programs whose cached data waits for the
    // job's merge; SaveNotes writes only notes that differ from the stored,
    // and puts back the notes and ratings the cache has lost since (a key or
    // value removed from outside). The save writes new cache keys on the
    // store's writer thread.
    void SaveProductCache();
    void LoadStoredNews();
    void SaveNews();
    void SaveNotes();
    void RefreshHistory();
    void LinkNewsToPrograms();

    // --- Finders and builders ---
    CSoftwareList* GetSoftwareList() const { return m_pInstalled.get(); }
    const CNewsList& GetNews() const { return m_News; }
    CNewsList& GetNews() { return m_News; }
    CIncludeList& GetIncludeList() { return m_Includes; }
    // The installed item with that key name (case-sensitive), else null.
    CSoftwareItem* FindItemByKey(const std::wstring& keyName) const;
    CSoftwareItem* FindImportItemByKey(ImportListPos pos, const std::wstring& keyName) const;
    // Null for a position that names none of the imported lists.
    CSoftwareList* GetImportSoftwareList(ImportListPos pos) const;
    // The imported lists in order.
    std::vector<ImportListPos> GetImportPositions() const;
    int GetImportListCount() const { return static_cast<int>(m_Imports.size()); }
    BOOL HasImportItems() const;
    CZombieList* GetZombieList() const { return m_pZombies.get(); }
    void RemoveZombieEntry(const std::wstring& fullKeyPath);
    void SetIncludeInSearch(const std::wstring& keyName, int included);
    BOOL FindNews(int newsId, std::wstring& title, std::wstring& externUrl) const;
    // Flags: 0x1 no program news, 0x2 no general news, 0x10 program news and
    // 0x20 general news compete for the five newest places. Owned by the caller.
    std::unique_ptr<CNewsList> GetNewsList(int flags) const;
    // Copies of the programs with an update, newest found first; null
    // without an installed list.
    std::unique_ptr<CSoftwareList> GetUpdateList() const;
    BOOL IsKnownNewsId(unsigned newsId) const;

    // --- Imported lists ---
    ImportListPos AddImportList(const std::wstring& title);
    void AddImportItem(UINT commandId, ImportListPos pos, const CExportData& record);
    void MatchImportList(ImportListPos pos);
    void MatchImportItem(CSoftwareItem* item) const;
    void RemoveImportList(ImportListPos pos);
    void ClearImportList(ImportListPos pos);

    // Result texts of the document name this source.
    static const wchar_t kSource[];

private:
    void RememberNewsIds();
    void AddImportsToServerUpdate();
    // Merges the job's cache entries into the programs still at their place
    // that have no product id, then the user's edits of the waiting time, and
    // remembers the notes each entry holds; every program stops waiting. True
    // when a program had an entry or an edit.
    bool LoadProductCache(const CExeVersionSearch& search);
    // The listed programs by key name, taken out of the list (those still
    // waiting for their cached data are dropped: they hold nothing to give back).
    using HeldPrograms = std::unordered_multimap<std::wstring, std::unique_ptr<CSoftwareItem>>;
    HeldPrograms TakeHeldPrograms();
    // The scanned item takes back what a held program of its key held; true
    // when one could give it (that one is used up).
    static bool TakeBackHeldData(CSoftwareItem& item, HeldPrograms& held);
    // Key name: the running job's position of each program that waits for it.
    using JobPlacesByKey = std::unordered_multimap<std::wstring, size_t>;
    JobPlacesByKey WaitingJobPlaces() const;
    // The scanned item at index takes the job's position of a waiting program
    // of its key whose results hold for it (that one is used up, and the pair
    // of positions goes to taken); false when there is none.
    bool TakeJobPlace(const CSoftwareItem& item, size_t index, JobPlacesByKey& waiting,
        std::vector<std::pair<size_t, size_t>>& taken) const;
    // everyProgram: searched holds every listed program.
    void StartVersionSearch(const std::vector<size_t>& searched, bool everyProgram);
    // What ends every version merge, with or without a job: the steps' log
    // lines and the history refresh (on a thread of its own).
    void EndVersionMerge();
    void LinkNewsTo(CSoftwareItem& item);
    // The key names of the installed list.
    std::unordered_set<std::wstring> ListedKeys() const;
    // The installed item at that position when it still has that key name.
    CSoftwareItem* ItemAt(size_t index, const std::wstring& keyName) const;
    // The same for a position the running job was given.
    CSoftwareItem* JobItemAt(size_t jobIndex, const std::wstring& keyName) const;
    // Per installed item: it waits for the job's merge to take its cached
    // data, so what it holds must not be written over the cache.
    std::vector<bool> WaitingMask() const;

    // A rating or notes the user gave a program whose data a merge will
    // replace (TakeExeVersions, UpdateSoftwareScanData).
    struct SUserEdit {
        bool hasNotes = false;
        std::wstring notes;
        bool hasRating = false;
        int rating = 0;
        bool ratingLocal = false; // stored as the local rating (no product id when given)
    };
    // The item waits for the version job's merge, or a server update runs.
    bool WaitsForMerge(const CSoftwareItem& item) const;
    void ApplyUserEdit(CSoftwareItem& item, const SUserEdit& edit);
    // Gives the item the edit of its key again; upload: a local rating goes
    // up once the item has a product id. False when there is none.
    bool GiveBackUserEdit(CSoftwareItem& item, bool upload);
    // After a scan: the waiting programs show their edits; the others' are dropped.
    void ShowEditsOfWaitingPrograms();
    std::wstring LanguageCode() const;

    IDocFrame* m_pFrame;
    std::wstring m_sUninstallKey = REG_KEY_UNINSTALL;
    CIncludeList m_Includes;
    CNewsList m_News;
    std::shared_ptr<CNewsList> m_pNewsRefresh;
    std::shared_ptr<CServerUpdate> m_pServerUpdate;
    std::unique_ptr<CZombieSearch> m_pZombieSearch;
    std::shared_ptr<CExeVersionSearch> m_pVersionSearch;
    // Per position the job was given, where that program is in the list now
    // (a rescan while the job runs moves them), kNoPlace once it is gone.
    std::vector<size_t> m_JobPlaces;
    static constexpr size_t kNoPlace = static_cast<size_t>(-1);
    // Programs whose cached data waits for the job's merge: position and key name.
    std::vector<std::pair<size_t, std::wstring>> m_WaitingForCache;
    // Per key name, the notes the product cache holds as the last merge read
    // them; a program missing here is written at exit whatever it holds.
    std::map<std::wstring, std::wstring> m_StoredNotes;
    // Per key name, the user's edits since the data of its program left for
    // a merge (see SUserEdit).
    std::map<std::wstring, SUserEdit> m_UserEdits;
    // The history's refresh on a thread of its own; it remembers the entries
    // found or written in this run, so that a later refresh does not ask again.
    std::shared_ptr<CHistoryRefresh> m_pHistory;
    std::unique_ptr<CSoftwareList> m_pInstalled;
    std::list<std::unique_ptr<CSoftwareList>> m_Imports;
    std::vector<unsigned> m_KnownNewsIds;
    // Imported lists cleared or removed since the server update started: the
    // copies it holds of their programs no longer belong to what the list (or
    // a list made later at the same address) holds now.
    std::vector<ImportListPos> m_ChangedImports;
    std::unique_ptr<CZombieList> m_pZombies;
    // The installed list comes from a scan that read every uninstall key and
    // entry; only such a list may decide which cached programs are dead.
    bool m_bScanComplete = false;
    bool m_bListed = false; // a scan has listed the installed programs
};

#pragma once
// The program's registry store: the settings store and the topics that store
// the program model, each in its own file: QlbRegistryManagerProducts.cpp and
// QlbRegistryManagerProductWrites.cpp (product cache, its layout in
// ProductCacheLayout.h), QlbRegistryManagerFileVersions.cpp (the versions read
// from executables), QlbRegistryManagerMessages.cpp (news messages) and
// QlbRegistryManagerHistory.cpp (install history). The rules of the settings
// store hold here too: no handle is kept, reads leave their out-parameter
// unchanged on failure, failures are logged under "Registry".
#include "foundation/RegValueSet.h"
#include "foundation/SettingsStore.h"
#include "inventory/model/LinkRecords.h"
#include "inventory/store/StoredProduct.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CFileVersionCache;
class CNewsItem;
class CNewsList;
class CSoftwareItem;
class CSoftwareList;

// What one program's key in the product cache holds, read without the item,
// so that it can be read on one thread and merged on another
// (CQlbRegistryManager::ReadProductRecord, ApplyProductRecord).
struct SProductRecord {
    bool cacheable = false; // the key name is one key name
    std::wstring keyName;
    std::wstring displayName; // for the log
    LONG opened = ERROR_FILE_NOT_FOUND; // the program key's open code
    bool valuesRead = false; // false with the key open: its values are read where they are applied
    CRegValueSet values;
    bool mayHaveLinks = false;
    BOOL linksRead[3] = {}; // information, download, purchase links
    std::vector<SInfoInfos> infos;
    std::vector<SDownloadInfos> downloads;
    std::vector<SBuyInfos> buys;
    // What the key holds, for the item the record is applied to, unless the
    // store has written the cache since the read began (writesBefore: the
    // count of its writes then).
    std::shared_ptr<SStoredProduct> stored;
    unsigned long writesBefore = 0;
};

// What the user gave a program, kept in its cache entry: the notes and both
// ratings (UserRating, UserRatingLoc).
struct SProgramUserData {
    std::wstring notes;
    int rating = 0;
    int localRating = 0;

    bool IsEmpty() const { return notes.empty() && rating == 0 && localRating == 0; }
};

// What a program's install history entry depends on, taken from its item.
struct SInstallHistoryEntry {
    std::wstring displayName;
    std::wstring version; // the installed version's text; empty: none
    unsigned productId = 0;
    std::wstring installDate;

    static SInstallHistoryEntry Of(const CSoftwareItem& item);
};

class CQlbRegistryManager : public CQlbSettingsStore {
public:
    explicit CQlbRegistryManager(HWND notifyWindow = nullptr)
        : CQlbSettingsStore(notifyWindow)
    {
    }

    // --- Product cache (HKCU REG_KEY_PRODUCTS\<item key>) ---
    // Writes the values (stopping at the first that fails), then, only when
    // all were written, the links, each link key whole where it is new. Only
    // what differs from the item's record of the key (GetStoredProduct) is
    // written, so an unchanged program costs no registry write; without a
    // record the key is read first. The record then holds what was written
    // (nothing, after a failure). FALSE for an item whose key is empty or
    // holds a backslash. Before the record is trusted, the key's stamp is
    // compared with the record's: a key changed or removed by something else
    // is read again (or written whole) and what differs is written back.
    // The user's notes are written only where the key holds none (a key
    // written whole again); WriteNotes changes them.
    BOOL WriteProductValues(CSoftwareItem& item);
    // The same for a save of many programs: a key that is not there yet is
    // only queued, to be written whole on the writer thread that
    // StartQueuedWrites starts (CProductCacheWriter).
    BOOL QueueProductValues(CSoftwareItem& item);
    static void StartQueuedWrites();
    // Waits at most timeoutMs for the writer thread to write what it has,
    // then takes the outcome of the keys it wrote into the records; false
    // when it still writes. The main thread never needs to: before it
    // touches a key it takes that key from the writer, waiting (with a bound)
    // only for the key under way.
    static bool SettleQueuedWrites(DWORD timeoutMs = INFINITE);
    // Merges the cached data into the item; of an entry cached for another
    // version of the program only the user's notes and ratings are taken
    // (TRUE). FALSE when a value or a kind of links could not be read, though
    // all else merged.
    BOOL ReadProductValues(CSoftwareItem& item);
    // The same for an item whose file version may not be known yet: when
    // fileVersionKnown is false and the entry's use depends on the file
    // version (it stores no registry version), nothing is merged, the item
    // is untouched, waitsForFileVersion is set and the result is TRUE; read
    // the item again once its file version is known.
    BOOL ReadProductValues(CSoftwareItem& item, bool fileVersionKnown, bool& waitsForFileVersion);
    // ReadProductValues in two steps: the registry part, which needs only the
    // program's key and display name and may run on any thread, and the
    // merge into the item, which reads the registry no more (unless the key's
    // values could not be read at once). Apply keeps the record, so that a
    // record that waits for the file version is applied again later; it
    // gives the item the record of what the key holds (stale or not), which
    // the item's copies share.
    static void ReadProductRecord(const std::wstring& keyName, const std::wstring& displayName, SProductRecord& record);
    BOOL ApplyProductRecord(
        CSoftwareItem& item, const SProductRecord& record, bool fileVersionKnown, bool& waitsForFileVersion);
    // The notes the record's key holds (empty when it holds none); false when
    // the record does not tell (the key or its values could not be read).
    static bool GetStoredNotes(const SProductRecord& record, std::wstring& notes);
    // Removes the keys of the programs not in the list; TRUE when at least
    // one was removed. Never pass a list from a failed or partial scan.
    BOOL ClearDeadProducts(const CSoftwareList& installed);
    // These keep the item's record of its key true.
    void WriteNotes(const CSoftwareItem& item);
    // Puts back each of the user's notes and ratings of the item that its key
    // no longer holds (removed or emptied from outside); what the key holds
    // is never replaced. TRUE when the key holds them all.
    BOOL KeepUserData(const CSoftwareItem& item);
    // The user's own data in the cache entries that no listed program's key
    // names any more: per display name asked for in byName (an entry's
    // Name), the notes and ratings of the first such entry that holds any.
    // A program whose uninstall entry was renamed takes them from there. Any
    // thread.
    static void ReadOrphanedUserData(
        const std::unordered_set<std::wstring>& listedKeys, std::map<std::wstring, SProgramUserData>& byName);
    // Store one rating and remove the other.
    BOOL WriteUserRating(const CSoftwareItem& item);
    BOOL WriteLocalUserRating(const CSoftwareItem& item);
    // The lower writers below write past the items' records of their keys.
    BOOL WriteProductFields(CRegKey& key, const CSoftwareItem& item);
    BOOL WriteInfoUrl(const std::wstring& path, const SInfoInfos& info);
    BOOL WriteDownloadUrl(const std::wstring& path, const SDownloadInfos& info);
    BOOL WriteBuyUrl(const std::wstring& path, const SBuyInfos& info);
    // kind 0 information, 1 download, 2 purchase links; read in numeric order.
    BOOL ReadLinks(const std::wstring& path, int kind, CSoftwareItem& item);
    BOOL ReadInfoValues(const std::wstring& path, CSoftwareItem& item);
    BOOL ReadDownloadValues(const std::wstring& path, CSoftwareItem& item);
    BOOL ReadBuyValues(const std::wstring& path, CSoftwareItem& item);
    // Deletes the key and its direct subkeys; the code of the last deletion
    // (1 for an empty path).
    static LONG DeleteKeyTree(const std::wstring& path);
    // "(%s, %s) = %i" under "ReadProductValues" (codes 0 and 2 are not
    // logged) or "WriteProductValues" (code 0 is not).
    static void LogReadProductError(LONG code, const wchar_t* displayName, const wchar_t* valueName);
    static void LogWriteProductError(LONG code, const wchar_t* displayName, const wchar_t* valueName);

    // --- File versions (HKCU REG_KEY_FILEVERSIONS) ---
    // Adds every stored entry to the cache (unusable ones as such); TRUE when
    // the key was read to its end or does not exist.
    BOOL ReadFileVersions(CFileVersionCache& cache);
    // Writes what the cache changed and deletes what it dropped, then clears
    // those marks; FALSE (marks kept) when a write failed.
    BOOL WriteFileVersions(CFileVersionCache& cache);

    // --- Stored news messages (HKCU REG_KEY_MESSAGES\<id>) ---
    BOOL WriteMessage(const CNewsItem& item);
    // Appends one item per completely read message; TRUE when any was stored.
    BOOL ReadMessages(CNewsList& list);
    BOOL ClearMessages();
    BOOL WriteMessageValues(CRegKey& key, const CNewsItem& item);
    BOOL ReadMessageValue(const CRegKey& key, CNewsItem& item);

    // --- Install history (HKCU REG_KEY_HISTORY\<name>\<version>) ---
    // Programs without a display name have no entry (FALSE).
    BOOL WriteHistory(const CSoftwareItem& item);
    BOOL WriteHistory(const SInstallHistoryEntry& entry);
    // TRUE when the entry holds the item's product id; removes an entry
    // "0.0.0" of a program that has an installed version.
    BOOL IsInHistory(const CSoftwareItem& item);
    BOOL IsInHistory(const SInstallHistoryEntry& entry);

    // The main thread takes a key from the product cache's writer thread
    // before it touches the key (CProductCacheWriter::Claim), and the
    // writer's outcome goes into the key's record. A key the writer had not
    // begun is written whole here when writeBack is set, else dropped (the
    // record then says the key is missing). False when the writer still
    // writes the key after the time allowed.
    static bool ClaimFromWriter(const std::wstring& keyName, bool writeBack);

private:
    BOOL WriteRating(const CSoftwareItem& item, const wchar_t* name, DWORD rating, const wchar_t* other);
};

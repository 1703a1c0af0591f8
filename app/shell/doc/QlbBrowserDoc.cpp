// The service connection brings winsock2.h, which must come before windows.h.
#include "inventory/jobs/ServerUpdate.h"

#include "shell/doc/QlbBrowserDoc.h"

#include "foundation/Log.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/HistoryRefresh.h"
#include "inventory/scan/ZombieSearch.h"
#include "inventory/store/ProductCacheWatch.h"
#include "inventory/store/QlbRegistryManager.h"
#include "shell/doc/DocFrame.h"

const wchar_t CQlbBrowserDoc::kSource[] = L"Doc";

namespace {

// A stopped version search ends after the program it is reading.
const DWORD kVersionSearchStopMs = 10000;

} // namespace

CQlbBrowserDoc::CQlbBrowserDoc(IDocFrame* frame)
    : m_pFrame(frame)
    , m_pHistory(std::make_shared<CHistoryRefresh>())
{
}

CQlbBrowserDoc::~CQlbBrowserDoc()
{
    // Job objects still used by a worker stay alive through the worker's own
    // reference; only the document's goes here. The version search writes
    // the store as it ends: it ends with the document.
    CancelVersionSearch();
    CExeVersionSearch::Join(kVersionSearchStopMs);
    CHistoryRefresh::Stop();
    CHistoryRefresh::Join(kVersionSearchStopMs);
    m_pNewsRefresh.reset();
    m_pServerUpdate.reset();
    m_pZombieSearch.reset();
    m_pInstalled.reset();
    m_pZombies.reset();
    m_Imports.clear();
}

bool CQlbBrowserDoc::OnNewDocument()
{
    CreateLists();
    return m_pInstalled && !m_Imports.empty() && m_pZombies;
}

void CQlbBrowserDoc::CreateLists()
{
    m_pInstalled.reset(new CSoftwareList(true));
    m_Imports.emplace_back(new CSoftwareList(true));
    m_pZombies.reset(new CZombieList(true));
}

std::wstring CQlbBrowserDoc::LanguageCode() const
{
    return m_pFrame != nullptr ? m_pFrame->GetLanguageCode() : std::wstring();
}

// --- Registry ---

bool CQlbBrowserDoc::LoadProductCache(const CExeVersionSearch& search)
{
    bool merged = false;
    CQlbRegistryManager store;
    for (const CExeVersionSearch::SCached& cached : search.GetRecords()) {
        CSoftwareItem* item = JobItemAt(cached.index, cached.record.keyName);
        if (item == nullptr)
            continue;
        std::wstring notes;
        if (CQlbRegistryManager::GetStoredNotes(cached.record, notes))
            m_StoredNotes[cached.record.keyName] = notes;
        else
            m_StoredNotes.erase(cached.record.keyName);
        if (item->m_nProductId == 0) {
            bool waits = false;
            store.ApplyProductRecord(*item, cached.record, true, waits);
            LinkNewsTo(*item);
            // A program that was never cached changes nothing on the screen.
            if (cached.record.opened == ERROR_SUCCESS)
                merged = true;
        }
        // A program whose uninstall entry was renamed keeps what the user
        // gave it under the old name; its own entry holds it from now on.
        if (!cached.orphaned.IsEmpty()) {
            if (item->GetNotes().empty())
                item->SetNotes(cached.orphaned.notes);
            if (item->m_nUserRating == 0)
                item->m_nUserRating = cached.orphaned.rating;
            if (item->m_nUserRatingLoc == 0)
                item->m_nUserRatingLoc = cached.orphaned.localRating;
            store.KeepUserData(*item);
            m_StoredNotes[cached.record.keyName] = item->GetNotes();
            merged = true;
        }
        if (GiveBackUserEdit(*item, true))
            merged = true;
    }
    m_WaitingForCache.clear();
    m_UserEdits.clear();
    return merged;
}

void CQlbBrowserDoc::SaveProductCache()
{
    if (!m_pInstalled)
        return;
    const ULONGLONG started = GetTickCount64();
    CQlbRegistryManager store;
    // The entries' stamps are read only when something under the cache
    // changed since the last save began.
    CProductCacheWatch::BeginSave();
    // A list from a failed scan is empty or short: it would drop the cache of
    // programs that are still installed.
    if (m_bScanComplete)
        store.ClearDeadProducts(*m_pInstalled);
    else
        GetAppLog().Write(LOG_INF, kSource, L"ClearDeadProducts skipped: the last scan did not complete");
    const std::vector<bool> waiting = WaitingMask();
    // New keys are written whole on the store's writer thread: a first
    // search into an empty cache would otherwise hold the window for seconds.
    for (size_t i = 0; i < m_pInstalled->GetCount(); ++i)
        if (m_pInstalled->GetAt(i) != nullptr && !waiting[i])
            store.QueueProductValues(*m_pInstalled->GetAt(i));
    CQlbRegistryManager::StartQueuedWrites();
    CProductCacheWatch::EndSave();
    // What the save cost, for measuring it from outside.
    const CProductCacheWatch::SSaveFigures& figures = CProductCacheWatch::Figures();
    GetAppLog().Write(LOG_DB1, kSource,
        L"ProductCacheSave: %u programs in %u ms; entries compared with the stamps read ahead %u, read %u, left "
        L"for later %u",
        static_cast<unsigned>(m_pInstalled->GetCount()), static_cast<unsigned>(GetTickCount64() - started),
        figures.fromReading, figures.read, figures.left);
}

void CQlbBrowserDoc::LoadStoredNews()
{
    CQlbRegistryManager().ReadMessages(m_News);
    LinkNewsToPrograms();
}

void CQlbBrowserDoc::SaveNews()
{
    CQlbRegistryManager store;
    store.ClearMessages();
    for (const CNewsItem* item : m_News)
        if (item != nullptr)
            store.WriteMessage(*item);
}

void CQlbBrowserDoc::SaveNotes()
{
    if (!m_pInstalled)
        return;
    CQlbRegistryManager store;
    const std::vector<bool> waiting = WaitingMask();
    for (size_t i = 0; i < m_pInstalled->GetCount(); ++i) {
        const CSoftwareItem* item = m_pInstalled->GetAt(i);
        if (item == nullptr || waiting[i])
            continue;
        // Notes that differ from what the cache held at the merge are written
        // (a write per program would keep the user waiting at exit); notes of
        // a program whose stored notes are not known, only when it has some.
        auto stored = m_StoredNotes.find(item->GetRegKey());
        if (stored != m_StoredNotes.end() ? stored->second != item->GetNotes() : !item->GetNotes().empty()) {
            store.WriteNotes(*item);
            // Unknown again until the next merge, so a failed write is tried again.
            if (stored != m_StoredNotes.end())
                m_StoredNotes.erase(stored);
        }
        // What the cache has lost of the user's notes and ratings since (its
        // key or a value removed from outside) is put back.
        store.KeepUserData(*item);
    }
}

std::vector<bool> CQlbBrowserDoc::WaitingMask() const
{
    std::vector<bool> waiting(m_pInstalled ? m_pInstalled->GetCount() : 0, false);
    for (const std::pair<size_t, std::wstring>& entry : m_WaitingForCache)
        if (ItemAt(entry.first, entry.second) != nullptr)
            waiting[entry.first] = true;
    return waiting;
}

void CQlbBrowserDoc::RefreshHistory()
{
    if (!m_pInstalled)
        return;
    std::vector<SInstallHistoryEntry> entries;
    entries.reserve(m_pInstalled->GetCount());
    for (const CSoftwareItem* item : *m_pInstalled)
        if (item != nullptr)
            entries.push_back(SInstallHistoryEntry::Of(*item));
    // On the refresh's own thread: it asks the registry about every program.
    m_pHistory->Start(std::move(entries));
}

// --- The user's ratings and notes ---

unsigned CQlbBrowserDoc::StoreUserRating(const std::wstring& keyName, int rating)
{
    CSoftwareItem* item = FindItemByKey(keyName);
    if (item == nullptr)
        return 0;
    CQlbRegistryManager store;
    // One rating, the other removed, as the store keeps them.
    if (item->m_nProductId != 0) {
        item->m_nUserRating = rating;
        item->m_nUserRatingLoc = 0;
        store.WriteUserRating(*item);
    } else {
        item->m_nUserRatingLoc = rating;
        item->m_nUserRating = 0;
        store.WriteLocalUserRating(*item);
    }
    if (WaitsForMerge(*item)) {
        SUserEdit& edit = m_UserEdits[keyName];
        edit.hasRating = true;
        edit.rating = rating;
        edit.ratingLocal = item->m_nProductId == 0;
    }
    return item->m_nProductId;
}

bool CQlbBrowserDoc::StoreUserNotes(const std::wstring& keyName, const std::wstring& notes)
{
    CSoftwareItem* item = FindItemByKey(keyName);
    if (item == nullptr)
        return false;
    item->SetNotes(notes);
    CQlbRegistryManager().WriteNotes(*item);
    if (WaitsForMerge(*item)) {
        SUserEdit& edit = m_UserEdits[keyName];
        edit.hasNotes = true;
        edit.notes = notes;
    }
    return true;
}

bool CQlbBrowserDoc::WaitsForMerge(const CSoftwareItem& item) const
{
    if (m_pServerUpdate)
        return true;
    for (const std::pair<size_t, std::wstring>& entry : m_WaitingForCache)
        if (ItemAt(entry.first, entry.second) == &item)
            return true;
    return false;
}

void CQlbBrowserDoc::ApplyUserEdit(CSoftwareItem& item, const SUserEdit& edit)
{
    if (edit.hasNotes) {
        item.SetNotes(edit.notes);
        // Written when given.
        m_StoredNotes[item.GetRegKey()] = edit.notes;
    }
    if (edit.hasRating) {
        // As stored: one rating, the other removed.
        item.m_nUserRating = edit.ratingLocal ? 0 : edit.rating;
        item.m_nUserRatingLoc = edit.ratingLocal ? edit.rating : 0;
    }
}

bool CQlbBrowserDoc::GiveBackUserEdit(CSoftwareItem& item, bool upload)
{
    auto found = m_UserEdits.find(item.GetRegKey());
    if (found == m_UserEdits.end())
        return false;
    const SUserEdit& edit = found->second;
    // The rating the service has of the user, as the cache tells it.
    const int previous = item.m_nUserRating;
    ApplyUserEdit(item, edit);
    // Given without a product id, it could not go up; the cache knows one now.
    if (upload && edit.hasRating && edit.ratingLocal && item.m_nProductId != 0 && m_pFrame != nullptr)
        m_pFrame->QueueRating(item.m_nProductId, previous, edit.rating);
    return true;
}

void CQlbBrowserDoc::ShowEditsOfWaitingPrograms()
{
    std::map<std::wstring, SUserEdit> edits;
    edits.swap(m_UserEdits);
    for (const std::pair<size_t, std::wstring>& entry : m_WaitingForCache) {
        auto found = edits.find(entry.second);
        CSoftwareItem* item = ItemAt(entry.first, entry.second);
        if (found == edits.end() || item == nullptr)
            continue;
        ApplyUserEdit(*item, found->second);
        m_UserEdits.insert(*found);
    }
}

void CQlbBrowserDoc::LinkNewsToPrograms()
{
    if (!m_pInstalled)
        return;
    for (const CNewsItem* news : m_News) {
        if (news == nullptr || news->m_nProductId == 0)
            continue;
        for (CSoftwareItem* item : *m_pInstalled)
            if (item != nullptr && item->m_nProductId == static_cast<unsigned>(news->m_nProductId))
                item->AddNewsId(static_cast<unsigned>(news->m_nNewsId));
    }
}

void CQlbBrowserDoc::LinkNewsTo(CSoftwareItem& item)
{
    for (const CNewsItem* news : m_News)
        if (news != nullptr && news->m_nProductId != 0
            && item.m_nProductId == static_cast<unsigned>(news->m_nProductId))
            item.AddNewsId(static_cast<unsigned>(news->m_nNewsId));
}

// --- Finders ---

CSoftwareItem* CQlbBrowserDoc::FindItemByKey(const std::wstring& keyName) const
{
    if (!m_pInstalled)
        return nullptr;
    for (CSoftwareItem* item : *m_pInstalled)
        if (item != nullptr && item->GetRegKey() == keyName)
            return item;
    return nullptr;
}

std::unordered_set<std::wstring> CQlbBrowserDoc::ListedKeys() const
{
    std::unordered_set<std::wstring> keys;
    if (m_pInstalled)
        for (const CSoftwareItem* item : *m_pInstalled)
            if (item != nullptr)
                keys.insert(item->GetRegKey());
    return keys;
}

CSoftwareItem* CQlbBrowserDoc::ItemAt(size_t index, const std::wstring& keyName) const
{
    if (!m_pInstalled || index >= m_pInstalled->GetCount())
        return nullptr;
    CSoftwareItem* item = m_pInstalled->GetAt(index);
    return item != nullptr && item->GetRegKey() == keyName ? item : nullptr;
}

CSoftwareItem* CQlbBrowserDoc::JobItemAt(size_t jobIndex, const std::wstring& keyName) const
{
    if (jobIndex >= m_JobPlaces.size() || m_JobPlaces[jobIndex] == kNoPlace)
        return nullptr;
    return ItemAt(m_JobPlaces[jobIndex], keyName);
}

CSoftwareItem* CQlbBrowserDoc::FindImportItemByKey(ImportListPos pos, const std::wstring& keyName) const
{
    CSoftwareList* list = GetImportSoftwareList(pos);
    if (list == nullptr)
        return nullptr;
    for (CSoftwareItem* item : *list)
        if (item != nullptr && item->GetRegKey() == keyName)
            return item;
    return nullptr;
}

CSoftwareList* CQlbBrowserDoc::GetImportSoftwareList(ImportListPos pos) const
{
    if (pos == nullptr)
        return nullptr;
    for (const std::unique_ptr<CSoftwareList>& list : m_Imports)
        if (list.get() == pos)
            return pos;
    return nullptr;
}

std::vector<ImportListPos> CQlbBrowserDoc::GetImportPositions() const
{
    std::vector<ImportListPos> positions;
    for (const std::unique_ptr<CSoftwareList>& list : m_Imports)
        positions.push_back(list.get());
    return positions;
}

BOOL CQlbBrowserDoc::HasImportItems() const
{
    if (m_Imports.empty())
        return FALSE;
    if (m_Imports.size() >= 2)
        return TRUE;
    return m_Imports.front()->IsEmpty() ? FALSE : TRUE;
}

void CQlbBrowserDoc::RemoveZombieEntry(const std::wstring& fullKeyPath)
{
    if (fullKeyPath.empty() || !m_pZombies)
        return;
    for (size_t i = 0; i < m_pZombies->GetCount(); ++i) {
        CZombieItem* item = m_pZombies->GetAt(i);
        if (item != nullptr && item->GetFullKeyPath() == fullKeyPath) {
            delete m_pZombies->RemoveAt(i);
            return;
        }
    }
}

void CQlbBrowserDoc::SetIncludeInSearch(const std::wstring& keyName, int included)
{
    if (CSoftwareItem* item = FindItemByKey(keyName))
        item->m_nIncluded = included;
    m_Includes.SetCheck(keyName, included);
    m_Includes.Save();
    for (const std::unique_ptr<CSoftwareList>& list : m_Imports)
        for (CSoftwareItem* item : *list)
            if (item != nullptr && item->GetRegKey() == keyName)
                item->m_nIncluded = included;
}

BOOL CQlbBrowserDoc::FindNews(int newsId, std::wstring& title, std::wstring& externUrl) const
{
    for (const CNewsItem* item : m_News) {
        if (item != nullptr && item->m_nNewsId == newsId) {
            title = item->GetTitle();
            externUrl = item->GetExternUrl();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CQlbBrowserDoc::IsKnownNewsId(unsigned newsId) const
{
    for (unsigned known : m_KnownNewsIds)
        if (known == newsId)
            return TRUE;
    return FALSE;
}

void CQlbBrowserDoc::RememberNewsIds()
{
    m_KnownNewsIds.clear();
    for (const CNewsItem* item : m_News)
        if (item != nullptr)
            m_KnownNewsIds.push_back(static_cast<unsigned>(item->m_nNewsId));
}

// The service connection brings winsock2.h, which must come before windows.h.
#include "inventory/jobs/ServerUpdate.h"

#include "shell/doc/QlbBrowserDoc.h"

#include "foundation/Log.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/HistoryRefresh.h"
#include "inventory/scan/ExeChangeCheck.h"
#include "inventory/scan/SoftwareScanner.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/QlbRegistryManager.h"
#include "inventory/scan/ZombieSearch.h"
#include "shell/doc/DocFrame.h"

#include <algorithm>
#include <optional>

namespace {

const wchar_t kScanLog[] = L"SwScan";

// Result texts name fixed places, so that they read the same in every build
// and in the logs users send.
const int kPlaceScanNoFrame = 127;
const int kPlaceScanNoList = 133;
const int kPlaceSearchNoList = 230;
const int kPlaceSearchExists = 236;
const int kPlaceTakeNoSearch = 256;
const int kPlaceTakeNoList = 261;
const int kPlaceResultNoSearch = 299;
const int kPlaceSearchNotStarted = 240;

void LogScan(const wchar_t* text) { GetAppLog().Write(LOG_INF, kScanLog, L"%s", text); }

struct SLocalRating {
    std::wstring m_sKey;
    int m_nRating;
};

} // namespace

CQlbResult CQlbBrowserDoc::FindInstalledSoftware(int mode)
{
    CQlbResult result;
    if (m_pFrame == nullptr) {
        result.SetNullPointer(L"MainFrm", kSource, kPlaceScanNoFrame);
        return result;
    }
    if (!m_pInstalled) {
        result.SetNullPointer(L"SwList", kSource, kPlaceScanNoList);
        return result;
    }
    LogScan(L"RegScan started");
    // The threads that ask the registry in the background wait for the scan.
    std::optional<CBackgroundHold> waitForScan;
    waitForScan.emplace();
    const ULONGLONG started = GetTickCount64();
    JobPlacesByKey waitingInJob = WaitingJobPlaces();
    HeldPrograms held = TakeHeldPrograms();
    CSoftwareScanner scanner(m_sUninstallKey);
    IDocFrame* frame = m_pFrame;
    scanner.SetStopCheck([frame] { return frame->IsQuitWaiting(); });
    result = scanner.ScanInstalled(m_pInstalled.get());
    m_bScanComplete = result.m_bOk != 0 && scanner.IsComplete();
    m_bListed = m_bListed || result.m_bOk != 0;
    if (!result.m_bOk) {
        CancelVersionSearch();
        return result;
    }
    // A program found again takes back what it held, read from the registry
    // no more, unless its executable changed since (one look at the file):
    // then its version is read again and the next search asks about it as
    // about a new program. The others wait for their cached data, and those
    // without an installed version for the versions of their executables:
    // the list shows them before either is known. One that waited for the
    // running job and is found again unchanged goes on waiting for it: when
    // no other program needs reading, the job goes on (whether it still reads
    // or has ended and its message is on its way), else it starts again.
    m_WaitingForCache.clear();
    std::vector<size_t> searched;
    std::vector<std::pair<size_t, size_t>> jobPlaces; // the job's position, the program's position now
    size_t kept = 0;
    size_t exeChanged = 0;
    size_t unread = 0; // waiting programs the running job was not given
    CExeChangeCheck exeCheck;
    size_t listed = 0;
    for (size_t i = 0; i < m_pInstalled->GetCount(); ++i) {
        CSoftwareItem* item = m_pInstalled->GetAt(i);
        if (item == nullptr)
            continue;
        ++listed;
        if (TakeBackHeldData(*item, held)) {
            ++kept;
            if (exeCheck.HasChanged(*item)) {
                item->DropExeData();
                searched.push_back(i);
                ++exeChanged;
            }
            continue;
        }
        m_WaitingForCache.emplace_back(i, item->GetRegKey());
        if (!item->HasInstalledVersion())
            searched.push_back(i);
        if (!TakeJobPlace(*item, i, waitingInJob, jobPlaces))
            ++unread;
    }
    const bool jobGoesOn = m_pVersionSearch && unread == 0 && exeChanged == 0;
    GetAppLog().Write(LOG_DB1, kScanLog,
        L"Rescan: %u ms, %u programs kept their data, %u wait for the cache, %u executables changed%s",
        static_cast<unsigned>(GetTickCount64() - started), static_cast<unsigned>(kept),
        static_cast<unsigned>(m_WaitingForCache.size()), static_cast<unsigned>(exeChanged),
        jobGoesOn ? L", the running job goes on" : L"");
    m_Includes.Apply(m_pInstalled.get());
    ShowEditsOfWaitingPrograms();
    // A job that cannot start runs here, and may wait for the store's writer.
    waitForScan.reset();
    if (jobGoesOn) {
        // The programs it was given that are gone have no place any more.
        std::vector<size_t> places(m_JobPlaces.size(), kNoPlace);
        for (const std::pair<size_t, size_t>& place : jobPlaces)
            places[place.first] = place.second;
        m_JobPlaces.swap(places);
    } else {
        // The versions and cache entries of the last scan belong to its programs only.
        CancelVersionSearch();
        StartVersionSearch(searched, searched.size() == listed);
    }
    if (mode != 0 && m_pFrame->IsStartPageShown())
        m_pFrame->ShowStartPage();
    return result;
}

CQlbBrowserDoc::HeldPrograms CQlbBrowserDoc::TakeHeldPrograms()
{
    HeldPrograms held;
    if (!m_pInstalled)
        return held;
    const std::vector<bool> waiting = WaitingMask();
    for (size_t i = 0; i < m_pInstalled->GetCount(); ++i) {
        std::unique_ptr<CSoftwareItem> item(m_pInstalled->GetAt(i));
        // One still waiting for its cached data holds nothing to give back.
        if (item && !waiting[i])
            held.emplace(item->GetRegKey(), std::move(item));
    }
    m_pInstalled->RemoveAll();
    return held;
}

CQlbBrowserDoc::JobPlacesByKey CQlbBrowserDoc::WaitingJobPlaces() const
{
    JobPlacesByKey places;
    if (!m_pVersionSearch)
        return places;
    std::unordered_map<size_t, size_t> jobPlaceAt; // the program's position: its position in the job
    for (size_t job = 0; job < m_JobPlaces.size(); ++job)
        if (m_JobPlaces[job] != kNoPlace)
            jobPlaceAt.emplace(m_JobPlaces[job], job);
    for (const std::pair<size_t, std::wstring>& entry : m_WaitingForCache) {
        const auto found = jobPlaceAt.find(entry.first);
        if (found != jobPlaceAt.end() && ItemAt(entry.first, entry.second) != nullptr)
            places.emplace(entry.second, found->second);
    }
    return places;
}

bool CQlbBrowserDoc::TakeJobPlace(const CSoftwareItem& item, size_t index, JobPlacesByKey& waiting,
    std::vector<std::pair<size_t, size_t>>& taken) const
{
    if (!m_pVersionSearch)
        return false;
    auto range = waiting.equal_range(item.GetRegKey());
    for (auto it = range.first; it != range.second; ++it) {
        if (m_pVersionSearch->Covers(it->second, item)) {
            taken.emplace_back(it->second, index);
            waiting.erase(it);
            return true;
        }
    }
    return false;
}

bool CQlbBrowserDoc::TakeBackHeldData(CSoftwareItem& item, HeldPrograms& held)
{
    auto range = held.equal_range(item.GetRegKey());
    for (auto it = range.first; it != range.second; ++it) {
        if (item.TakeHeldData(*it->second)) {
            // Two programs of one key each take back their own.
            held.erase(it);
            return true;
        }
    }
    return false;
}

void CQlbBrowserDoc::StartVersionSearch(const std::vector<size_t>& searched, bool everyProgram)
{
    if (searched.empty() && m_WaitingForCache.empty()) {
        // Nothing to read: no job, and a search need not wait. The job's
        // figures all the same, for those who measure it from outside.
        m_pVersionSearch.reset();
        GetAppLog().Write(LOG_DB1, kScanLog, L"CacheRead: 0 programs in 0 ms");
        GetAppLog().Write(
            LOG_DB1, kScanLog, L"VersionScan: 0 programs in 0 ms, 0 version resources read, 0 files known");
        LogScan(L"VersionScan done");
        EndVersionMerge();
        return;
    }
    auto search = std::make_shared<CExeVersionSearch>(m_pFrame->GetJobWindow());
    for (size_t index : searched)
        search->AddProgram(index, *m_pInstalled->GetAt(index));
    search->SetEveryProgram(everyProgram);
    for (const std::pair<size_t, std::wstring>& waiting : m_WaitingForCache)
        search->AddRecord(waiting.first, *m_pInstalled->GetAt(waiting.first));
    if (!m_WaitingForCache.empty())
        search->SetListedKeys(ListedKeys());
    m_pVersionSearch = search;
    // The job names the programs by their positions now.
    m_JobPlaces.resize(m_pInstalled->GetCount());
    for (size_t i = 0; i < m_JobPlaces.size(); ++i)
        m_JobPlaces[i] = i;
    if (!search->Start()) {
        // No thread: the search runs here, as the scan must end.
        GetAppLog().Write(LOG_ERR, kSource, L"the version search did not start; it runs on this thread");
        search->Search(nullptr);
        bool changed = false;
        TakeExeVersions(changed);
    }
}

bool CQlbBrowserDoc::TakeExeVersions(bool& changed)
{
    changed = false;
    if (!m_pVersionSearch)
        return false;
    const std::shared_ptr<CExeVersionSearch> search = std::move(m_pVersionSearch);
    m_pVersionSearch.reset();
    for (const CExeVersionSearch::SFound& found : search->GetResults()) {
        CSoftwareItem* item = JobItemAt(found.index, found.key);
        if (item == nullptr)
            continue;
        item->SetExeFile(found.exePath, found.exeStamp);
        if (found.found) {
            item->SetFileVersion(found.version);
            changed = true;
        }
    }
    LogScan(L"VersionScan done");
    // The cached data, judged now that the file versions are known, and the
    // news of the programs it names.
    if (LoadProductCache(*search))
        changed = true;
    m_JobPlaces.clear();
    EndVersionMerge();
    return true;
}

void CQlbBrowserDoc::EndVersionMerge()
{
    LogScan(L"RegLoad done");
    LogScan(L"NewsLoad done");
    // It logs "HistoryRefresh done" on its own thread.
    RefreshHistory();
}

void CQlbBrowserDoc::CancelVersionSearch()
{
    if (m_pVersionSearch)
        CExeVersionSearch::Stop();
    m_pVersionSearch.reset();
    m_JobPlaces.clear();
    // The programs that waited keep waiting, until the next scan: they have
    // not taken their cached data, so none of theirs is written back.
}

BOOL CQlbBrowserDoc::StartServerUpdate(HWND window)
{
    if (m_pFrame == nullptr || !m_pInstalled)
        return FALSE;
    m_pServerUpdate.reset();
    if (m_pInstalled->IsEmpty())
        return FALSE;
    m_pServerUpdate = std::make_shared<CServerUpdate>(window);
    m_ChangedImports.clear();
    // The copies sent hold every edit made so far.
    m_UserEdits.clear();
    RememberNewsIds();
    m_pServerUpdate->SetSoftware(*m_pInstalled);
    m_pServerUpdate->SetNews(m_News);
    AddImportsToServerUpdate();
    m_pFrame->StartBusy();
    if (!m_pServerUpdate->Start()) {
        // No worker runs, so no message will end the busy state: the caller does.
        GetAppLog().Write(LOG_ERR, kSource, L"StartServerUpdate failed");
        m_pServerUpdate.reset();
        return FALSE;
    }
    return TRUE;
}

void CQlbBrowserDoc::AddImportsToServerUpdate()
{
    m_pServerUpdate->ClearImports();
    for (const std::unique_ptr<CSoftwareList>& list : m_Imports)
        for (CSoftwareItem* item : *list)
            if (item != nullptr && item->GetState() == STATE_NOT_INSTALLED)
                m_pServerUpdate->AddImportItem(item, list.get());
}

BOOL CQlbBrowserDoc::StartNewsRefresh()
{
    if (m_pFrame == nullptr)
        return FALSE;
    m_pNewsRefresh.reset();
    RememberNewsIds();
    m_pNewsRefresh = std::make_shared<CNewsList>(m_pFrame->GetJobWindow());
    m_pNewsRefresh->CopyFrom(m_News);
    m_pFrame->StartBusy();
    if (!m_pNewsRefresh->StartRefresh()) {
        GetAppLog().Write(LOG_ERR, kSource, L"StartNewsRefresh failed");
        m_pNewsRefresh.reset();
        return FALSE;
    }
    return TRUE;
}

void CQlbBrowserDoc::StartZombieSearch(CQlbResult& result, HWND window)
{
    result = CQlbResult();
    if (!m_pZombies) {
        result.SetNullPointer(L"ZombieList", kSource, kPlaceSearchNoList);
        return;
    }
    if (m_pZombieSearch) {
        result.SetError(1, L"", kSource, kPlaceSearchExists);
        return;
    }
    m_pZombies->DeleteAll();
    m_pZombieSearch.reset(new CZombieSearch(m_sUninstallKey));
    if (!m_pZombieSearch->Start(window)) {
        // No message would ever end this search: let the next one start.
        m_pZombieSearch.reset();
        result.SetError(1, L"Start", kSource, kPlaceSearchNotStarted);
    }
}

void CQlbBrowserDoc::CancelNewsRefresh()
{
    if (m_pNewsRefresh)
        m_pNewsRefresh->CancelRefresh();
}

void CQlbBrowserDoc::CancelServerUpdate()
{
    if (m_pServerUpdate)
        CServerUpdate::Stop();
}

void CQlbBrowserDoc::CancelZombieSearch()
{
    if (!m_pZombieSearch)
        return;
    CZombieSearch::Stop();
    m_pZombieSearch.reset();
}

void CQlbBrowserDoc::CancelJobs()
{
    CancelNewsRefresh();
    CancelServerUpdate();
    CancelVersionSearch();
    CancelZombieSearch();
    CHistoryRefresh::Stop();
}

bool CQlbBrowserDoc::WaitForJobs(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    auto left = [&] {
        DWORD elapsed = GetTickCount() - start;
        return elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
    };
    bool ended = CServerUpdate::Join(timeoutMs);
    ended = CNewsList::JoinRefresh(left()) && ended;
    return CExeVersionSearch::Join(left()) && ended;
}

void CQlbBrowserDoc::UpdateSoftwareScanData(int& newNewsCount)
{
    if (m_pFrame == nullptr || !m_pServerUpdate || !m_pInstalled)
        return;
    std::vector<SLocalRating> ratings;
    for (CSoftwareItem* item : *m_pInstalled)
        if (item != nullptr && item->m_nProductId == 0 && item->m_nUserRatingLoc != 0)
            ratings.push_back({ item->GetRegKey(), item->m_nUserRatingLoc });

    m_pInstalled->DeleteAll();
    m_News.DeleteAll();
    newNewsCount = 0;
    m_pServerUpdate->CopySoftwareTo(*m_pInstalled, m_Includes);
    m_pServerUpdate->CopyNewsTo(m_News);
    // The copies were made before the user's edits of the search's time.
    for (CSoftwareItem* item : *m_pInstalled)
        if (item != nullptr)
            GiveBackUserEdit(*item, false);
    m_UserEdits.clear();

    for (CSoftwareItem* item : *m_pInstalled) {
        if (item == nullptr || item->m_nProductId == 0)
            continue;
        for (auto it = ratings.begin(); it != ratings.end(); ++it) {
            if (it->m_sKey == item->GetRegKey()) {
                m_pFrame->QueueRating(item->m_nProductId, 0, it->m_nRating);
                ratings.erase(it);
                break;
            }
        }
    }
    std::wstring language = LanguageCode();
    for (CNewsItem* news : m_News) {
        if (news == nullptr || IsKnownNewsId(static_cast<unsigned>(news->m_nNewsId)))
            continue;
        news->m_bNew = 1;
        if (news->IsInLanguage(language))
            ++newNewsCount;
    }
}

void CQlbBrowserDoc::TakeImportResults()
{
    if (!m_pServerUpdate)
        return;
    for (const std::unique_ptr<CSoftwareList>& list : m_Imports) {
        // A list changed during the search keeps its programs: the answers
        // are for the ones it held when the search started.
        const bool changed
            = std::find(m_ChangedImports.begin(), m_ChangedImports.end(), list.get()) != m_ChangedImports.end();
        for (CSoftwareItem* item : *list) {
            if (!changed)
                m_pServerUpdate->GetImportResult(item, list.get());
            MatchImportItem(item);
        }
    }
    m_ChangedImports.clear();
    m_pServerUpdate.reset();
}

void CQlbBrowserDoc::TakeRefreshedNews(int& newNewsCount)
{
    if (!m_pNewsRefresh)
        return;
    newNewsCount = 0;
    m_News.DeleteAll();
    m_pNewsRefresh->CopyTo(m_News);
    for (CNewsItem* news : m_News) {
        if (news == nullptr || IsKnownNewsId(static_cast<unsigned>(news->m_nNewsId)))
            continue;
        news->m_bNew = 1;
        ++newNewsCount;
    }
    m_pNewsRefresh.reset();
}

CQlbResult CQlbBrowserDoc::TakeZombieResults(int& count)
{
    CQlbResult result;
    if (!m_pZombieSearch) {
        result.SetNullPointer(L"Cleaner", kSource, kPlaceTakeNoSearch);
        return result;
    }
    if (!m_pZombies) {
        result.SetNullPointer(L"ZombieList", kSource, kPlaceTakeNoList);
        return result;
    }
    count = 0;
    for (int i = 0; i < m_pZombieSearch->GetCount(); ++i) {
        std::wstring key = m_pZombieSearch->GetKeyName(i);
        CSoftwareItem* item = FindItemByKey(key);
        if (item == nullptr)
            continue;
        m_pZombies->Add(new CZombieItem(item->GetDisplayName(), item->GetPublisher(), item->GetRegVersionText(), key,
            m_pZombieSearch->Is64BitEntry(i), m_pZombieSearch->IsMachineEntry(i)));
        ++count;
    }
    m_pZombieSearch.reset();
    return result;
}

CQlbResult CQlbBrowserDoc::GetZombieSearchResult()
{
    CQlbResult result;
    if (!m_pZombieSearch) {
        result.SetNullPointer(L"Cleaner", kSource, kPlaceResultNoSearch);
        return result;
    }
    result = m_pZombieSearch->GetResult();
    m_pZombieSearch.reset();
    return result;
}

// The service connection brings winsock2.h, which must come before windows.h.
#include "inventory/connection/SoapCon.h"

#include "inventory/jobs/ServerUpdate.h"

#include <ctime>
#include <string_view>
#include <unordered_map>

#include "inventory/model/IncludeList.h"
#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "inventory/store/QlbRegistryManager.h"
#include "foundation/QlbSettings.h"
#include "inventory/connection/RequestTexts.h"
#include "foundation/StrFormat.h"
#include "foundation/Worker.h"

namespace {

// Source tag for this file's log lines and for the null-pointer result that CheckClient builds.
const wchar_t kLog[] = L"ServerUpdate";
// Records per GetProductsInfosV4 call: for example, 45 records go as 0–19, 20–39 and a last
// package 40–44.
const int kPackageSize = 20;

// One function-local static slot is shared by every CServerUpdate, so the static Stop, IsRunning
// and Join reach whichever object's run is current, and a new object's constructor cancels an
// older object's run.
CWorkerSlot& ServerUpdateSlot()
{
    static CWorkerSlot slot;
    return slot;
}

void LogFailure(const CQlbResult& result) { GetAppLog().Write(LOG_ERR, kLog, L"%s", result.GetText().c_str()); }

// The copy is filled by CopyFrom and returned as a unique_ptr, so it is freed if nothing takes it;
// callers release it into one of the lists.
std::unique_ptr<CSoftwareItem> CopyOf(CSoftwareItem* item)
{
    std::unique_ptr<CSoftwareItem> copy(new CSoftwareItem);
    copy->CopyFrom(item);
    return copy;
}

// Whether a copy is sent: every program when the service has newer data,
// else only those the service has not answered for yet.
bool IsSelected(const CSoftwareItem& copy, const SServerUpdateResult& block)
{
    // m_nServerUpdate is 0 for a program the service has not answered for yet. With m_bNewData
    // set, every non-null copy is selected whatever its flag.
    return block.m_bNewData || copy.m_nServerUpdate == 0;
}

// A null run counts as never cancelled, which lets tests call the parts without a worker.
bool Cancelled(const CWorkerRun* run) { return run != nullptr && run->IsCancelled(); }

// A step needs the client's texts; without them it fails with a null pointer.
bool CheckClient(CQlbResult& result, const SRequestTexts* client)
{
    // The result is reset first, so a step never reports an earlier step's failure.
    result = CQlbResult();
    if (client != nullptr)
        return true;
    QLB_SET_NULL_POINTER(result, L"loginfos", kLog);
    return false;
}

// The records of the selected copies, in list order, until the run is
// cancelled. Each holds the fields every program sends; describe adds what
// its kind sends besides (index: the record's place in the result).
template <typename Describe>
std::vector<SProductInfos> SelectedRecords(
    CSoftwareList& copies, const SServerUpdateResult& block, const CWorkerRun* run, Describe describe)
{
    std::vector<SProductInfos> records;
    for (CSoftwareItem* copy : copies) {
        if (Cancelled(run))
            break;
        if (copy == nullptr || !IsSelected(*copy, block))
            continue;
        SProductInfos record;
        record.m_sKey = copy->GetRegKey();
        record.m_sName = copy->GetDisplayName();
        record.m_sPublisher = copy->GetPublisher();
        record.m_nInstallYear = copy->GetInstallYear();
        record.m_nInstallMonth = copy->GetInstallMonth();
        record.m_nInstallDay = copy->GetInstallDay();
        record.m_nLocaleId = static_cast<int>(copy->GetLocaleId());
        // Imports keep 0 here; the installed describe overrides it from the copy's 64-bit view.
        record.m_nArchitecture = 0;
        // index is the count of records made so far, not the copy's place in the list: if the
        // first two copies are skipped, the third gets 0.
        describe(*copy, static_cast<int>(records.size()), record);
        records.push_back(std::move(record));
    }
    return records;
}

// Calls merge(copy, record) for each included copy and every answer for it
// (same key, a product id), until the run is cancelled; the copy is marked as
// known to the service under that id first. The answers are indexed by key
// once, so each copy costs one look-up: the merge grows linearly with copies
// and answers, in the same order of effects as a walk over all pairs.
template <typename Merge>
void ForEachAnswer(CSoftwareList& copies, const std::vector<SProductInfos>& records, const CWorkerRun* run, Merge merge)
{
    // The string_view keys point into the records' own key strings, so the map is only valid while
    // records is unchanged, which holds for the whole call.
    std::unordered_map<std::wstring_view, std::vector<const SProductInfos*>> answersByKey;
    answersByKey.reserve(records.size());
    for (const SProductInfos& record : records) {
        // A record without a product id got no answer, so it is not indexed and its copy is left
        // untouched.
        if (record.m_nProductId != 0)
            answersByKey[record.m_sKey].push_back(&record); // in record order
    }
    for (CSoftwareItem* copy : copies) {
        if (Cancelled(run))
            break;
        if (copy == nullptr || !copy->m_nIncluded)
            continue;
        const std::wstring key = copy->GetRegKey();
        const auto answers = answersByKey.find(key);
        if (answers == answersByKey.end())
            continue;
        for (const SProductInfos* record : answers->second) {
            // With two answers for one key, merge runs twice, and the copy keeps the second
            // answer's product id.
            copy->m_nKnownToService = 1;
            copy->m_nProductId = static_cast<unsigned>(record->m_nProductId);
            merge(*copy, *record);
        }
    }
}

} // namespace

CServerUpdate::CServerUpdate(HWND owner)
    : m_Installed(true)
    , m_Imports(true)
    , m_owner(owner)
{
    // The slot is shared by all objects, so this cancels a run that an earlier CServerUpdate still
    // has going.
    Stop();
}

CServerUpdate::~CServerUpdate() = default;

void CServerUpdate::SetSoftware(CSoftwareList& installed)
{
    // Copies are appended, not replaced: calling this twice holds each program twice.
    for (CSoftwareItem* item : installed)
        if (item != nullptr)
            m_Installed.Add(CopyOf(item).release());
}

void CServerUpdate::SetNews(const CNewsList& news) { m_News.CopyFrom(news); }

void CServerUpdate::AddImportItem(CSoftwareItem* item, CSoftwareList* sourceList)
{
    if (item == nullptr || sourceList == nullptr)
        return;
    std::unique_ptr<CSoftwareItem> copy = CopyOf(item);
    // GetImportResult uses this pointer, together with the key, to find the copy for an item of
    // that list.
    copy->m_pWorkingCopySource = sourceList;
    m_Imports.Add(copy.release());
}

void CServerUpdate::ClearImports() { m_Imports.DeleteAll(); }

BOOL CServerUpdate::Start()
{
    // The lock fails when no std::shared_ptr owns the object. The captured self keeps the object
    // alive until the worker's lambda returns, even if the document drops it.
    std::shared_ptr<CServerUpdate> self = weak_from_this().lock();
    if (!self)
        return FALSE;
    // The client texts are taken once on the main thread; the run keeps this snapshot alive
    // through the capture and does not see later changes.
    std::shared_ptr<const SRequestTexts> client = GetAppRequestTexts();
    return ServerUpdateSlot().Start(m_owner, [self, client](const CWorkerRun& run) { self->Run(run, client.get()); })
        ? TRUE
        : FALSE;
}

void CServerUpdate::Stop() { ServerUpdateSlot().Stop(); }

bool CServerUpdate::IsRunning() { return ServerUpdateSlot().IsRunning(); }

bool CServerUpdate::Join(DWORD timeoutMs) { return ServerUpdateSlot().Join(timeoutMs); }

void CServerUpdate::CopySoftwareTo(CSoftwareList& target, const CIncludeList& includes)
{
    for (CSoftwareItem* copy : m_Installed) {
        if (copy == nullptr)
            continue;
        // The held copy's include flag is changed as well, not only the copy handed out.
        copy->m_nIncluded = includes.GetCheck(copy->GetRegKey());
        std::unique_ptr<CSoftwareItem> result = CopyOf(copy);
        // A program that is not included therefore gets ServerUpdate 0, which IsSelected treats as
        // not yet answered.
        result->m_nServerUpdate = copy->m_nIncluded;
        target.Add(result.release());
    }
}

void CServerUpdate::GetImportResult(CSoftwareItem* item, CSoftwareList* sourceList)
{
    if (item == nullptr || sourceList == nullptr)
        return;
    // The first copy with the same source list and key wins; with no match the item is left
    // unchanged.
    for (CSoftwareItem* copy : m_Imports) {
        if (copy != nullptr && copy->m_pWorkingCopySource == sourceList && copy->GetRegKey() == item->GetRegKey()) {
            item->CopyFrom(copy);
            return;
        }
    }
}

void CServerUpdate::CopyNewsTo(CNewsList& target) const { m_News.CopyTo(target); }

void CServerUpdate::Run(const CWorkerRun& run, const SRequestTexts* client)
{
    // Stored so that the CSoapCon each step creates can be abandoned when this run is cancelled.
    m_cancelEvent = run.CancelEvent();
    SServerUpdateResult block;
    CQlbResult result;
    // Each step makes its own connection, so each starts on the primary endpoint.
    auto steps = [&]() -> bool {
        if (!CheckLastServerUpdate(result, block))
            return false;
        GetAppLog().Write(LOG_INF, kLog, L"LastServerUpdate done");
        // A cancelled run returns true, so neither WM_PRODUCTS_RECEIVED nor WM_REQUEST_FAILED is
        // sent.
        if (run.IsCancelled())
            return true;
        if (block.m_bNewData) {
            if (!RefreshNews(result, block, client))
                return false;
            GetAppLog().Write(LOG_INF, kLog, L"RefreshNews done");
        } else {
            // A later step may still overwrite this: RefreshSoftware does so when the store flags
            // select copies to send.
            block.m_nStatus = SU_STATUS_NO_NEW_UPDATE;
        }
        if (run.IsCancelled())
            return true;
        if (!RefreshSoftware(result, block, run, client))
            return false;
        GetAppLog().Write(LOG_INF, kLog, L"RefreshSoftware done");
        if (run.IsCancelled())
            return true;
        if (!RefreshImports(result, block, run, client))
            return false;
        GetAppLog().Write(LOG_INF, kLog, L"RefreshImports done");
        if (run.IsCancelled())
            return true;
        CQlbResult scan;
        WriteLastScan(scan); // a failed write does not spoil the search
        // The block carries an empty result on success, whatever WriteLastScan reported.
        block.m_Result = CQlbResult();
        // block is a local of this thread, so the pointer is only valid while the owner handles
        // the message.
        run.Send(WM_PRODUCTS_RECEIVED, 0, reinterpret_cast<LPARAM>(&block));
        return true;
    };
    if (steps())
        return;
    // result holds the failing step's error, set by CheckClient or by the service call.
    LogFailure(result);
    block.m_Result = result;
    run.Send(WM_REQUEST_FAILED, 0, reinterpret_cast<LPARAM>(&block));
}

BOOL CServerUpdate::CheckLastServerUpdate(CQlbResult& result, SServerUpdateResult& block)
{
    __time64_t stored = 0;
    DWORD size = sizeof(stored);
    // With no stored time, the service's data counts as new. For example, stored 100 against
    // server 200 is new, while stored 200 against server 200 is not.
    BOOL haveStored = CQlbRegistryManager().ReadBinary(SET_SERVERUPDATE, &stored, size);
    __time64_t serverTime = 0;
    CSoapCon connection(nullptr, m_cancelEvent);
    result = connection.GetLastServerUpdate(serverTime);
    if (!result.m_bOk) {
        LogFailure(result);
        return FALSE;
    }
    block.m_tServerTime = serverTime;
    // Only a successful call decides this; on failure m_bNewData keeps its default of 1.
    block.m_bNewData = (!haveStored || stored < serverTime) ? 1 : 0;
    return TRUE;
}

BOOL CServerUpdate::RefreshNews(CQlbResult& result, SServerUpdateResult& block, const SRequestTexts* client)
{
    if (!CheckClient(result, client))
        return FALSE;
    // The general news held are dropped before the call, so the received ones replace them rather
    // than add to them.
    m_News.RemoveGeneralNews();
    std::vector<std::unique_ptr<CNewsItem>> received;
    CSoapCon connection(nullptr, m_cancelEvent);
    result = connection.GetMessagesV2(client->m_sLanguage, client->m_sOperatingSystem, client->m_sUserGuid,
        client->m_sPartnerId, client->m_sProgramVersion, received);
    if (result.m_bOk && !received.empty()) {
        m_News.AppendCopies(received);
        // m_nNewsCount keeps its default of 0 when nothing is received.
        block.m_nNewsCount = static_cast<int>(received.size());
    }
    return result.m_bOk;
}

BOOL CServerUpdate::RefreshSoftware(
    CQlbResult& result, SServerUpdateResult& block, const CWorkerRun& run, const SRequestTexts* client)
{
    if (!CheckClient(result, client))
        return FALSE;
    // The describe callback sets the status to "not merged" as soon as one record is made. With no
    // records, the status is left as it was: "no new update" without newer data, else "nothing
    // sent".
    std::vector<SProductInfos> records = SelectInstalledRecords(block, &run);
    // Nothing held or selected: nothing is sent and the status stays as it is.
    if (records.empty())
        return TRUE;
    // Anything but a full, uncancelled send leaves the status at "not merged" and zeroes both
    // counts.
    BOOL lastSucceeded = SendPackages(result, records, &run, *client, true);
    if (lastSucceeded && !run.IsCancelled()) {
        block.m_nStatus = SU_STATUS_ALL_UNKNOWN;
        MergeInstalled(records, block, &run);
    } else {
        block.m_nNormalUpdates = 0;
        block.m_nSystemUpdates = 0;
    }
    GetAppLog().Write(LOG_INF, kLog, L"ProductUpdate successful");
    // When a cancel stops the packages before any call, result still holds CheckClient's success.
    return result.m_bOk;
}

std::vector<SProductInfos> CServerUpdate::SelectInstalledRecords(SServerUpdateResult& block, const CWorkerRun* run)
{
    CLog& log = GetAppLog();
    // block and log are captured by reference and written once for each selected copy.
    return SelectedRecords(m_Installed, block, run, [&](const CSoftwareItem& copy, int index, SProductInfos& record) {
        block.m_nStatus = SU_STATUS_NOT_MERGED;
        // The line's ten texts are copied out only when the log takes it.
        if (log.GetLevel() >= LOG_INF)
            log.Write(LOG_INF, L"Installed", L"%i: %s | %s | %s | %s | %s | %s | %s | %s | %s | %s", index,
                copy.GetRegKey().c_str(), copy.GetDisplayName().c_str(), copy.GetRegVersionText().c_str(),
                copy.GetFileVersion().c_str(), copy.GetPublisher().c_str(), copy.GetContact().c_str(),
                copy.GetHelpLink().c_str(), copy.GetHelpPhone().c_str(), copy.GetURLInfoAbout().c_str(),
                copy.GetURLUpdateInfo().c_str());
        record.m_sVersion = copy.GetRegVersion().GetText();
        record.m_sFileVersion = copy.GetFileVersion();
        record.m_sContact = copy.GetContact();
        record.m_sHelpLink = copy.GetHelpLink();
        record.m_sHelpTelephone = copy.GetHelpPhone();
        record.m_sAboutLink = copy.GetURLInfoAbout();
        record.m_sUpdateLink = copy.GetURLUpdateInfo();
        // 1 for a program read from the 64-bit view, else 0.
        record.m_nArchitecture = copy.m_n64BitView ? 1 : 0;
    });
}

BOOL CServerUpdate::RefreshImports(
    CQlbResult& result, SServerUpdateResult& block, const CWorkerRun& run, const SRequestTexts* client)
{
    if (!CheckClient(result, client))
        return FALSE;
    // Imports send only the fields every program sends.
    std::vector<SProductInfos> records
        = SelectedRecords(m_Imports, block, &run, [](const CSoftwareItem&, int, SProductInfos&) {});
    // Nothing held or selected: nothing is sent.
    if (records.empty())
        return TRUE;
    // Answers are merged only when the last package sent succeeded and the run goes on. A failed
    // package ends the step with its error.
    if (SendPackages(result, records, &run, *client, false) && !run.IsCancelled())
        MergeImports(records, &run);
    return result.m_bOk;
}

BOOL CServerUpdate::SendPackages(CQlbResult& result, std::vector<SProductInfos>& records, const CWorkerRun* run,
    const SRequestTexts& client, bool logFailures)
{
    // Traced for 45 records: packages 1 (0–19) and 2 (20–39) go in the loop; then last is 59,
    // which is not below 45, so package 3 sends 40–44 below. With exactly 20, only 0–19 goes, and
    // the last send is skipped because first equals count.
    const int count = static_cast<int>(records.size());
    int first = 0;
    int last = kPackageSize - 1;
    int packageIndex = 1;
    BOOL lastSucceeded = TRUE;
    // One connection for the step: after a fail-over the later packages go to
    // the backup first.
    CSoapCon connection(nullptr, m_cancelEvent);
    auto send = [&](int from, int to) {
        result = connection.GetProductsInfosV4(packageIndex, records, from, to, client.m_sLanguage,
            client.m_sOperatingSystem, client.m_sUserGuid, client.m_sPartnerId, client.m_sProgramVersion);
        lastSucceeded = result.m_bOk;
        if (!result.m_bOk && logFailures)
            LogFailure(result);
    };
    // Fewer than 20 records skip the loop and go in one package; zero records send nothing and
    // return TRUE with result unchanged.
    if (count >= kPackageSize) {
        do {
            // Checked before each package, so a failure or a cancel stops the next package, not
            // the current one.
            if (!lastSucceeded || Cancelled(run))
                break;
            send(first, last);
            first += kPackageSize;
            last += kPackageSize;
            ++packageIndex;
        } while (last < count);
    }
    if (lastSucceeded && first < count && !Cancelled(run))
        send(first, count - 1);
    if (logFailures)
        GetAppLog().Write(LOG_INF, kLog, L"GetProductInfos done");
    return lastSucceeded;
}

void CServerUpdate::MergeInstalled(
    const std::vector<SProductInfos>& records, SServerUpdateResult& block, const CWorkerRun* run)
{
    int normalUpdates = 0;
    int systemUpdates = 0;
    ForEachAnswer(m_Installed, records, run, [&](CSoftwareItem& copy, const SProductInfos& record) {
        // The flag is compared before it is overwritten below, so only an update that was not
        // already known counts. Once a new update is found, the status is no longer "all unknown",
        // so later answers cannot set it back.
        if (copy.m_nUpdateAvail == 0 && record.m_bUpdateAvailable) {
            block.m_nStatus = SU_STATUS_NEW_UPDATES;
            block.m_sProgramName = copy.GetDisplayName();
            if (record.m_bSystem)
                ++systemUpdates;
            else
                ++normalUpdates;
        } else if (block.m_nStatus == SU_STATUS_ALL_UNKNOWN) {
            block.m_nStatus = SU_STATUS_NO_NEW_UPDATE;
        }
        copy.SetInstalledVersion(record.m_sVersion);
        // The newest version is compared before MergeServiceData stores it, so a newest version
        // that differs from the held one is marked as a new update.
        if (copy.GetCurrentVersion().GetText() != record.m_sNewestVersion) {
            copy.m_nNewUpdate = 1;
            copy.SetFoundOnTimeNow();
        }
        copy.m_nUpdateAvail = record.m_bUpdateAvailable;
        MergeServiceData(copy, record);
    });
    // The counts are written only after the walk, which may stop early when the run is cancelled.
    block.m_nNormalUpdates = normalUpdates;
    block.m_nSystemUpdates = systemUpdates;
}

void CServerUpdate::MergeImports(const std::vector<SProductInfos>& records, const CWorkerRun* run)
{
    ForEachAnswer(m_Imports, records, run,
        [&](CSoftwareItem& copy, const SProductInfos& record) { MergeServiceData(copy, record); });
}

void CServerUpdate::MergeServiceData(CSoftwareItem& copy, const SProductInfos& record)
{
    copy.m_nSystemProgram = record.m_bSystem;
    copy.m_nAvRating = record.m_nAverageRating;
    copy.m_nSecurity = record.m_nSecurityLevel;
    copy.SetCurrentVersion(record.m_sNewestVersion);
    copy.SetMinorUpdateVersion(record.m_sNewestMinorVersion);
    // The service's descriptions replace the held ones, also when empty...
    copy.SetDescription(record.m_sDescription);
    copy.SetShortDescription(record.m_sShortDescription);
    copy.SetCategory(record.m_sCategory);
    copy.SetRequirements(record.m_sRequirements);
    copy.SetParentCategory(record.m_sParentCategory);
    copy.SetLicense(record.m_sLicense);
    // ...the maker's data only when it gives some.
    if (!record.m_sPublisher.empty())
        copy.SetPublisher(record.m_sPublisher);
    if (!record.m_sContact.empty())
        copy.SetContact(record.m_sContact);
    if (!record.m_sHelpLink.empty())
        copy.SetHelpLink(record.m_sHelpLink);
    if (!record.m_sHelpTelephone.empty())
        copy.SetHelpPhone(record.m_sHelpTelephone);

    // Links are rebuilt from this answer alone, so links from an earlier merge do not remain.
    copy.ClearLinks();
    for (const SInfoInfos& info : record.m_aInfoInfos)
        copy.AddInfoInfo(info);
    for (const SDownloadInfos& info : record.m_aDownloadInfos)
        copy.AddDownloadInfo(info);
    for (const SBuyInfos& info : record.m_aBuyInfos)
        copy.AddBuyInfo(info);

    copy.ClearNewsIds();
    // This is the id ForEachAnswer has just set from the answer, so news of that product is
    // replaced by this answer's messages.
    int productId = static_cast<int>(copy.m_nProductId);
    m_News.RemoveByProduct(productId);
    for (const SMessageInfos& message : record.m_aMessageInfos) {
        copy.AddNewsId(static_cast<unsigned>(message.m_nNewsId));
        // FindById returns a negative value when the id is not held. A message held already, for
        // example under another product, is only linked by id.
        if (m_News.FindById(message.m_nNewsId) >= 0)
            continue; // already held: not twice
        std::unique_ptr<CNewsItem> item(new CNewsItem);
        item->m_nNewsId = message.m_nNewsId;
        item->m_nProductId = productId;
        item->SetTitle(message.m_sTitle);
        item->SetType(message.m_sType);
        item->SetUrl(message.m_sUrl);
        item->SetExternUrl(message.m_sExternalUrl);
        item->m_tDate = message.m_tDate;
        item->SetCulture(message.m_sCulture);
        m_News.Add(item.release());
    }
}

BOOL CServerUpdate::WriteLastScan(CQlbResult& result)
{
    result = CQlbResult();
    // The current time, in seconds since 1970, goes to the LastScan setting; failure sets error 1
    // in result without logging.
    __time64_t now = _time64(nullptr);
    if (!CQlbRegistryManager().WriteBinary(SET_LASTSCAN, &now, sizeof(now))) {
        QLB_SET_ERROR(result, 1, L"", L"serverupdate");
        return FALSE;
    }
    return TRUE;
}

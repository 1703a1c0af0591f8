// The service connection brings winsock2.h, which must come before windows.h.
#include "SoapCon.h"

#include "NewsList.h"

#include <algorithm>

#include "Log.h"
#include "QlbDefs.h"
#include "ServerUpdateResult.h"
#include "ServiceClient.h"
#include "Worker.h"

namespace {

// One worker slot for the whole process, made on first use. Every CNewsList starts, stops, polls
// and joins its refresh through this same slot.
CWorkerSlot& NewsSlot()
{
    static CWorkerSlot slot;
    return slot;
}

// Runs on the worker. It drops the list's general news (product id 0) before asking the service.
// On success it appends copies of the received items and sends WM_NEWS_RECEIVED; on failure it
// sends WM_REQUEST_FAILED with the address of a result on this frame.
void NewsThreadProc(const CWorkerRun& run, CNewsList& list, const SServiceClientTexts* client)
{
    if (client == nullptr)
        return; // no client information: the download ends silently
    SServerUpdateResult failure;
    failure.m_bNewData = 0;
    failure.m_nStatus = SU_STATUS_NEWS_FAILED;
    CSoapCon connection;
    list.RemoveGeneralNews();
    std::vector<std::unique_ptr<CNewsItem>> received;
    CQlbResult result = connection.GetMessagesV2(client->m_sLanguage, client->m_sOperatingSystem, client->m_sUserGuid,
        client->m_sPartnerId, client->m_sProgramVersion, received);
    // A run cancelled during the request returns here. The list then keeps its general news
    // removed and gains none of the received items.
    if (run.IsCancelled())
        return;
    if (result.m_bOk) {
        list.AppendCopies(received);
        run.Send(WM_NEWS_RECEIVED, 0, 0);
    } else {
        failure.m_Result = result;
        run.Send(WM_REQUEST_FAILED, 0, reinterpret_cast<LPARAM>(&failure));
    }
}

} // namespace

CNewsList::CNewsList()
    : COwningList<CNewsItem>(true)
{
}

CNewsList::CNewsList(HWND owner)
    : COwningList<CNewsItem>(true)
    , m_owner(owner)
{
    // Stopping the shared slot here ends a refresh still running from an earlier list before this
    // one is used.
    NewsSlot().Stop();
}

CNewsList::~CNewsList()
{
    // Catches everything so the destructor never throws; a failure is only logged.
    try {
        DeleteAll();
    } catch (...) {
        GetAppLog().Write(LOG_ERR, L"CNewsList", L"RemoveAll failure");
    }
}

void CNewsList::Destroy() { DeleteAll(); }

// Appends deep copies and skips null entries; the target's own entries stay. The unique_ptr frees
// a copy whose CopyFrom throws before Add takes it.
void CNewsList::CopyTo(CNewsList& target) const
{
    for (const CNewsItem* item : *this) {
        if (item == nullptr)
            continue;
        std::unique_ptr<CNewsItem> copy(new CNewsItem);
        copy->CopyFrom(*item);
        target.Add(copy.release());
    }
}

void CNewsList::CopyFrom(const CNewsList& source)
{
    // Without this check, DeleteAll would empty the source before it is copied.
    if (&source == this)
        return;
    DeleteAll();
    source.CopyTo(*this);
}

int CNewsList::FindById(int newsId) const
{
    // Id 0 never matches; -1 means not found.
    if (newsId == 0)
        return -1;
    for (size_t i = 0; i < GetCount(); ++i) {
        const CNewsItem* item = GetAt(i);
        if (item != nullptr && item->m_nNewsId == newsId)
            return static_cast<int>(i);
    }
    return -1;
}

void CNewsList::RemoveGeneralNews() { RemoveByProduct(0); }

void CNewsList::RemoveByProduct(int productId)
{
    // Walks from the end so RemoveAt never shifts an entry not yet visited; with 3 entries, i runs
    // 2, 1, 0.
    for (size_t i = GetCount(); i-- > 0;) {
        const CNewsItem* item = GetAt(i);
        if (item != nullptr && item->m_nProductId == productId)
            delete RemoveAt(i);
    }
}

void CNewsList::AppendCopies(const std::vector<std::unique_ptr<CNewsItem>>& items)
{
    for (const std::unique_ptr<CNewsItem>& item : items) {
        if (!item)
            continue;
        std::unique_ptr<CNewsItem> copy(new CNewsItem);
        copy->CopyFrom(*item);
        Add(copy.release());
    }
}

BOOL CNewsList::StartRefresh()
{
    // Works only when the list is owned by a shared_ptr, else FALSE. The lambda keeps the list and
    // the client texts alive for the whole run. Null texts make the run end at once.
    std::shared_ptr<CNewsList> self = weak_from_this().lock();
    if (!self)
        return FALSE;
    std::shared_ptr<const SServiceClientTexts> client = GetServiceClientTexts();
    return NewsSlot().Start(
               m_owner, [self, client](const CWorkerRun& run) { NewsThreadProc(run, *self, client.get()); })
        ? TRUE
        : FALSE;
}

void CNewsList::CancelRefresh() { NewsSlot().Stop(); }

bool CNewsList::IsRefreshRunning() { return NewsSlot().IsRunning(); }

bool CNewsList::JoinRefresh(DWORD timeoutMs) { return NewsSlot().Join(timeoutMs); }

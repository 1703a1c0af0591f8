// The news download of the command "Refresh news": a worker of its own slot
// that fills a shared CNewsList from the service and reports to the list's
// owner window (see NewsList.h for the protocol).
#include "inventory/connection/SoapCon.h"

#include "inventory/model/NewsList.h"

#include "foundation/QlbDefs.h"
#include "foundation/Worker.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ServerUpdateResult.h"

namespace {

CWorkerSlot& NewsSlot()
{
    static CWorkerSlot slot;
    return slot;
}

void NewsThreadProc(const CWorkerRun& run, CNewsList& list, const SRequestTexts* client)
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

CNewsList::CNewsList(HWND owner)
    : COwningList<CNewsItem>(true)
    , m_owner(owner)
{
    NewsSlot().Stop();
}

BOOL CNewsList::StartRefresh()
{
    std::shared_ptr<CNewsList> self = weak_from_this().lock();
    if (!self)
        return FALSE;
    std::shared_ptr<const SRequestTexts> client = GetAppRequestTexts();
    return NewsSlot().Start(
               m_owner, [self, client](const CWorkerRun& run) { NewsThreadProc(run, *self, client.get()); })
        ? TRUE
        : FALSE;
}

void CNewsList::CancelRefresh() { NewsSlot().Stop(); }

void CNewsList::CancelRefreshes() { NewsSlot().Stop(); }

bool CNewsList::IsRefreshRunning() { return NewsSlot().IsRunning(); }

bool CNewsList::JoinRefresh(DWORD timeoutMs) { return NewsSlot().Join(timeoutMs); }

// The news download of the command "Refresh news": a worker of its own slot
// that fills its own copy of a CNewsList from the service and hands it over
// to the list on the owner window's thread (see NewsList.h for the protocol).
#include "inventory/connection/SoapCon.h"

#include "inventory/model/NewsList.h"

#include "foundation/QlbDefs.h"
#include "foundation/Worker.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ServerUpdateResult.h"

namespace {

const wchar_t kSource[] = L"CNewsList";

CWorkerSlot& NewsSlot()
{
    static CWorkerSlot slot;
    return slot;
}

// working: the worker's own copy of the list's news, made when it started.
void NewsThreadProc(const CWorkerRun& run, CNewsList& list, CNewsList& working, const SRequestTexts* client)
{
    SServerUpdateResult failure;
    failure.m_bNewData = 0;
    failure.m_nStatus = SU_STATUS_NEWS_FAILED;
    if (client == nullptr) {
        // Nothing can be asked, but the refresh must still end: its end
        // message is what ends the frame's busy state.
        QLB_SET_NULL_POINTER(failure.m_Result, L"loginfos", kSource);
        run.Send(WM_REQUEST_FAILED, 0, reinterpret_cast<LPARAM>(&failure));
        return;
    }
    CSoapCon connection(nullptr, run.CancelEvent());
    working.RemoveGeneralNews();
    std::vector<std::unique_ptr<CNewsItem>> received;
    CQlbResult result = connection.GetMessagesV2(client->m_sLanguage, client->m_sOperatingSystem, client->m_sUserGuid,
        client->m_sPartnerId, client->m_sProgramVersion, received);
    if (run.IsCancelled())
        return;
    if (result.m_bOk) {
        working.AppendCopies(received);
        run.Deliver(WM_NEWS_RECEIVED, 0, 0, [&list, &working] { list.CopyFrom(working); });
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
    // Copied here, on the owner's thread: the worker never touches the list
    // itself until it hands its result over.
    auto working = std::make_shared<CNewsList>();
    working->CopyFrom(*this);
    return NewsSlot().Start(m_owner,
               [self, working, client](const CWorkerRun& run) { NewsThreadProc(run, *self, *working, client.get()); })
        ? TRUE
        : FALSE;
}

void CNewsList::CancelRefresh() { NewsSlot().Stop(); }

void CNewsList::CancelRefreshes() { NewsSlot().Stop(); }

bool CNewsList::IsRefreshRunning() { return NewsSlot().IsRunning(); }

bool CNewsList::JoinRefresh(DWORD timeoutMs) { return NewsSlot().Join(timeoutMs); }

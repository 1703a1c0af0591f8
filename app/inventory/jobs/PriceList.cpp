// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/PriceList.h"

#include "foundation/QlbDefs.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"

namespace {

// Every look-up slot whose thread may still run, whichever list started it:
// a list may go while its look-ups do not. Used on the lists' thread only.
std::vector<std::shared_ptr<CWorkerSlot>>& LiveSlots()
{
    static std::vector<std::shared_ptr<CWorkerSlot>> slots;
    return slots;
}

// Drops the slots whose threads have all ended, which frees their relay windows.
void PruneEndedSlots()
{
    std::vector<std::shared_ptr<CWorkerSlot>>& slots = LiveSlots();
    for (size_t i = 0; i < slots.size();) {
        if (slots[i]->IsIdle())
            slots.erase(slots.begin() + i);
        else
            ++i;
    }
}

} // namespace

CPriceList::CPriceList(HWND replyWindow)
    : m_hReplyWnd(replyWindow)
{
}

CPriceList::~CPriceList()
{
    // The reply window may go with the list: nothing is delivered any more.
    for (SRequest& request : m_requests) {
        if (request.m_pSlot)
            request.m_pSlot->Stop();
    }
}

BOOL CPriceList::Add(const std::wstring& productName, int linkId)
{
    if (productName.empty() || linkId <= 0)
        return FALSE;
    // A look-up that has ended needs its slot no more.
    for (SRequest& done : m_requests) {
        if (done.m_pSlot && !done.m_pSlot->IsRunning())
            done.m_pSlot.reset();
    }
    PruneEndedSlots();
    SRequest request;
    request.m_pData = std::make_shared<SGetPriceData>();
    request.m_pData->m_hReplyWnd = m_hReplyWnd;
    request.m_pData->m_sProductName = productName;
    request.m_pData->m_nLinkId = linkId;
    request.m_pSlot = std::make_shared<CWorkerSlot>();

    std::shared_ptr<SGetPriceData> data = request.m_pData;
    const bool started = request.m_pSlot->Start(m_hReplyWnd, [data](const CWorkerRun& run) {
        CQlbResult result;
        {
            CSoapCon connection(nullptr, run.CancelEvent());
            result = connection.GetPrices(*data);
        }
        run.Send(WM_PRICE_RECEIVED, static_cast<WPARAM>(result.m_nCode), reinterpret_cast<LPARAM>(data.get()));
    });
    if (started)
        LiveSlots().push_back(request.m_pSlot);
    m_requests.push_back(std::move(request));
    return started ? TRUE : FALSE;
}

void CPriceList::StopAll()
{
    for (const std::shared_ptr<CWorkerSlot>& slot : LiveSlots())
        slot->Stop();
}

bool CPriceList::JoinAll(DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    // Handlers dispatched while waiting may add look-ups: wait on a copy.
    std::vector<std::shared_ptr<CWorkerSlot>> slots = LiveSlots();
    for (const std::shared_ptr<CWorkerSlot>& slot : slots) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = GetTickCount() - start;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        if (!slot->Join(left))
            return false;
    }
    PruneEndedSlots();
    return true;
}

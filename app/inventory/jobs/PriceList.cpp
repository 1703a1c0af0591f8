// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/PriceList.h"

#include "foundation/QlbDefs.h"
#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"

CPriceList::CPriceList(HWND replyWindow)
    : m_hReplyWnd(replyWindow)
{
}

// Each slot cancels its run without waiting for it.
CPriceList::~CPriceList() = default;

BOOL CPriceList::Add(const std::wstring& productName, int linkId)
{
    if (productName.empty() || linkId <= 0)
        return FALSE;
    // A look-up that has ended needs its slot no more; dropping it frees the
    // relay window, which would otherwise stay as long as the list.
    for (SRequest& done : m_requests) {
        if (done.m_pSlot && !done.m_pSlot->IsRunning())
            done.m_pSlot.reset();
    }
    SRequest request;
    request.m_pData = std::make_shared<SGetPriceData>();
    request.m_pData->m_hReplyWnd = m_hReplyWnd;
    request.m_pData->m_sProductName = productName;
    request.m_pData->m_nLinkId = linkId;
    request.m_pSlot.reset(new CWorkerSlot());

    std::shared_ptr<SGetPriceData> data = request.m_pData;
    const bool started = request.m_pSlot->Start(m_hReplyWnd, [data](const CWorkerRun& run) {
        CQlbResult result;
        {
            CSoapCon connection;
            result = connection.GetPrices(*data);
        }
        run.Send(WM_PRICE_RECEIVED, static_cast<WPARAM>(result.m_nCode), reinterpret_cast<LPARAM>(data.get()));
    });
    m_requests.push_back(std::move(request));
    return started ? TRUE : FALSE;
}

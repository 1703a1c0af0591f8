#pragma once
// Price look-ups for purchase links, each on a worker thread of its own, so
// several can run at once.
//
// Each request is answered with WM_PRICE_RECEIVED to the list's reply window:
// wParam = the result code (0 on success), lParam = the request, whose price
// text holds the answer (empty on failure). The list owns the requests until
// it ends, so a request is still valid when its message is handled. A thread
// shares its request with the list; when the list goes first, the thread
// ends on its own and delivers nothing.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory/model/GetPriceData.h"

class CWorkerSlot;

class CPriceList {
public:
    explicit CPriceList(HWND replyWindow);
    ~CPriceList();
    CPriceList(const CPriceList&) = delete;
    CPriceList& operator=(const CPriceList&) = delete;

    // Only for a product name that is not empty and a link id above 0: adds a
    // request and starts its look-up. TRUE when the thread was started.
    BOOL Add(const std::wstring& productName, int linkId);

    size_t GetCount() const { return m_requests.size(); }
    // Null for an index outside the list.
    const SGetPriceData* GetRequest(size_t index) const
    {
        return index < m_requests.size() ? m_requests[index].m_pData.get() : nullptr;
    }

private:
    struct SRequest {
        std::shared_ptr<SGetPriceData> m_pData;
        std::unique_ptr<CWorkerSlot> m_pSlot; // the request's own running flag
    };

    HWND m_hReplyWnd;
    std::vector<SRequest> m_requests;
};

#pragma once
// Price look-ups for purchase links, each on a worker thread of its own, so
// several can run at once.
//
// Each request is answered with WM_PRICE_RECEIVED to the list's reply window:
// wParam = the result code (0 on success), lParam = the request, whose price
// text holds the answer (empty on failure). The list owns the requests until
// it ends, so a request is still valid when its message is handled. A thread
// shares its request with the list; when the list goes first, its look-ups
// are cancelled and deliver nothing. Their threads stay known to the process
// until they have ended, so the shutdown step (JoinAll) waits for them too.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory/model/GetPriceData.h"

class CWorkerSlot;

class CPriceList {
public:
    explicit CPriceList(HWND replyWindow);
    // Cancels the look-ups that still run; does not wait for them.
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

    // Shutdown, on the thread that made the lists: every look-up of the
    // process delivers nothing more and abandons its call; JoinAll waits for their threads,
    // dispatching what they send meanwhile, false on time-out.
    static void StopAll();
    static bool JoinAll(DWORD timeoutMs);

private:
    struct SRequest {
        std::shared_ptr<SGetPriceData> m_pData;
        std::shared_ptr<CWorkerSlot> m_pSlot; // the request's own running flag, also held by the process
    };

    HWND m_hReplyWnd;
    std::vector<SRequest> m_requests;
};

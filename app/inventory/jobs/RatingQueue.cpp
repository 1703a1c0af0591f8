// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/RatingQueue.h"

#include "inventory/connection/SoapCon.h"
#include "foundation/Worker.h"

namespace {

CWorkerSlot& UploadSlot()
{
    static CWorkerSlot slot;
    return slot;
}

} // namespace

CRatingQueue::CRatingQueue() = default;

CRatingQueue::~CRatingQueue() = default;

void CRatingQueue::Add(int productId, int previousRating, int currentRating)
{
    if (productId == 0)
        return;
    m_pending.push_back(SRatingChange { productId, previousRating, currentRating });
    if (UploadSlot().IsRunning())
        return;
    std::vector<SRatingChange> batch = m_pending;
    // When the thread cannot start the flag is clear again and the changes
    // stay pending for the next change.
    if (UploadSlot().Start(nullptr, [batch](const CWorkerRun& run) {
            CSoapCon connection(nullptr, run.CancelEvent());
            connection.RateProduct(batch);
        }))
        m_pending.clear();
}

bool CRatingQueue::IsUploading() { return UploadSlot().IsRunning(); }

void CRatingQueue::StopUpload() { UploadSlot().Stop(); }

bool CRatingQueue::JoinUpload(DWORD timeoutMs) { return UploadSlot().Join(timeoutMs); }

void CRatingQueue::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    UploadSlot().SetThreadStarter(starter);
}

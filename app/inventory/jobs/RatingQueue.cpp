// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/RatingQueue.h"

#include "foundation/Worker.h"
#include "inventory/connection/SoapCon.h"
#include "inventory/jobs/UnsentUploads.h"

#include <memory>
#include <mutex>

namespace {

CWorkerSlot& UploadSlot()
{
    static CWorkerSlot slot;
    return slot;
}

// One upload's changes that the service does not have yet, shared by its
// thread and the shutdown step.
struct SUpload {
    std::mutex lock;
    std::vector<SRatingChange> unsent;
};

// The last upload started (main thread only).
std::shared_ptr<SUpload>& LastUpload()
{
    static std::shared_ptr<SUpload> upload;
    return upload;
}

void SendUnsent(const CWorkerRun& run, SUpload& upload)
{
    CSoapCon connection(nullptr, run.CancelEvent());
    for (;;) {
        SRatingChange next;
        {
            std::lock_guard<std::mutex> guard(upload.lock);
            if (upload.unsent.empty())
                return;
            next = upload.unsent.front();
        }
        // One call per change, as the service takes them; a change that
        // fails on both endpoints ends the upload.
        const bool sent = connection.RateProduct({ next }).m_bOk != 0;
        std::lock_guard<std::mutex> guard(upload.lock);
        if (!sent) {
            // Cut off by the program's end: the shutdown keeps the rest.
            // Failed by itself: the upload's changes are lost.
            if (!run.IsCancelled())
                upload.unsent.clear();
            return;
        }
        // Empty when the shutdown has already kept the rest.
        if (!upload.unsent.empty())
            upload.unsent.erase(upload.unsent.begin());
    }
}

} // namespace

CRatingQueue::CRatingQueue() = default;

CRatingQueue::~CRatingQueue() = default;

void CRatingQueue::Add(int productId, int previousRating, int currentRating)
{
    if (productId == 0)
        return;
    m_pending.push_back(SRatingChange { productId, previousRating, currentRating });
    SendPending();
}

void CRatingQueue::AddKept(const std::vector<SRatingChange>& changes)
{
    for (const SRatingChange& change : changes) {
        if (change.m_nProductId != 0)
            m_pending.push_back(change);
    }
    SendPending();
}

void CRatingQueue::KeepPending()
{
    if (CUnsentUploads::KeepRatings(m_pending))
        m_pending.clear();
}

void CRatingQueue::SendPending()
{
    if (m_pending.empty())
        return;
    // No request starts once the quit has begun.
    if (CWorkerSlot::IsClosed()) {
        KeepPending();
        return;
    }
    if (UploadSlot().IsRunning())
        return;
    auto upload = std::make_shared<SUpload>();
    upload->unsent = m_pending;
    // When the thread cannot start the flag is clear again and the changes
    // stay pending for the next change.
    if (UploadSlot().Start(nullptr, [upload](const CWorkerRun& run) { SendUnsent(run, *upload); })) {
        LastUpload() = upload;
        m_pending.clear();
    }
}

bool CRatingQueue::IsUploading() { return UploadSlot().IsRunning(); }

void CRatingQueue::StopUpload() { UploadSlot().Stop(); }

bool CRatingQueue::JoinUpload(DWORD timeoutMs) { return UploadSlot().Join(timeoutMs); }

void CRatingQueue::KeepUnsent()
{
    std::shared_ptr<SUpload> upload = LastUpload();
    if (!upload)
        return;
    std::vector<SRatingChange> unsent;
    {
        std::lock_guard<std::mutex> guard(upload->lock);
        unsent.swap(upload->unsent);
    }
    // The upload's changes were made before those kept while it ran.
    CUnsentUploads::KeepRatings(unsent, CUnsentUploads::EPlace::Ahead);
}

void CRatingQueue::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    UploadSlot().SetThreadStarter(starter);
}

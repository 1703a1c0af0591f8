// The protocol runtime needs winsock2.h ahead of windows.h.
#include <winsock2.h>

#include "inventory/jobs/RatingQueue.h"

#include "foundation/Log.h"
#include "foundation/Worker.h"
#include "inventory/connection/SoapCon.h"
#include "inventory/jobs/UnsentUploads.h"

#include <memory>
#include <mutex>

namespace {

const wchar_t kLog[] = L"RatingQueue";

CWorkerSlot& UploadSlot()
{
    static CWorkerSlot slot;
    return slot;
}

// One upload's changes that the service has not answered for yet, shared by
// its thread and the shutdown step: the first `stored` of them are in the
// store, the rest only here.
struct SUpload {
    std::mutex lock;
    std::vector<SRatingChange> unsent;
    size_t stored = 0;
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
        // One call per change, as the service takes them.
        const CQlbResult result = connection.RateProduct({ next });
        const bool refused = !result.m_bOk && !run.IsCancelled() && CSoapCon::IsRefusal(result);
        if (!result.m_bOk && !refused) {
            // Not reached, or cut off by the program's end: this change and
            // the rest wait for the next try.
            if (!run.IsCancelled())
                GetAppLog().Write(
                    LOG_WAR, kLog, L"rating upload stopped, the changes are kept: %s", result.GetText().c_str());
            return;
        }
        if (refused)
            GetAppLog().Write(LOG_WAR, kLog, L"rating change %i (%i to %i) refused by the service, dropped: %s",
                next.m_nProductId, next.m_nPreviousRating, next.m_nCurrentRating, result.GetText().c_str());
        std::lock_guard<std::mutex> guard(upload.lock);
        // Empty when the shutdown has already kept the rest.
        if (upload.unsent.empty())
            return;
        upload.unsent.erase(upload.unsent.begin());
        if (upload.stored > 0) {
            --upload.stored;
            CUnsentUploads::DropRating(next);
        }
    }
}

} // namespace

CRatingQueue::CRatingQueue() = default;

CRatingQueue::~CRatingQueue() = default;

void CRatingQueue::Add(int productId, int previousRating, int currentRating)
{
    const SRatingChange change { productId, previousRating, currentRating };
    if (!CUnsentUploads::IsPlausible(change))
        return;
    m_pending.push_back(change);
    // Kept at once: whatever ends the program, the change is not lost.
    if (!m_unstored.empty() || !CUnsentUploads::KeepRatings({ change }))
        m_unstored.push_back(change);
    SendPending();
}

void CRatingQueue::SendKept() { SendPending(); }

void CRatingQueue::KeepPending()
{
    if (CUnsentUploads::KeepRatings(m_unstored)) {
        m_unstored.clear();
        m_pending.clear();
    }
}

void CRatingQueue::SendPending()
{
    // No request starts once the quit has begun.
    if (CWorkerSlot::IsClosed()) {
        KeepPending();
        return;
    }
    if (UploadSlot().IsRunning())
        return;
    auto upload = std::make_shared<SUpload>();
    upload->unsent = CUnsentUploads::ReadRatings();
    upload->stored = upload->unsent.size();
    upload->unsent.insert(upload->unsent.end(), m_unstored.begin(), m_unstored.end());
    if (upload->unsent.empty())
        return;
    // When the thread cannot start the flag is clear again and the changes
    // wait for the next change.
    if (UploadSlot().Start(nullptr, [upload](const CWorkerRun& run) { SendUnsent(run, *upload); })) {
        LastUpload() = upload;
        m_pending.clear();
        m_unstored.clear();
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
    std::vector<SRatingChange> unstored;
    {
        std::lock_guard<std::mutex> guard(upload->lock);
        if (upload->unsent.size() > upload->stored) {
            unstored.assign(upload->unsent.begin() + upload->stored, upload->unsent.end());
            upload->unsent.resize(upload->stored);
        }
    }
    // The upload's changes were made before those kept while it ran.
    CUnsentUploads::KeepRatings(unstored, CUnsentUploads::EPlace::Ahead);
}

void CRatingQueue::SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter)
{
    UploadSlot().SetThreadStarter(starter);
}

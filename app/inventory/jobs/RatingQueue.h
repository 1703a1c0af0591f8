#pragma once
// The upload of the user's rating changes: at most one upload runs in the
// process; changes made meanwhile wait and go with the next change made after
// it ended. Nothing is reported back; a failed upload loses its changes.
//
// The upload thread owns the changes it sends (a copy handed over at its
// start), so the queue may go while an upload runs.
#include <vector>

#include "inventory/model/RatingChange.h"
#include "foundation/Worker.h"

class CRatingQueue {
public:
    CRatingQueue();
    ~CRatingQueue();
    CRatingQueue(const CRatingQueue&) = delete;
    CRatingQueue& operator=(const CRatingQueue&) = delete;

    // A product id of 0 is ignored.
    void Add(int productId, int previousRating, int currentRating);

    const std::vector<SRatingChange>& GetPending() const { return m_pending; }
    // The process's rating-upload flag.
    static bool IsUploading();
    // Shutdown: the running upload sends nothing more and abandons the call
    // it waits for; Join waits for its thread, false on time-out.
    static void StopUpload();
    static bool JoinUpload(DWORD timeoutMs);
    // Tests make the upload thread fail to start.
    static void SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter);

private:
    std::vector<SRatingChange> m_pending;
};

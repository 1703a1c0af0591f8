#pragma once
// The upload of the user's rating changes: at most one upload runs in the
// process; changes made meanwhile wait and go with the next change made after
// it ended.
//
// Every change is kept in the store of unsent uploads (UnsentUploads.h) from
// the moment it is made, and an upload sends what the store holds, oldest
// first, so changes an earlier run or an earlier upload did not bring to the
// service go ahead of the new ones. Each change leaves the store once the
// service has it, or once the service has refused it (logged; the changes
// after it still go). An upload that fails otherwise (no network, no answer)
// stops and leaves that change and the rest in the store for the next try:
// the next change, or the next start (SendKept).
//
// The upload thread owns the list it sends (read at its start), so the queue
// may go while an upload runs. Changes the store could not take are kept in
// memory and handed to the store again at the program's end: those waiting
// (KeepPending, also for a change made once the quit has begun, when no
// upload starts) and those of an upload cut off by the end (KeepUnsent).
#include <vector>

#include "inventory/model/RatingChange.h"
#include "foundation/Worker.h"

class CRatingQueue {
public:
    CRatingQueue();
    ~CRatingQueue();
    CRatingQueue(const CRatingQueue&) = delete;
    CRatingQueue& operator=(const CRatingQueue&) = delete;

    // A change of no product (id 0) or with a rating outside 0 to 5 is ignored.
    void Add(int productId, int previousRating, int currentRating);
    // Sends what the store holds (changes of earlier runs, or of an upload
    // that failed) together with what waits, unless an upload runs.
    void SendKept();
    // The program ends: what waits is kept for the next start.
    void KeepPending();

    const std::vector<SRatingChange>& GetPending() const { return m_pending; }
    // The process's rating-upload flag.
    static bool IsUploading();
    // Shutdown: the running upload sends nothing more and abandons the call
    // it waits for; Join waits for its thread, false on time-out.
    static void StopUpload();
    static bool JoinUpload(DWORD timeoutMs);
    // Shutdown, after StopUpload: keeps what the last upload did not send
    // and the store did not hold already.
    static void KeepUnsent();
    // Tests make the upload thread fail to start.
    static void SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter);

private:
    // Starts an upload of the store and of what waits unless one runs; keeps
    // what waits once the quit has begun.
    void SendPending();

    // The changes waiting for the next upload.
    std::vector<SRatingChange> m_pending;
    // Those of them that the store could not take, in order.
    std::vector<SRatingChange> m_unstored;
};

#pragma once
// The upload of the user's rating changes: at most one upload runs in the
// process; changes made meanwhile wait and go with the next change made after
// it ended. Nothing is reported back; a failed upload loses its changes.
//
// The upload thread owns the changes it sends (a copy handed over at its
// start), so the queue may go while an upload runs. It sends them one by one
// and takes each off once the service has it, so that the program's end can
// keep for the next start what it did not send (KeepUnsent): an upload cut
// off by the end, the changes still waiting (KeepPending) and changes made
// once the quit has begun (no upload starts then) are sent at the next start
// (AddKept), not lost.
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
    // Changes an earlier run kept: they go up at once, together with what waits.
    void AddKept(const std::vector<SRatingChange>& changes);
    // The program ends: what waits is kept for the next start.
    void KeepPending();

    const std::vector<SRatingChange>& GetPending() const { return m_pending; }
    // The process's rating-upload flag.
    static bool IsUploading();
    // Shutdown: the running upload sends nothing more and abandons the call
    // it waits for; Join waits for its thread, false on time-out.
    static void StopUpload();
    static bool JoinUpload(DWORD timeoutMs);
    // Shutdown, after StopUpload: keeps what the last upload did not send,
    // ahead of the changes kept while it ran.
    static void KeepUnsent();
    // Tests make the upload thread fail to start.
    static void SetThreadStarterForTests(CWorkerSlot::ThreadStarter starter);

private:
    // Starts an upload of everything pending unless one runs; keeps it once
    // the quit has begun.
    void SendPending();

    std::vector<SRatingChange> m_pending;
};

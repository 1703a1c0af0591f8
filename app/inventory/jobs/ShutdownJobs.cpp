#include "inventory/jobs/ShutdownJobs.h"

#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/PriceList.h"
#include "inventory/jobs/QlbAutoUpdater.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/jobs/UserDataSender.h"
#include "inventory/model/NewsList.h"
#include "inventory/scan/ZombieSearch.h"
#include "inventory/store/ProductCacheWriter.h"

#include <functional>

namespace {

// Waits for each kind in turn, all of them within timeoutMs from start.
bool JoinAll(const std::function<bool(DWORD)>* joins, size_t count, DWORD start, DWORD timeoutMs)
{
    bool ended = true;
    for (size_t i = 0; i < count; ++i) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = GetTickCount() - start;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        // Each kind is waited for even after one timed out, so that what has
        // ended meanwhile is released.
        ended = joins[i](left) && ended;
    }
    return ended;
}

} // namespace

void CancelAllJobs()
{
    CServerUpdate::Stop();
    CNewsList::CancelRefreshes();
    CPriceList::StopAll();
    CZombieSearch::Stop();
    CExeVersionSearch::Stop();
    CQlbAutoUpdater::Cancel();
}

bool ShutdownJobs(DWORD timeoutMs, DWORD uploadsMs)
{
    // Everything is cancelled first, so the threads end side by side.
    CancelAllJobs();
    const DWORD start = GetTickCount();

    const std::function<bool(DWORD)> uploads[] = { CRatingQueue::JoinUpload, CUserDataSender::Join };
    bool ended = JoinAll(uploads, 2, start, uploadsMs < timeoutMs ? uploadsMs : timeoutMs);
    if (!ended) {
        // Abandoned, their threads let go of their calls within the bound.
        CRatingQueue::StopUpload();
        CUserDataSender::Stop();
        ended = JoinAll(uploads, 2, start, timeoutMs);
    }
    // Kept before anything else may end the process.
    CRatingQueue::KeepUnsent();
    CUserDataSender::KeepUnsent();

    const std::function<bool(DWORD)> joins[] = { CServerUpdate::Join, CNewsList::JoinRefresh, CPriceList::JoinAll,
        CZombieSearch::Join, CExeVersionSearch::Join, CQlbAutoUpdater::Join,
        // New product cache keys still being written: each whole or absent.
        CProductCacheWriter::Finish };
    return JoinAll(joins, sizeof(joins) / sizeof(joins[0]), start, timeoutMs) && ended;
}

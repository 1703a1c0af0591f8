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

void CancelAllJobs()
{
    CServerUpdate::Stop();
    CNewsList::CancelRefreshes();
    CPriceList::StopAll();
    CRatingQueue::StopUpload();
    CUserDataSender::Stop();
    CZombieSearch::Stop();
    CExeVersionSearch::Stop();
    CQlbAutoUpdater::Cancel();
}

bool ShutdownJobs(DWORD timeoutMs)
{
    // Everything is cancelled first, so the threads end side by side.
    CancelAllJobs();

    const std::function<bool(DWORD)> joins[]
        = { CServerUpdate::Join, CNewsList::JoinRefresh, CPriceList::JoinAll, CRatingQueue::JoinUpload,
              CUserDataSender::Join, CZombieSearch::Join, CExeVersionSearch::Join, CQlbAutoUpdater::Join,
              // New product cache keys still being written: each whole or absent.
              CProductCacheWriter::Finish };
    const DWORD start = GetTickCount();
    bool ended = true;
    for (const std::function<bool(DWORD)>& join : joins) {
        DWORD left = INFINITE;
        if (timeoutMs != INFINITE) {
            const DWORD elapsed = GetTickCount() - start;
            left = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        }
        // Each kind is waited for even after one timed out, so that what has
        // ended meanwhile is released.
        ended = join(left) && ended;
    }
    return ended;
}

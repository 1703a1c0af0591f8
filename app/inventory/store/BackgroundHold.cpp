/*
 * Counts nested holds under one mutex. Begin raises the count and End lowers it, waking every
 * waiter once it reaches zero. WaitWhileHeld blocks until the count is zero, and IsHeld reads it.
 * An End without a matching Begin leaves the count at zero rather than going negative.
 */
#include "inventory/store/BackgroundHold.h"

#include <condition_variable>
#include <mutex>

namespace {

struct SHolds {
    std::mutex lock;
    std::condition_variable released;
    int count = 0;
};

// Never destroyed: background threads may still ask while the process's statics go.
SHolds& Holds()
{
    static SHolds& holds = *new SHolds;
    return holds;
}

} // namespace

void CBackgroundHold::Begin()
{
    SHolds& holds = Holds();
    std::lock_guard<std::mutex> hold(holds.lock);
    ++holds.count;
}

void CBackgroundHold::End()
{
    SHolds& holds = Holds();
    std::lock_guard<std::mutex> hold(holds.lock);
    if (holds.count > 0 && --holds.count == 0)
        holds.released.notify_all();
}

void CBackgroundHold::WaitWhileHeld()
{
    SHolds& holds = Holds();
    std::unique_lock<std::mutex> hold(holds.lock);
    holds.released.wait(hold, [&] { return holds.count == 0; });
}

bool CBackgroundHold::IsHeld()
{
    SHolds& holds = Holds();
    std::lock_guard<std::mutex> hold(holds.lock);
    return holds.count > 0;
}

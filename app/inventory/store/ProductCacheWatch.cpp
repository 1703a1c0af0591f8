#include "inventory/store/ProductCacheWatch.h"

#include <windows.h>

#include "foundation/Log.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/SettingsStore.h"
#include "inventory/store/BackgroundHold.h"
#include "inventory/store/ProductCacheStamps.h"

#include <atomic>

namespace {

struct SWatch {
    CRegKey key;
    CScopedHandle changed;
    bool armed = false;
    bool quiet = false;
    // The last failure to arm is in the log: once per failure, not per save.
    bool failureLogged = false;
    bool saving = false;
    std::shared_ptr<const SStampReading> reading; // of the save under way
    CProductCacheWatch::SSaveFigures figures;
};

SWatch& Watch()
{
    static SWatch watch;
    return watch;
}

// How many saves began after a change (read by jobs on other threads too).
std::atomic<unsigned long>& Seen()
{
    static std::atomic<unsigned long> seen { 0 };
    return seen;
}

LONG Register(SWatch& watch)
{
    if (!watch.changed)
        watch.changed.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!watch.changed)
        return static_cast<LONG>(GetLastError());
    // The key watched before first: closing it signals the event.
    watch.key.Close();
    ResetEvent(watch.changed.Get());
    const LONG code = CQlbSettingsStore::OpenStoreKey(REG_KEY_PRODUCTS, KEY_NOTIFY, watch.key);
    if (code != ERROR_SUCCESS)
        return code;
    return RegNotifyChangeKeyValue(watch.key.Get(), TRUE,
        REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET | REG_NOTIFY_CHANGE_ATTRIBUTES, watch.changed.Get(), TRUE);
}

// Opens the cache's key (again: it may have been removed and made anew) and
// asks to be told of any change below it. A cache not made yet holds nothing
// to compare; any other failure is logged, as every save then compares in full.
bool Arm(SWatch& watch)
{
    const LONG code = Register(watch);
    if (code == ERROR_SUCCESS || code == ERROR_FILE_NOT_FOUND) {
        watch.failureLogged = false;
        return code == ERROR_SUCCESS;
    }
    if (!watch.failureLogged)
        GetAppLog().Write(LOG_ERR, L"ProductCacheWatch",
            L"HKEY_CURRENT_USER\\%s is not followed: each save compares every entry of the cache, Code: %i",
            REG_KEY_PRODUCTS, static_cast<int>(code));
    watch.failureLogged = true;
    return false;
}

} // namespace

bool CProductCacheWatch::BeginSave()
{
    SWatch& watch = Watch();
    CProductCacheStamps::Start();
    // Taken before the save writes, and no reading begins while it does.
    watch.reading = CProductCacheStamps::Current();
    CBackgroundHold::Begin();
    watch.saving = true;
    watch.figures = SSaveFigures();
    const bool quiet = watch.armed && WaitForSingleObject(watch.changed.Get(), 0) == WAIT_TIMEOUT;
    if (!quiet)
        Seen().fetch_add(1);
    // Armed before the save looks at anything: a change made while it runs,
    // its own writes included, makes the next save compare in full.
    watch.armed = quiet || Arm(watch);
    watch.quiet = quiet;
    return quiet;
}

bool CProductCacheWatch::SaveIsQuiet() { return Watch().quiet; }

unsigned long CProductCacheWatch::ChangesSeen() { return Seen().load(); }

const SStampReading* CProductCacheWatch::SaveReading() { return Watch().reading.get(); }

bool CProductCacheWatch::InSave() { return Watch().saving; }

CProductCacheWatch::SSaveFigures& CProductCacheWatch::Figures() { return Watch().figures; }

void CProductCacheWatch::EndSave()
{
    SWatch& watch = Watch();
    watch.quiet = false;
    watch.saving = false;
    watch.reading.reset();
    CBackgroundHold::End();
}

void CProductCacheWatch::BeforeRead()
{
    SWatch& watch = Watch();
    CProductCacheStamps::Start();
    // An armed watch keeps what it has seen since it was armed.
    if (!watch.armed)
        watch.armed = Arm(watch);
}

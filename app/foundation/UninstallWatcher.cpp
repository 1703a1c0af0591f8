#include "foundation/UninstallWatcher.h"

#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/Worker.h"

namespace {

CWorkerSlot& WatchSlot()
{
    static CWorkerSlot slot;
    return slot;
}

void UninstallWatchThread(const CWorkerRun& run, const SUninstallWatchSettings& settings)
{
    CRegKey key;
    if (key.Open(settings.root, settings.path, KEY_NOTIFY | settings.view) != ERROR_SUCCESS)
        return; // no access: the watch does not run, nothing is reported
    while (!run.IsCancelled()) {
        // A fresh event per pass: the registration signals it once.
        CScopedHandle changed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!changed)
            return;
        if (RegNotifyChangeKeyValue(
                key.Get(), TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET, changed.Get(), TRUE)
            != ERROR_SUCCESS)
            return;
        if (settings.onArmed)
            settings.onArmed();
        HANDLE handles[2] = { changed.Get(), run.CancelEvent() };
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0)
            return; // stopped, or the wait failed
        if (run.WaitCancelled(settings.settleMs))
            return;
        run.Send(WM_SOFTWARE_CHANGED, 0, 0);
    }
}

} // namespace

bool CUninstallWatcher::Start(HWND window, const SUninstallWatchSettings& settings)
{
    return WatchSlot().Start(window, [settings](const CWorkerRun& run) { UninstallWatchThread(run, settings); });
}

void CUninstallWatcher::Stop()
{
    WatchSlot().Stop();
    WatchSlot().Join();
}

bool CUninstallWatcher::IsRunning() { return WatchSlot().IsRunning(); }

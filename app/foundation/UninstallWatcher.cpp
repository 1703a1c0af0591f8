#include "foundation/UninstallWatcher.h"

#include <algorithm>
#include <memory>

#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/Worker.h"

namespace {

CWorkerSlot& WatchSlot()
{
    static CWorkerSlot slot;
    return slot;
}

// One watched location: its key when it exists, else the key's parent,
// watched for the creation of subkeys only, until the key is there.
class CWatchedLocation {
public:
    explicit CWatchedLocation(const SWatchedKey& where)
        : m_where(where)
    {
    }

    // Opens the key, else its parent; false when neither can be opened.
    bool Open()
    {
        m_key.Close();
        m_armed = false;
        m_atParent = false;
        if (m_key.Open(m_where.root, m_where.path, KEY_NOTIFY | m_where.view) == ERROR_SUCCESS)
            return true;
        const size_t slash = m_where.path.rfind(L'\\');
        if (slash == std::wstring::npos || slash == 0)
            return false;
        m_atParent = true;
        return m_key.Open(m_where.root, m_where.path.substr(0, slash), KEY_NOTIFY | m_where.view) == ERROR_SUCCESS;
    }

    // Registers for the next change, unless a registration waits; false when
    // the registration fails (the location is then no longer watched).
    bool Arm()
    {
        if (m_armed)
            return true;
        // A fresh event per registration: each signals its event once.
        m_changed.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_changed)
            return false;
        const DWORD filter = m_atParent ? REG_NOTIFY_CHANGE_NAME : REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        if (RegNotifyChangeKeyValue(m_key.Get(), m_atParent ? FALSE : TRUE, filter, m_changed.Get(), TRUE)
            != ERROR_SUCCESS)
            return false;
        m_armed = true;
        return true;
    }

    bool IsArmed() const { return m_armed; }
    HANDLE Event() const { return m_changed.Get(); }
    bool IsSignalled() const { return m_armed && WaitForSingleObject(m_changed.Get(), 0) == WAIT_OBJECT_0; }

    // After the event fired: opens the key again (it may have been made or
    // deleted meanwhile), to be armed anew. True when the installed software
    // may have changed: always for the key itself; for its parent only once
    // the key exists. False too when the location cannot be opened any more
    // (see IsOpen).
    bool TakeChange()
    {
        const bool wasAtParent = m_atParent;
        if (!Open())
            return false;
        return !wasAtParent || !m_atParent;
    }

    bool IsOpen() const { return m_key.IsOpen(); }

private:
    SWatchedKey m_where;
    CRegKey m_key;
    bool m_atParent = false;
    bool m_armed = false;
    CScopedHandle m_changed;
};

using Locations = std::vector<std::unique_ptr<CWatchedLocation>>;

// Takes the change of every location whose event fired; true when one may
// have changed the installed software. Locations that can no longer be
// opened are dropped.
bool TakeChanges(Locations& locations)
{
    bool changed = false;
    for (std::unique_ptr<CWatchedLocation>& location : locations)
        if (location->IsSignalled())
            changed = location->TakeChange() || changed;
    locations.erase(std::remove_if(locations.begin(), locations.end(),
                        [](const std::unique_ptr<CWatchedLocation>& location) { return !location->IsOpen(); }),
        locations.end());
    return changed;
}

// Registers every location that waits for it, dropping those that fail;
// false when none is left to watch.
bool ArmAll(Locations& locations, const SUninstallWatchSettings& settings)
{
    const bool fresh = std::any_of(locations.begin(), locations.end(),
        [](const std::unique_ptr<CWatchedLocation>& location) { return !location->IsArmed(); });
    locations.erase(std::remove_if(locations.begin(), locations.end(),
                        [](const std::unique_ptr<CWatchedLocation>& location) { return !location->Arm(); }),
        locations.end());
    if (locations.empty())
        return false;
    if (fresh && settings.onArmed)
        settings.onArmed();
    return true;
}

void UninstallWatchThread(const CWorkerRun& run, const SUninstallWatchSettings& settings)
{
    Locations locations;
    for (const SWatchedKey& where : settings.keys) {
        auto location = std::make_unique<CWatchedLocation>(where);
        // No access, or not even the parent exists: that location is not watched.
        if (location->Open())
            locations.push_back(std::move(location));
    }
    while (!run.IsCancelled()) {
        if (!ArmAll(locations, settings))
            return; // nothing left to watch: nothing is reported
        std::vector<HANDLE> handles;
        for (const std::unique_ptr<CWatchedLocation>& location : locations)
            handles.push_back(location->Event());
        handles.push_back(run.CancelEvent());
        // At most MAXIMUM_WAIT_OBJECTS: the scan reads three locations.
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
        if (woken >= WAIT_OBJECT_0 + locations.size())
            return; // stopped, or the wait failed
        // A subkey made beside a key that is still missing is no change of the software.
        if (!TakeChanges(locations))
            continue;
        if (run.WaitCancelled(settings.settleMs))
            return;
        // What changed during the settle time is what this message reports too.
        TakeChanges(locations);
        // Registered again before the message: a change made while the
        // window handles it may come after the rescan read its location, so
        // it gives one more message.
        if (!ArmAll(locations, settings))
            return;
        run.Send(WM_SOFTWARE_CHANGED, 0, 0);
    }
}

} // namespace

std::vector<SWatchedKey> UninstallLocations(const std::wstring& path)
{
    return { { HKEY_LOCAL_MACHINE, path, KEY_WOW64_32KEY }, { HKEY_LOCAL_MACHINE, path, KEY_WOW64_64KEY },
        { HKEY_CURRENT_USER, path, KEY_WOW64_32KEY } };
}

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

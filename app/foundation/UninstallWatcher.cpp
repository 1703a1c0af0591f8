#include "foundation/UninstallWatcher.h"

#include <algorithm>
#include <memory>

#include "foundation/Log.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/Worker.h"

namespace {

const wchar_t kLog[] = L"UninstallWatch";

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

    // Opens the key, else its parent; false when neither can be opened (the
    // location is then not followed, and the log says so).
    bool Open()
    {
        m_key.Close();
        m_armed = false;
        m_atParent = false;
        LONG code = m_key.Open(m_where.root, m_where.path, KEY_NOTIFY | m_where.view);
        if (code == ERROR_SUCCESS)
            return true;
        const size_t slash = m_where.path.rfind(L'\\');
        if (slash != std::wstring::npos && slash != 0) {
            m_atParent = true;
            const LONG parentCode = m_key.Open(m_where.root, m_where.path.substr(0, slash), KEY_NOTIFY | m_where.view);
            if (parentCode == ERROR_SUCCESS)
                return true;
            // A key that is missing is told by its parent's failure.
            if (code == ERROR_FILE_NOT_FOUND)
                code = parentCode;
        }
        LogNotFollowed(L"neither the key nor its parent can be opened", code);
        return false;
    }

    // Registers for the next change, unless a registration waits; false when
    // the registration fails (the location is then no longer followed, and
    // the log says so).
    bool Arm()
    {
        if (m_armed)
            return true;
        // A fresh event per registration: each signals its event once.
        m_changed.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!m_changed) {
            LogNotFollowed(L"no event for its change notification", static_cast<LONG>(GetLastError()));
            return false;
        }
        const DWORD filter = m_atParent ? REG_NOTIFY_CHANGE_NAME : REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
        const LONG code
            = RegNotifyChangeKeyValue(m_key.Get(), m_atParent ? FALSE : TRUE, filter, m_changed.Get(), TRUE);
        if (code != ERROR_SUCCESS) {
            LogNotFollowed(L"its change notification cannot be registered", code);
            return false;
        }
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

    // "HKEY_LOCAL_MACHINE\...\Uninstall (64-bit view)": the location as the log names it.
    std::wstring Name() const
    {
        if (m_where.root != HKEY_LOCAL_MACHINE)
            return L"HKEY_CURRENT_USER\\" + m_where.path;
        return L"HKEY_LOCAL_MACHINE\\" + m_where.path
            + (m_where.view == KEY_WOW64_64KEY ? L" (64-bit view)" : L" (32-bit view)");
    }

private:
    void LogNotFollowed(const wchar_t* why, LONG code) const
    {
        GetAppLog().Write(
            LOG_ERR, kLog, L"%s is not followed: %s, Code: %i", Name().c_str(), why, static_cast<int>(code));
    }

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
            break;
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
            break;
        run.Send(WM_SOFTWARE_CHANGED, 0, 0);
    }
    if (locations.empty())
        GetAppLog().Write(LOG_ERR, kLog,
            L"No uninstall location is followed: the program list follows installs and uninstalls only when it "
            L"is refreshed or a search runs");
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

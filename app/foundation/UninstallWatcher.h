#pragma once
// The uninstall-key watcher: tells a window when the machine's installed
// software changes, so that the program list follows installs and uninstalls.
//
// One watcher per process, on the worker pattern of Worker.h. Its thread waits
// for a change under HKLM's uninstall key (native view only, whole subtree,
// names and values), lets an installer's burst of changes settle, then sends
// WM_SOFTWARE_CHANGED (0, 0) and waits until the window has handled it. A
// change made while the window handles the message is seen by that rescan,
// not reported again. The thread waits on its change event and on the run's
// stop event, so Stop wakes it at once, also during the settle time; it keeps
// its own copy of the window handle.
#include <windows.h>

#include <functional>
#include <string>

#include "foundation/QlbDefs.h"

#ifdef _WIN64
const REGSAM kNativeRegistryView = KEY_WOW64_64KEY;
#else
const REGSAM kNativeRegistryView = KEY_WOW64_32KEY;
#endif

struct SUninstallWatchSettings {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring path = REG_KEY_UNINSTALL;
    REGSAM view = kNativeRegistryView;
    DWORD settleMs = 5000;
    // Called on the watcher thread each time it has registered for the next
    // change (tests wait for it before they change the key).
    std::function<void()> onArmed;
};

class CUninstallWatcher {
public:
    // False when a watch already runs or its thread cannot start.
    static bool Start(HWND window, const SUninstallWatchSettings& settings = SUninstallWatchSettings());
    // Stops the watch and waits for its thread, dispatching messages the
    // watcher sends meanwhile; a message on its way is dropped.
    static void Stop();
    static bool IsRunning();
};

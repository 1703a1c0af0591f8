#pragma once
// The uninstall-key watcher: tells a window when the installed software
// changes, so that the program list follows installs, updates and uninstalls.
//
// One watcher per process, on the worker pattern of Worker.h. Its thread
// watches every location that the installed-software scan reads (the machine
// hive's uninstall key in the 32-bit and in the 64-bit view, and the user's;
// whole subtree, names and values): an installer of a 32-bit program writes
// to the 32-bit view or to the user's hive, whichever build runs. A location
// whose key does not exist yet is watched at its parent, for the key's
// creation only. After a change the thread lets an installer's burst of
// changes settle (in any of the locations), then sends WM_SOFTWARE_CHANGED
// (0, 0) once and waits until the window has handled it. It registers again
// before it sends: a change made while the window handles the message, which
// that rescan may not have seen, gives one more message after the settle time.
// The thread waits on its change events and on the run's stop event, so Stop
// wakes it at once, also during the settle time; it keeps its own copy of the
// window handle.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/QlbDefs.h"

// One key that the watcher watches, in one registry view.
struct SWatchedKey {
    HKEY root = HKEY_LOCAL_MACHINE;
    std::wstring path;
    REGSAM view = 0; // KEY_WOW64_32KEY or KEY_WOW64_64KEY
};

// The locations where the installed-software scan reads the uninstall key
// path (inventory/scan/SoftwareScanner.cpp, its three passes): the machine
// hive in the 32-bit program's default view (named, as the scan names it)
// and in the 64-bit view, and the user's hive. On 32-bit Windows both machine
// views are the same key, and one change gives one message all the same.
std::vector<SWatchedKey> UninstallLocations(const std::wstring& path = REG_KEY_UNINSTALL);

struct SUninstallWatchSettings {
    std::vector<SWatchedKey> keys = UninstallLocations();
    DWORD settleMs = 5000;
    // Called on the watcher thread each time it has registered for the next
    // change of every location it watches (tests wait for it before they
    // change a key).
    std::function<void()> onArmed;
};

class CUninstallWatcher {
public:
    // False when a watch already runs or its thread cannot start. A
    // location that cannot be opened or registered is not followed, and the
    // log names it; a watch left with none ends, with a log line, and
    // reports nothing.
    static bool Start(HWND window, const SUninstallWatchSettings& settings = SUninstallWatchSettings());
    // Stops the watch and waits for its thread, dispatching messages the
    // watcher sends meanwhile; a message on its way is dropped.
    static void Stop();
    static bool IsRunning();
};

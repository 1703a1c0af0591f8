#pragma once
// One running instance of the program per user: a named event. The first
// instance creates it and watches it on a thread of its own; a later one
// finds it, signals it and ends. Each signal makes the watcher post a
// message (WM_SECOND_INSTANCE) to the window set as its target (the tray
// window), which then takes over what the later instance handed on.
//
// The watcher only posts, so stopping it never waits on the main thread;
// Stop is still bounded and keeps dispatching sent messages.
#include "kit/app/Thread.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

class CSingleInstance {
public:
    enum class ECheck {
        First, // this process owns the event and may start the watcher
        Other, // another instance owns it (signalled when asked)
        NoEvent, // the event could not be made: run without protection
    };

    explicit CSingleInstance(std::wstring eventName);
    // Stops the watcher (bounded) and closes the event.
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // "Local\Quellbrook_<user>_<GUID>", or without the user's part when the
    // user name is empty.
    static std::wstring EventName(const std::wstring& userName);
    // The name for the user this process runs as.
    static std::wstring EventNameForThisUser();

    ECheck Check(bool signal);
    // Posts message to the target at each signal; false when the event is not
    // this process's own or the thread does not start.
    bool StartWatcher(UINT message);
    // The window the watcher posts to; null: the signal is dropped.
    void SetTarget(HWND target) { m_shared->target = target; }
    // Stop flag, signal, then a wait for the thread of at most timeoutMs;
    // false when it still runs.
    bool Stop(DWORD timeoutMs);
    bool IsWatching() const { return m_watcher.IsRunning(); }

private:
    // What the watcher thread shares; it holds its own reference, so a
    // thread that outlives a bounded Stop never touches freed memory.
    struct SShared {
        CScopedHandle event;
        std::atomic<bool> stop { false };
        std::atomic<HWND> target { nullptr };
    };

    std::wstring m_sName;
    std::shared_ptr<SShared> m_shared;
    bool m_bOwner = false;
    kit::Thread m_watcher;
};

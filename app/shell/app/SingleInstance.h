#pragma once
// One running instance of the program per user, through two named objects:
// - a mutex that the instance's main thread holds for the life of the
//   process (the system lets it go when the process ends, whatever way), and
// - an event that exists while the instance takes over later starts. It
//   watches the event on a thread of its own; a later start signals it and
//   ends, and each signal makes the watcher post a message
//   (WM_SECOND_INSTANCE) to its target window (the tray window), which then
//   takes over what the later start handed on. The watcher starts only once
//   that window exists: a signal given while the instance still starts stays
//   in the event until then, so no later start is dropped.
//
// An instance that is ending withdraws the event first (Withdraw) and still
// holds the mutex while it finishes what it writes. A start that finds the
// mutex held but no event waits for the mutex: for the ending instance to be
// gone, or for an instance that is still starting to make its event. So a
// start never hands its work to an instance that will not take it, and never
// ends without a window because another one was just ending.
//
// A start runs only while it holds the mutex: never two instances. A wait
// that lasts shows a notice (the earlier instance is still closing) with a
// way to give up; when the earlier instance does not end within the bound,
// the start says so and ends, touching none of that instance's data.
//
// The watcher only posts, so stopping it never waits on the main thread;
// Stop is still bounded and keeps dispatching sent messages.
#include "foundation/ScopedHandle.h"
#include "kit/app/Thread.h"

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

class CSingleInstance {
public:
    enum class ECheck {
        First, // this process is the running instance and may start the watcher
        Other, // another instance runs and takes over (signalled when asked)
        NoEvent, // the objects could not be made: run without protection
        GaveUp, // the user gave up waiting for an earlier instance that is ending
        NotEnded, // an earlier instance did not end within the bound
    };

    // What a start shows while it waits for an earlier instance that is ending.
    class IWaitNotice {
    public:
        virtual ~IWaitNotice() = default;
        // The wait has lasted long enough to be seen: shows the notice.
        virtual void Show() = 0;
        // Called while the notice is shown, whenever messages arrive and at
        // least every few tens of milliseconds: runs the notice's messages.
        // True once the user has given up waiting.
        virtual bool Pump() = 0;
        // The wait is over, whichever way: the notice goes.
        virtual void Close() = 0;
        // The earlier instance did not end within the bound: tells the user
        // that this start ends.
        virtual void ReportNotEnded() = 0;
    };

    // How long a start waits for an earlier instance that is ending.
    static const DWORD kEndingWaitMs = 30000;
    // How long it waits before it shows the notice.
    static const DWORD kNoticeAfterMs = 2000;

    explicit CSingleInstance(std::wstring eventName);
    // Stops the watcher (bounded), closes the event and lets the mutex go.
    // Runs on the thread that called Check.
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // "Local\Quellbrook_<user>_<GUID>", or without the user's part when the
    // user name is empty. The mutex has the same name with "_Running" added.
    static std::wstring EventName(const std::wstring& userName);
    static std::wstring MutexName(const std::wstring& eventName);
    // The name for the user this process runs as.
    static std::wstring EventNameForThisUser();

    // Called once, on the thread that lives as long as the process (the
    // mutex belongs to it). Waits at most endingWaitMs for an earlier
    // instance that is ending (or still starting); after noticeAfterMs of it
    // the notice shows (none: the wait shows nothing, as a silent start's).
    // First only while this process holds the mutex.
    ECheck Check(bool signal, IWaitNotice* notice = nullptr, DWORD endingWaitMs = kEndingWaitMs,
        DWORD noticeAfterMs = kNoticeAfterMs);
    // Posts message to target at each signal, one given before this call
    // too; false when the event is not this process's own, target is no
    // window or the thread does not start.
    bool StartWatcher(UINT message, HWND target);
    // Stop flag, signal, then a wait for the thread of at most timeoutMs;
    // false when it still runs.
    bool Stop(DWORD timeoutMs);
    bool IsWatching() const { return m_watcher.IsRunning(); }
    // Check found this process the first: its event takes later starts.
    bool IsOwner() const { return m_bOwner; }
    // The instance is ending: it takes over no later start from now on. The
    // watcher stops (waited for at most timeoutMs) and the event goes; the
    // mutex stays held until the object goes, so a later start waits until
    // then.
    void Withdraw(DWORD timeoutMs);

private:
    // What the watcher thread shares; it holds its own reference, so a
    // thread that outlives a bounded Stop never touches freed memory.
    struct SShared {
        CScopedHandle event;
        std::atomic<bool> stop { false };
    };

    std::wstring m_sName;
    std::shared_ptr<SShared> m_shared;
    CScopedHandle m_running; // the mutex
    bool m_bHoldsMutex = false;
    bool m_bOwner = false;
    kit::Thread m_watcher;
};

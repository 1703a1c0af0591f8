#pragma once
// A plain thread of the program (_beginthreadex, the one way threads are
// started). The body runs under catch(...): an exception ends the thread
// with exit code kExceptionExitCode and is logged, never propagated.
//
// The main thread never blocks on a thread that may SendMessage to it: Join
// waits with foundation's WaitDispatchingSent, which keeps dispatching the
// messages other threads send meanwhile.
#include "foundation/ScopedHandle.h"

#include <windows.h>

#include <functional>

namespace kit {

class Thread {
public:
    using Body = std::function<unsigned()>;
    static constexpr unsigned kExceptionExitCode = 0xE0000001;

    Thread() = default;
    // Closes the handle; a thread still running runs on (it owns its body).
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts body on a new thread. False, doing nothing, while a thread of
    // this object still runs, or when the thread cannot be started.
    bool Start(Body body);
    // Waits for the end of the thread, dispatching sent messages meanwhile;
    // true when it has ended (or none was started), false on time-out.
    bool Join(DWORD timeoutMs = INFINITE);
    bool IsRunning() const;
    // The exit code of an ended thread; STILL_ACTIVE while it runs.
    DWORD ExitCode() const;
    HANDLE Handle() const { return m_thread.Get(); }
    DWORD Id() const { return m_id; }

private:
    CScopedHandle m_thread;
    DWORD m_id = 0;
};

} // namespace kit

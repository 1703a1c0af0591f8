/*
 * Starts threads with _beginthreadex, handing each one a heap copy of its body. ThreadMain runs
 * that body, logs an exception and deletes it. The object keeps only the thread's handle and id,
 * and Join, IsRunning and ExitCode all work on that handle.
 */
#include "kit/app/Thread.h"

#include "foundation/Log.h"
#include "foundation/Worker.h"

#include <process.h>

namespace kit {

namespace {

    unsigned __stdcall ThreadMain(void* context)
    {
        Thread::Body* body = static_cast<Thread::Body*>(context);
        // The code is preset, so the exception path returns kExceptionExitCode.
        unsigned code = Thread::kExceptionExitCode;
        try {
            code = (*body)();
        } catch (...) {
            GetAppLog().Write(LOG_ERR, L"Kit", L"exception in thread %lu", ::GetCurrentThreadId());
        }
        // The thread deletes its body itself, so the body outlives a Thread object destroyed while
        // it runs.
        delete body;
        return code;
    }

} // namespace

bool Thread::Start(Body body)
{
    if (IsRunning() || !body)
        return false;
    Body* owned = new Body(std::move(body));
    unsigned id = 0;
    const uintptr_t handle = _beginthreadex(nullptr, 0, ThreadMain, owned, 0, &id);
    // When the thread could not start, the body is never run, so Start frees it here.
    if (handle == 0) {
        delete owned;
        return false;
    }
    m_thread.Reset(reinterpret_cast<HANDLE>(handle));
    m_id = id;
    return true;
}

bool Thread::Join(DWORD timeoutMs)
{
    if (!m_thread)
        return true;
    return WaitDispatchingSent(m_thread.Get(), timeoutMs);
}

bool Thread::IsRunning() const { return m_thread && ::WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT; }

DWORD Thread::ExitCode() const
{
    DWORD code = 0;
    // With no handle, or when the query fails, the result is 0.
    if (!m_thread || !::GetExitCodeThread(m_thread.Get(), &code))
        return 0;
    return code;
}

} // namespace kit

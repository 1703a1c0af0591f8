#pragma once
// Background jobs: the one pattern every worker of the program follows.
//
// - Each job kind has one process-wide CWorkerSlot. Its running flag is set
//   by Start and cleared when that run's thread ends, when the run is
//   stopped, or at once when its thread fails to start; a Start while the
//   flag is set does nothing. Flag and run generation share one atomic word,
//   so an old thread that ends late never clears the flag of a newer run.
// - Each run has its own cancellation token, the CWorkerRun handed to the
//   thread body. Stop cancels it: the body checks IsCancelled between its
//   steps, waits on CancelEvent (or WaitCancelled) instead of sleeping, and a
//   cancelled run delivers nothing. A run started after Stop has a new token
//   and never receives the old run's result.
// - The job object is shared with its thread: the body holds a reference
//   (typically a captured std::shared_ptr), so the owner may drop its own at
//   any time; the object goes when the thread is done with it.
// - Workers never touch windows. They report with CWorkerRun::Send, a
//   blocking SendMessage to the owner window, routed through a message-only
//   relay window that Start creates on the owner's thread. The relay checks
//   the token on the owner's thread, in order with Stop, so even a message
//   already on its way when Stop ran is dropped. The payload (lParam) stays
//   owned by the worker and is valid only while the handler runs.
// - A worker that fills an object the owner reads works on a copy of its own
//   and hands the result over with CWorkerRun::Deliver: the hand-over runs on
//   the owner's thread, right before the handler and only while the run is
//   current, so the owner never sees the object half-filled or changed by a
//   run it has stopped.
// - The owner never blocks on a worker that may be sending to it: Join waits
//   with MsgWaitForMultipleObjects and keeps dispatching sent messages.
//
// - The program's end: once the quit has begun (CWorkerSlot::CloseAll) no
//   slot starts a run any more, whatever asks for one. A worker that writes
//   what must be whole holds a CWorkerWrite over those writes; the last step
//   of the end (CWorkerWrite::EndAll) waits for the writes that run and lets
//   no new one begin, so that a process that ends while its jobs still wait
//   (on a file, on the service) leaves each such write whole or absent.
//
// Start, Stop and Join are called on the owner window's thread (for a job
// without a window: on one thread of the caller's choice).
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/ScopedHandle.h"

class CWorkerRun {
public:
    CWorkerRun(const CWorkerRun&) = delete;
    CWorkerRun& operator=(const CWorkerRun&) = delete;

    bool IsCancelled() const;
    // Manual-reset event, signalled when the run is stopped.
    HANDLE CancelEvent() const { return m_cancelEvent.Get(); }
    // Waits up to timeoutMs and wakes early on Stop; true when cancelled.
    bool WaitCancelled(DWORD timeoutMs) const;
    // Blocking send to the owner window; nothing (0) once the run is cancelled
    // or when the run has no owner window.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) const;
    // Runs handOver on the owner's thread and then sends the message, both
    // only while the run is current (checked there, in order with Stop);
    // nothing (0) otherwise. A run without a relay (its owner window belongs
    // to another thread than the one that started it) runs handOver on the
    // worker's thread right before the send. handOver must not throw.
    LRESULT Deliver(UINT message, WPARAM wParam, LPARAM lParam, const std::function<void()>& handOver) const;
    HWND Owner() const { return m_owner; }

private:
    friend class CWorkerSlot;
    CWorkerRun(std::shared_ptr<std::atomic<unsigned>> state, unsigned word, HWND owner);

    std::shared_ptr<std::atomic<unsigned>> m_state;
    unsigned m_word; // the slot's state word while this run is current
    HWND m_owner;
    HWND m_relay = nullptr;
    CScopedHandle m_cancelEvent;
};

class CWorkerSlot {
public:
    using Body = std::function<void(const CWorkerRun&)>;
    using ThreadStarter = HANDLE (*)(unsigned(__stdcall* proc)(void*), void* context);

    CWorkerSlot();
    // Cancels what still runs; does not wait for it.
    ~CWorkerSlot();
    CWorkerSlot(const CWorkerSlot&) = delete;
    CWorkerSlot& operator=(const CWorkerSlot&) = delete;

    // Sets the running flag and runs body on a new thread. False, doing
    // nothing, while a run is going; false with the flag cleared again when
    // the thread cannot be started.
    bool Start(HWND owner, Body body);
    // Clears the running flag and cancels every run of this slot.
    void Stop();
    bool IsRunning() const;
    // Waits until every thread of this slot has ended, dispatching sent
    // messages meanwhile; false on time-out.
    bool Join(DWORD timeoutMs = INFINITE);
    // True when no thread of this slot is left (nothing is dispatched).
    bool IsIdle() const;

    // Tests replace the thread start to make it fail.
    void SetThreadStarter(ThreadStarter starter) { m_starter = starter; }

    // The quit has begun: from now on Start starts nothing, in every slot.
    static void CloseAll();
    static bool IsClosed();
    // Tests that quit a program in process start the next one here.
    static void ReopenAllForTests();

private:
    struct SRunRecord {
        std::shared_ptr<CWorkerRun> run;
        CScopedHandle thread;
    };
    void Prune();

    std::shared_ptr<std::atomic<unsigned>> m_state; // generation << 1 | running
    std::vector<SRunRecord> m_runs; // owner thread only
    ThreadStarter m_starter;
};

// A section of writes that must be whole, held by the worker that writes:
// it begins unless the process is ending (then the worker writes nothing).
class CWorkerWrite {
public:
    CWorkerWrite();
    ~CWorkerWrite();
    CWorkerWrite(const CWorkerWrite&) = delete;
    CWorkerWrite& operator=(const CWorkerWrite&) = delete;

    // False: the process is ending and the writes must not begin.
    bool Begun() const { return m_bBegun; }

    // The process is about to end: lets no section begin any more and waits
    // at most timeoutMs for those that run; false when one still runs.
    static bool EndAll(DWORD timeoutMs);
    static void ReopenForTests();

private:
    bool m_bBegun;
};

// Waits for a thread (or any handle) while dispatching the messages other
// threads send to this one; false on time-out or failure.
bool WaitDispatchingSent(HANDLE handle, DWORD timeoutMs = INFINITE);

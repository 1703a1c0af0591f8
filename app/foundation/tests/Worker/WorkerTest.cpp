/*
 * Exercises CWorkerSlot, which runs one callable at a time on its own thread and hands it a
 * CWorkerRun for sending to a window and waiting for cancellation. Stop cuts a run loose so that
 * its later sends are dropped and a new run can start, and Join waits while dispatching sends
 * aimed at the calling thread. The static CloseAll and CWorkerWrite::EndAll affect every slot and
 * write in the process, so those tests reopen them at their end. CGate holds a worker at a chosen
 * point, and SJob tracks how long captured state lives.
 */
#include "foundation/Worker.h"

#include <gtest/gtest.h>

#include <atomic>

#include "TestMessageWindow.h"
#include "foundation/ScopedHandle.h"
#include "TestFixtures.h"

namespace {

// A private message number for results, placed above WM_USER so it stays out of the system range.
const UINT kResultMessage = WM_USER + 100;

// A gate a worker waits at until the test opens it.
class CGate {
public:
    // A manual-reset event created unsignalled, so once Open is called every later Pass returns at
    // once.
    CGate()
        : m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    void Open() { SetEvent(m_event.Get()); }
    // A gate that is never opened holds a worker for at most 30 seconds instead of forever.
    void Pass() const { WaitForSingleObject(m_event.Get(), 30000); }

private:
    CScopedHandle m_event;
};

// Counts its own destruction in a counter owned by the test, which shows when the last shared_ptr
// copy let go.
struct SJob {
    explicit SJob(std::atomic<int>* destroyed)
        : m_destroyed(destroyed)
    {
    }
    ~SJob() { ++*m_destroyed; }
    std::atomic<int>* m_destroyed;
};

// A thread starter that always fails with a null handle, to drive Start down its failure path.
HANDLE FailingStarter(unsigned(__stdcall*)(void*), void*) { return nullptr; }

} // namespace

TEST(WorkerTest, RunDeliversOnceAndASecondStartDoesNothing)
{
    CTestMessageWindow sink;
    CWorkerSlot slot;
    CGate gate;
    // The run waits at the gate, so the slot is still busy when the second Start is tried and
    // refused. That lambda never runs, which leaves wParam 7 as the only message.
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) {
        gate.Pass();
        run.Send(kResultMessage, 7, 0);
    }));
    EXPECT_TRUE(slot.IsRunning());
    EXPECT_FALSE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) { run.Send(kResultMessage, 8, 0); }));
    gate.Open();
    ASSERT_TRUE(sink.WaitForMessage(kResultMessage));
    ASSERT_TRUE(slot.Join(10000));
    EXPECT_FALSE(slot.IsRunning());
    sink.Pump();
    ASSERT_EQ(1u, sink.CountAll());
    EXPECT_EQ(7u, sink.Received()[0].wParam);
}

TEST(WorkerTest, NewRunAfterStopReceivesOnlyItsOwnResult)
{
    CTestMessageWindow sink;
    CWorkerSlot slot;
    CGate oldGate, newGate;
    std::atomic<int> oldSendResult { -1 };
    sink.OnMessage(kResultMessage, [](WPARAM, LPARAM) -> LRESULT { return 1; });
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) {
        oldGate.Pass();
        // Send returns the window's answer. The handler answers 1, so a 0 here shows the stopped
        // run's message was not delivered.
        oldSendResult = static_cast<int>(run.Send(kResultMessage, 1, 0));
    }));
    // Stop lets go of the waiting run without joining it, so a new run can start at once while the
    // old thread still lives.
    slot.Stop();
    EXPECT_FALSE(slot.IsRunning());
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) {
        newGate.Pass();
        run.Send(kResultMessage, 2, 0);
    }));

    // The old run ends while the new one still runs: the flag stays the new run's.
    oldGate.Open();
    ASSERT_TRUE(WaitFor([&] { return oldSendResult != -1; }));
    EXPECT_EQ(0, oldSendResult);
    EXPECT_TRUE(slot.IsRunning());

    newGate.Open();
    ASSERT_TRUE(sink.WaitForMessage(kResultMessage));
    ASSERT_TRUE(slot.Join(10000));
    sink.Pump();
    EXPECT_FALSE(slot.IsRunning());
    ASSERT_EQ(1u, sink.CountAll());
    EXPECT_EQ(2u, sink.Received()[0].wParam);
}

TEST(WorkerTest, MessageAlreadyOnItsWayWhenStopRunsIsDropped)
{
    CTestMessageWindow sink;
    CWorkerSlot slot;
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) { run.Send(kResultMessage, 1, 0); }));
    // Wait until the send is queued to this thread, without dispatching it.
    ASSERT_EQ(WAIT_OBJECT_0, MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_SENDMESSAGE));
    // Stop comes after the message is queued but before it is dispatched; the later Pump then
    // finds nothing to dispatch for it.
    slot.Stop();
    ASSERT_TRUE(slot.Join(10000));
    sink.Pump();
    EXPECT_EQ(0u, sink.CountAll());
}

TEST(WorkerTest, JoinKeepsDispatchingAWorkersSend)
{
    CTestMessageWindow sink;
    CWorkerSlot slot;
    std::atomic<LRESULT> answer { 0 };
    // Answers wParam + 1, so the worker's 41 comes back as 42 only if Join dispatched the send to
    // this window.
    sink.OnMessage(kResultMessage, [](WPARAM wParam, LPARAM) -> LRESULT { return static_cast<LRESULT>(wParam) + 1; });
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) { answer = run.Send(kResultMessage, 41, 0); }));
    // Joining at once, without a message loop, must not deadlock the blocked send.
    ASSERT_TRUE(slot.Join(10000));
    EXPECT_EQ(1u, sink.Count(kResultMessage));
    EXPECT_EQ(42, answer);
}

TEST(WorkerTest, StopWakesAWaitingRun)
{
    CTestMessageWindow sink;
    CWorkerSlot slot;
    std::atomic<bool> woke { false };
    ASSERT_TRUE(slot.Start(sink.Handle(), [&](const CWorkerRun& run) {
        // WaitCancelled(INFINITE) can only return because Stop signals the run; woke records that
        // it returned true.
        woke = run.WaitCancelled(INFINITE);
        run.Send(kResultMessage, 0, 0);
    }));
    slot.Stop();
    ASSERT_TRUE(slot.Join(10000));
    sink.Pump();
    EXPECT_TRUE(woke);
    EXPECT_EQ(0u, sink.CountAll());
}

TEST(WorkerTest, JobObjectLivesAsLongAsItsThreadNeedsIt)
{
    CWorkerSlot slot;
    CGate gate;
    std::atomic<int> destroyed { 0 };
    std::atomic<bool> sawLiveJob { false };
    auto job = std::make_shared<SJob>(&destroyed);
    std::weak_ptr<SJob> watch = job;
    // The lambda holds its own copy of job, so the object outlives the test's reset until the
    // thread is done with it.
    ASSERT_TRUE(slot.Start(nullptr, [&gate, &sawLiveJob, job](const CWorkerRun&) {
        gate.Pass();
        sawLiveJob = job->m_destroyed != nullptr;
    }));
    job.reset(); // the owner lets go while the worker still runs
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(0, destroyed);
    gate.Open();
    ASSERT_TRUE(slot.Join(10000));
    EXPECT_TRUE(sawLiveJob);
    EXPECT_TRUE(watch.expired());
    // Exactly one destruction, after Join: the worker's copy was the last one.
    EXPECT_EQ(1, destroyed);
}

TEST(WorkerTest, FailedThreadStartClearsTheFlag)
{
    CWorkerSlot slot;
    std::atomic<int> destroyed { 0 };
    auto job = std::make_shared<SJob>(&destroyed);
    slot.SetThreadStarter(FailingStarter);
    // The starter fails before any thread exists. A use_count of 1 shows the slot dropped its copy
    // of the lambda, and with it the captured job.
    EXPECT_FALSE(slot.Start(nullptr, [job](const CWorkerRun&) {}));
    EXPECT_FALSE(slot.IsRunning());
    EXPECT_EQ(1, job.use_count()); // the failed start kept no reference

    // A fresh slot with the default starter shows the failure stays with the slot whose starter
    // was replaced.
    CWorkerSlot working;
    std::atomic<bool> ran { false };
    ASSERT_TRUE(working.Start(nullptr, [&](const CWorkerRun&) { ran = true; }));
    ASSERT_TRUE(working.Join(10000));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(working.IsRunning());
}

TEST(WorkerTest, OnceTheQuitHasBegunNoSlotStartsARun)
{
    CWorkerSlot slot;
    // CloseAll is static and reaches every slot, even one made before it; ReopenAllForTests undoes
    // it so later tests can start runs.
    CWorkerSlot::CloseAll();
    std::atomic<bool> ran { false };
    EXPECT_FALSE(slot.Start(nullptr, [&](const CWorkerRun&) { ran = true; }));
    EXPECT_FALSE(slot.IsRunning());
    CWorkerSlot::ReopenAllForTests();
    ASSERT_TRUE(slot.Start(nullptr, [&](const CWorkerRun&) { ran = true; }));
    ASSERT_TRUE(slot.Join(10000));
    EXPECT_TRUE(ran);
}

TEST(WorkerTest, TheEndOfTheProcessLeavesEachWriteWholeOrAbsent)
{
    // Two values that belong together, written by a worker with a pause between them.
    std::atomic<int> first { 0 };
    std::atomic<int> second { 0 };
    CGate inSection;
    CWorkerSlot writer;
    ASSERT_TRUE(writer.Start(nullptr, [&](const CWorkerRun&) {
        // Begun tells whether the write may go ahead; it is false once EndAll has run.
        CWorkerWrite write;
        if (!write.Begun())
            return;
        first = 1;
        inSection.Open();
        Sleep(300);
        second = 1;
    }));
    // Waits until first is written, so EndAll runs while the write is half done.
    inSection.Pass();
    // The end waits for the write that runs: both values are there.
    EXPECT_TRUE(CWorkerWrite::EndAll(10000));
    EXPECT_EQ(1, first.load());
    EXPECT_EQ(1, second.load());

    // A write that would begin now does not begin at all.
    CWorkerSlot late;
    std::atomic<bool> wrote { false };
    ASSERT_TRUE(late.Start(nullptr, [&](const CWorkerRun&) {
        CWorkerWrite write;
        if (write.Begun())
            wrote = true;
    }));
    ASSERT_TRUE(late.Join(10000));
    EXPECT_FALSE(wrote);
    ASSERT_TRUE(writer.Join(10000));
    // The ended state is process-wide; without reopening, every later test's writes would be
    // refused.
    CWorkerWrite::ReopenForTests();
    EXPECT_TRUE(CWorkerWrite().Begun());
}

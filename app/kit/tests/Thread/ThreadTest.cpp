// The thread wrapper and its pumping wait.
#include "kit/app/Thread.h"

#include "foundation/ScopedHandle.h"
#include "TestMessageWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

const UINT kWmFromWorker = WM_USER + 5;

TEST(ThreadTest, JoinKeepsServingAWorkerThatSendsToThisThread)
{
    CTestMessageWindow window;
    int handled = 0;
    window.OnMessage(kWmFromWorker, [&](WPARAM wParam, LPARAM) {
        handled += static_cast<int>(wParam);
        return LRESULT(1);
    });
    const HWND target = window.Handle();
    kit::Thread thread;
    ASSERT_TRUE(thread.Start([target] {
        // Each send blocks the worker until this thread's handler has run:
        // a wait that does not dispatch them would never end.
        LRESULT sum = 0;
        for (int i = 1; i <= 3; ++i)
            sum += ::SendMessageW(target, kWmFromWorker, i, 0);
        return static_cast<unsigned>(40 + sum - 1);
    }));
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(6, handled);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(42u, thread.ExitCode());
}

TEST(ThreadTest, OneThreadAtATimeAndExceptionsStayInside)
{
    CScopedHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const HANDLE event = release.Get();
    kit::Thread thread;
    ASSERT_TRUE(thread.Start([event]() -> unsigned {
        ::WaitForSingleObject(event, INFINITE);
        throw std::runtime_error("worker failed");
    }));
    EXPECT_TRUE(thread.IsRunning());
    EXPECT_FALSE(thread.Start([] { return 0u; }));
    EXPECT_FALSE(thread.Join(50));
    ::SetEvent(event);
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(kit::Thread::kExceptionExitCode, thread.ExitCode());
    // Ended: the object starts a new one.
    ASSERT_TRUE(thread.Start([] { return 7u; }));
    ASSERT_TRUE(thread.Join(10000));
    EXPECT_EQ(7u, thread.ExitCode());
}

} // namespace

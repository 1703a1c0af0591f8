// The runtime's TLS library is set up once, before the first context, also
// when several threads make their first contexts at the same time.
#include "service/SoapContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_setUps { 0 };
std::atomic<bool> g_setUpDone { false };

void CountingSetUp()
{
    ++g_setUps;
    soap_ssl_init(); // the real set-up, so the contexts below work as always
    g_setUpDone = true;
}

} // namespace

TEST(TlsSetUp, OnceBeforeAnyContext)
{
    ResetServiceTlsForTests(CountingSetUp);
    std::atomic<bool> go { false };
    std::atomic<int> madeBeforeSetUp { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            while (!go)
                std::this_thread::yield();
            struct soap* soap = NewServiceContext();
            if (!g_setUpDone)
                ++madeBeforeSetUp;
            FreeServiceContext(soap);
        });
    }
    go = true;
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, g_setUps.load());
    EXPECT_EQ(0, madeBeforeSetUp.load());
    InitServiceTls();
    EXPECT_EQ(1, g_setUps.load());
    ResetServiceTlsForTests(nullptr);
}

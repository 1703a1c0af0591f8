// The shutdown step cancels every job and abandons the calls the service
// holds, also those of jobs whose owner object has gone, so it waits for no
// answer (the uploads it cuts off are kept for the next start); and it ends
// an orphaned-entry search that was let go before.
#include "ServiceJobFixture.h"

#include <atomic>

#include "UninstallFixture.h"
#include "foundation/QlbInfos.h"
#include "inventory/jobs/PriceList.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/jobs/ShutdownJobs.h"
#include "inventory/jobs/UnsentUploads.h"
#include "inventory/jobs/UserDataSender.h"
#include "inventory/model/NewsList.h"
#include "inventory/scan/ZombieSearch.h"

TEST_F(ServiceJobTest, ShutdownAbandonsTheCallsTheServiceHolds)
{
    // The service would hold each answer for two minutes, beyond the calls'
    // own receive time-out of one: an ended step has waited for neither.
    const char kHeld[] = "[{\"hold\": \"never\", \"repeat\": true}]";
    const char* const operations[]
        = { "GetLastServerUpdate", "GetMessagesV2", "GetPrices", "RateProduct", "SendMyQBData" };
    for (const char* operation : operations)
        ASSERT_TRUE(m_service.QueueAnswers(operation, kHeld));
    CQlbInfos infos;
    {
        // The owners have gone: the page that asked for the price with its
        // list, the document with its search and news refresh.
        CSoftwareList installed(true);
        auto program = new CSoftwareItem;
        program->SetRegKey(L"key-Tool");
        program->SetDisplayName(L"Tool");
        installed.Add(program);
        auto update = std::make_shared<CServerUpdate>(m_window.Handle());
        update->SetSoftware(installed);
        ASSERT_TRUE(update->Start());
        auto news = std::make_shared<CNewsList>(m_window.Handle());
        ASSERT_TRUE(news->StartRefresh());
        CPriceList prices(m_window.Handle());
        ASSERT_TRUE(prices.Add(L"Program", 7));
        CRatingQueue ratings;
        ratings.Add(12, 0, 4);
        ASSERT_TRUE(CUserDataSender(&infos, 1033).Send(L"Anna", L"anna@example.org"));
        ASSERT_TRUE(WaitFor([&] { return m_service.Requests().size() == 5; }));
    }

    EXPECT_TRUE(ShutdownJobs(20000));
    EXPECT_FALSE(CServerUpdate::IsRunning());
    EXPECT_FALSE(CNewsList::IsRefreshRunning());
    EXPECT_FALSE(CRatingQueue::IsUploading());
    EXPECT_FALSE(CUserDataSender::IsBusy());
    m_window.Pump();
    EXPECT_EQ(0u, m_window.CountAll()); // cancelled: nothing delivered, not even a failure
    // Abandoned, not retried at the other endpoint.
    EXPECT_EQ(5u, m_service.Requests().size());
    EXPECT_TRUE(ShutdownJobs(0)); // nothing left to wait for
    // What the user gave is not lost: kept for the next start.
    const std::vector<SRatingChange> ratings = CUnsentUploads::ReadRatings();
    ASSERT_EQ(1u, ratings.size());
    EXPECT_EQ(12, ratings[0].m_nProductId);
    std::wstring name;
    std::wstring eMail;
    EXPECT_TRUE(CUnsentUploads::ReadUserData(name, eMail));
    EXPECT_EQ(L"Anna", name);
    EXPECT_EQ(L"anna@example.org", eMail);
}

TEST_F(ServiceJobTest, ShutdownEndsAnOrphanedEntrySearchThatWasLetGo)
{
    CUninstallFixture fixture(L"shutdown");
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(fixture.Add(kMachine32, L"Orphan" + std::to_wstring(i),
            { Sz(L"UninstallString", L"C:\\QbNowhere\\" + std::to_wstring(i) + L".exe") }));
    // Each entry as slow as a check of an uninstaller on a share that no
    // longer answers: the whole search would take minutes.
    std::atomic<int> entries { 0 };
    CZombieSearch::SetEntryHook([&] {
        ++entries;
        Sleep(2000);
    });
    {
        CZombieSearch search(fixture.Root());
        ASSERT_TRUE(search.Start(m_window.Handle()));
        ASSERT_TRUE(WaitFor([&] { return entries > 0; }));
        // Stop, as the cleaner's Stop does: the document lets the search go.
        CZombieSearch::Stop();
    }
    EXPECT_TRUE(ShutdownJobs(20000));
    EXPECT_LE(entries.load(), 2);
    CZombieSearch::SetEntryHook(nullptr);
    m_window.Pump();
    EXPECT_EQ(0u, m_window.Count(WM_CLEANER_DONE));
}

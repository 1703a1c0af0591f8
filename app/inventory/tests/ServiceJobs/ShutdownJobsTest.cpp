// The shutdown step joins the job threads that the service holds in their
// calls, also those whose owner object has gone, within its bound.
#include "ServiceJobFixture.h"

#include "foundation/QlbInfos.h"
#include "inventory/jobs/PriceList.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/ShutdownJobs.h"
#include "inventory/jobs/UserDataSender.h"

TEST_F(ServiceJobTest, ShutdownJoinsEveryJobWithinItsBound)
{
    const char kHeld[] = "[{\"hold\": \"exit\", \"repeat\": true}]";
    for (const char* operation : { "GetPrices", "RateProduct", "SendMyQBData" })
        ASSERT_TRUE(m_service.QueueAnswers(operation, kHeld));
    CQlbInfos infos;
    {
        // The page that asked for the price has gone with its list.
        CPriceList prices(m_window.Handle());
        ASSERT_TRUE(prices.Add(L"Program", 7));
        CRatingQueue ratings;
        ratings.Add(12, 0, 4);
        ASSERT_TRUE(CUserDataSender(&infos, 1033).Send(L"Anna", L"anna@example.org"));
        ASSERT_TRUE(WaitFor([&] { return m_service.Requests().size() == 3; }));
    }

    // Held by the service: the step gives up at its bound and says so.
    EXPECT_FALSE(ShutdownJobs(300));

    ASSERT_TRUE(m_service.Control("{\"op\": \"release\", \"gate\": \"exit\"}"));
    EXPECT_TRUE(ShutdownJobs(30000));
    EXPECT_FALSE(CRatingQueue::IsUploading());
    EXPECT_FALSE(CUserDataSender::IsBusy());
    m_window.Pump();
    EXPECT_EQ(0u, m_window.Count(WM_PRICE_RECEIVED)); // cancelled: nothing delivered
    EXPECT_TRUE(ShutdownJobs(0)); // nothing left to wait for
}

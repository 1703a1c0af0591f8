/*
 * Checks the news list's background refresh against the fixture's local service. A list held by
 * shared_ptr starts a download that calls GetMessagesV2, posts WM_NEWS_RECEIVED or
 * WM_REQUEST_FAILED to the fixture window, and drops its reference when its thread ends. Each test
 * waits first for the message and then for use_count to fall to one before reading the list,
 * because only then has the download let go. Queued answers, failing answers, a delayed answer and
 * removed client texts choose the case.
 */
#include "ServiceJobFixture.h"

#include "NewsFixtures.h"
#include "inventory/model/NewsList.h"

namespace {

std::string MessageXml(int id, const std::string& title, bool withCulture)
{
    // The id supplies both the Url suffix and the Id element, and withCulture false leaves out
    // CultureName entirely.
    return "<MessageInfos><Url>http://127.0.0.1/n/" + std::to_string(id)
        + "</Url><ExternUrl>http://127.0.0.1/e</ExternUrl>"
          "<Title>"
        + title + "</Title><Date>2024-04-30T08:00:00Z</Date><Type>news</Type><Id>" + std::to_string(id) + "</Id>"
        + (withCulture ? "<CultureName>en-US</CultureName>" : "") + "</MessageInfos>";
}

std::string MessagesAnswer(const std::string& items)
{
    // QLB_TEST_NS is a string literal joined at compile time with the literals around it.
    return "<GetMessagesV2Response xmlns=\"" QLB_TEST_NS "\"><GetMessagesV2Result>" + items
        + "</GetMessagesV2Result></GetMessagesV2Response>";
}

class NewsDownloadTest : public ServiceJobTest {
protected:
    // A refresh list as the document makes it: the old news, owned by the download.
    std::shared_ptr<CNewsList> MakeRefreshList()
    {
        auto list = std::make_shared<CNewsList>(m_window.Handle());
        // Only the middle item has a nonzero second argument, and it is the one a successful
        // refresh keeps; the other two are the ones replaced.
        list->Add(MakeNews(1, 0, L"old general"));
        list->Add(MakeNews(2, 44, L"program news"));
        list->Add(MakeNews(3, 0, L"old general 2"));
        return list;
    }

    // The download has let go of the list: its thread has ended.
    static bool Ended(const std::shared_ptr<CNewsList>& list) { return list.use_count() == 1; }
};

} // namespace

TEST_F(NewsDownloadTest, KeepsProgramNewsAndReplacesTheGeneralOnes)
{
    // Of the three answered messages, the one without a culture is dropped, and the other two
    // follow the kept program news in answer order.
    ASSERT_TRUE(m_service.QueueAnswers("GetMessagesV2",
        "["
            + Answer(MessagesAnswer(MessageXml(10, "new one", true) + MessageXml(11, "no culture", false)
                + MessageXml(12, "new two", true)))
            + "]"));
    auto list = MakeRefreshList();
    ASSERT_TRUE(list->StartRefresh());
    EXPECT_TRUE(CNewsList::IsRefreshRunning());
    // The message can arrive before the thread has released the list, so both waits are needed
    // before reading it.
    ASSERT_TRUE(m_window.WaitForMessage(WM_NEWS_RECEIVED));
    ASSERT_TRUE(WaitFor([&] { return Ended(list); }));
    EXPECT_FALSE(CNewsList::IsRefreshRunning());
    EXPECT_EQ(0u, m_window.Count(WM_REQUEST_FAILED));
    EXPECT_EQ((std::vector<std::wstring> { L"program news", L"new one", L"new two" }), Titles(*list));
    // A general news item taken from the answer carries product id 0.
    EXPECT_EQ(0, list->GetAt(1)->m_nProductId);

    // What the service was told about the client.
    std::vector<std::string> bodies = Bodies("GetMessagesV2");
    ASSERT_EQ(1u, bodies.size());
    // Language, user GUID and version each appear exactly once and come from the fixture's client
    // information.
    EXPECT_EQ(std::vector<std::string> { "1033" }, Elements(bodies[0], "Language"));
    EXPECT_EQ(std::vector<std::string> { "{11111111-2222-3333-4444-555555555555}" }, Elements(bodies[0], "UserGuid"));
    EXPECT_EQ(std::vector<std::string> { "15.0.1962" }, Elements(bodies[0], "QuellbrookVersion"));
}

TEST_F(NewsDownloadTest, AnAnswerWithoutUsableNewsStillArrives)
{
    // An empty answer still counts as received: every general item is dropped and only the program
    // news stays.
    ASSERT_TRUE(m_service.QueueAnswers("GetMessagesV2", "[" + Answer(MessagesAnswer("")) + "]"));
    auto list = MakeRefreshList();
    ASSERT_TRUE(list->StartRefresh());
    ASSERT_TRUE(m_window.WaitForMessage(WM_NEWS_RECEIVED));
    ASSERT_TRUE(WaitFor([&] { return Ended(list); }));
    EXPECT_EQ(std::vector<std::wstring> { L"program news" }, Titles(*list));
}

TEST_F(NewsDownloadTest, FailureSendsTheFailureBlock)
{
    // Two failures are queued because the call is tried a second time before the refresh gives up.
    ASSERT_TRUE(m_service.QueueAnswers("GetMessagesV2", "[" + FailingAnswer() + "," + FailingAnswer() + "]"));
    auto list = MakeRefreshList();
    ASSERT_TRUE(list->StartRefresh());
    ASSERT_TRUE(m_window.WaitForMessage(WM_REQUEST_FAILED));
    ASSERT_TRUE(WaitFor([&] { return Ended(list); }));
    EXPECT_EQ(0u, m_window.Count(WM_NEWS_RECEIVED));
    // In the failure block every data field is zero or empty; only the status and the result are
    // set.
    EXPECT_EQ(0, m_block.m_bNewData);
    EXPECT_EQ(0, m_block.m_tServerTime);
    EXPECT_EQ(0, m_block.m_nNormalUpdates + m_block.m_nSystemUpdates + m_block.m_nNewsCount);
    EXPECT_EQ(L"", m_block.m_sProgramName);
    EXPECT_EQ(SU_STATUS_NEWS_FAILED, m_block.m_nStatus);
    EXPECT_FALSE(m_block.m_Result.m_bOk);
    EXPECT_NE(0, m_block.m_Result.m_nCode);
    // Nothing was handed over: the list is as it was.
    EXPECT_EQ((std::vector<std::wstring> { L"old general", L"program news", L"old general 2" }), Titles(*list));
}

// The download works on its own copy: while its call runs and after a
// cancel the list stays as it was, for the owner to read.
TEST_F(NewsDownloadTest, CancelDuringTheCallDeliversNothing)
{
    // The 1.5 s delay keeps the call open long enough for the cancel to fall inside it.
    ASSERT_TRUE(m_service.QueueAnswers("GetMessagesV2",
        "[{\"delay\": 1.5, \"body\": " + JsonQuote(MessagesAnswer(MessageXml(10, "late", true))) + "}]"));
    auto list = MakeRefreshList();
    ASSERT_TRUE(list->StartRefresh());
    // Waiting for the logged request makes sure the cancel comes during the call and not before it
    // starts.
    ASSERT_TRUE(WaitFor([&] { return Bodies("GetMessagesV2").size() == 1; }));
    const std::vector<std::wstring> before { L"old general", L"program news", L"old general 2" };
    EXPECT_EQ(before, Titles(*list));
    list->CancelRefresh();
    // Running is already false when CancelRefresh returns, before the thread has ended.
    EXPECT_FALSE(CNewsList::IsRefreshRunning());
    ASSERT_TRUE(WaitFor([&] { return Ended(list); }));
    // Pumping first makes sure any posted message would be counted, so zero means nothing at all
    // was posted after the cancel.
    m_window.Pump();
    EXPECT_EQ(0u, m_window.CountAll());
    EXPECT_EQ(before, Titles(*list));
}

// Nothing is asked, but the refresh ends at once with its failure: the
// frame's busy state waits for that message.
TEST_F(NewsDownloadTest, WithoutClientInformationItFailsAtOnceWithoutARequest)
{
    SetAppRequestTexts(nullptr);
    auto list = MakeRefreshList();
    ASSERT_TRUE(list->StartRefresh());
    ASSERT_TRUE(m_window.WaitForMessage(WM_REQUEST_FAILED));
    ASSERT_TRUE(WaitFor([&] { return Ended(list); }));
    m_window.Pump();
    EXPECT_EQ(1u, m_window.CountAll());
    EXPECT_EQ(SU_STATUS_NEWS_FAILED, m_block.m_nStatus);
    EXPECT_FALSE(m_block.m_Result.m_bOk);
    const std::wstring text = m_block.m_Result.GetText();
    // The failure text starts by naming the class and contains the missing "loginfos" information.
    EXPECT_EQ(0u, text.find(L"NP: CNewsList(")) << testing::PrintToString(text);
    EXPECT_NE(std::wstring::npos, text.find(L") - loginfos")) << testing::PrintToString(text);
    EXPECT_TRUE(m_service.Requests().empty());
    EXPECT_EQ(3u, list->GetCount());

    CNewsList unshared(m_window.Handle());
    // A list not owned by shared_ptr cannot be handed to the download, so StartRefresh refuses it.
    EXPECT_FALSE(unshared.StartRefresh()); // the download must share the list
}

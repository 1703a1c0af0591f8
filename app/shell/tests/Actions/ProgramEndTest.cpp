// The program's end as the frame meets it: a quit that waits while a scan
// runs stops the scan, and the end of the Windows session does what the
// quit does before the system may end the process.

// The test service brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include "ActionsFixture.h"
#include "ServiceSetup.h"

#include <string>
#include <vector>

#include "foundation/QlbDefs.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/UnsentUploads.h"

TEST_F(ActionsTest, AQuitThatAsksNothingMoreStopsTheScanThatFindsItWaiting)
{
    for (int i = 0; i < 5; ++i)
        AddProgram(L"Tool" + std::to_wstring(i), L"Tool " + std::to_wstring(i));
    const struct {
        const char* name;
        WPARAM quit; // WM_QUIT_APP's wParam: 1 asks nothing more
        LRESULT scan; // WM_SOFTWARE_CHANGED's answer: 1 when nothing was scanned
        size_t listed;
    } rows[] = {
        { "a quit without its question", 1, 1, 0 },
        { "a quit that still asks", 0, 0, 5 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CreateFrame();
        const HWND frame = m_frame->Hwnd();
        ASSERT_TRUE(PostMessageW(frame, WM_QUIT_APP, row.quit, 0));
        EXPECT_EQ(row.scan, Rescan());
        EXPECT_EQ(row.listed, m_doc->GetSoftwareList()->GetCount());
        // The quit still waits to be handled.
        MSG quit = {};
        EXPECT_TRUE(PeekMessageW(&quit, frame, WM_QUIT_APP, WM_QUIT_APP, PM_REMOVE));
    }
}

TEST_F(ActionsTest, TheEndOfTheSessionKeepsTheRatingsOnTheirWayAndThoseThatWait)
{
    CTestServer service;
    UseService(service);
    ASSERT_TRUE(service.QueueAnswers("RateProduct", "[{\"hold\": \"never\", \"repeat\": true}]"));
    const wchar_t* const keys[] = { L"First", L"Second", L"Third" };
    for (const wchar_t* key : keys)
        AddProgram(key, key);
    ASSERT_EQ(0, Rescan());
    for (int i = 0; i < 3; ++i)
        m_doc->FindItemByKey(keys[i])->m_nProductId = 11 + i;
    // The first rating is on its way (the service holds it); the two after
    // it wait for that upload to end.
    m_frame->ChangeRating(L"First", 0, 4, false);
    ASSERT_TRUE(PumpUntil([&] { return service.RequestsOf("RateProduct") == 1; }));
    m_frame->ChangeRating(L"Second", 0, 3, false);
    m_frame->ChangeRating(L"Third", 2, 5, false);
    ASSERT_EQ(2u, m_frame->GetRatingQueue()->GetPending().size());
    const HWND frame = m_frame->Hwnd();

    // Asked first, the frame agrees; the session may still go on (another
    // program may refuse), so nothing ends yet, and nor does it when the
    // session goes on after all.
    EXPECT_EQ(TRUE, SendMessageW(frame, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    SendMessageW(frame, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_EQ(0, m_host.m_quitConfirmations);
    EXPECT_EQ(0, m_host.m_sessionEnds);
    EXPECT_TRUE(CRatingQueue::IsUploading());
    // Each rating is kept from the moment it is given until the service has it.
    EXPECT_EQ(3u, CUnsentUploads::ReadRatings().size());

    // The session ends: by the time the process may be ended, the upload cut
    // off has dropped nothing, and every rating is kept for the next start,
    // in the order given.
    SendMessageW(frame, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(1, m_host.m_quitConfirmations);
    EXPECT_EQ(1, m_host.m_sessionEnds);
    EXPECT_FALSE(CRatingQueue::IsUploading());
    const std::vector<SRatingChange> kept = CUnsentUploads::ReadRatings();
    ASSERT_EQ(3u, kept.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(11 + i, kept[static_cast<size_t>(i)].m_nProductId);
    }
    EXPECT_EQ(5, kept[2].m_nCurrentRating);
}

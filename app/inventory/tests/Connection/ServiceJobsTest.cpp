// The small service jobs on worker threads: price look-ups, the rating
// upload and the user-data upload, against the local test service. Answers
// held at a gate of the service keep a job running for as long as a test needs.
#include "ConnectionFixture.h"

#include <process.h>

#include <set>

#include "LogCapture.h"
#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "inventory/jobs/PriceList.h"
#include "foundation/QlbInfos.h"
#include "inventory/jobs/RatingQueue.h"
#include "inventory/jobs/ShutdownJobs.h"
#include "inventory/jobs/UnsentUploads.h"
#include "TestMessageWindow.h"
#include "inventory/jobs/UserDataSender.h"

namespace {

// Builds an answer that the test server holds at the named gate until Release opens it. Several
// answers may share a gate, and one release lets them all go, as the two "prices" answers below
// do.
std::string Held(const std::string& gate, const std::string& body)
{
    return "{\"hold\": " + JsonQuote(gate) + ", \"body\": " + JsonQuote(body) + "}";
}

// Wraps price strings in a GetPrices response in the client's namespace.
std::string PricesAnswer(const std::string& strings)
{
    return "<GetPricesResponse xmlns=\"" QLB_TEST_NS "\"><GetPricesResult>" + strings
        + "</GetPricesResult></GetPricesResponse>";
}

const char kRated[] = "<RateProductResponse xmlns=\"" QLB_TEST_NS "\"/>";
// An accepted SendMyQBData answer, with result 1.
const char kUserDataAnswer[] = "<SendMyQBDataResponse xmlns=\"" QLB_TEST_NS
                               "\"><SendMyQBDataResult>1</SendMyQBDataResult></SendMyQBDataResponse>";

// Reports every thread start as failed by returning a null handle, to reach the path where no
// worker runs.
HANDLE FailingStarter(unsigned(__stdcall*)(void*), void*) { return nullptr; }

// Starts the worker with _beginthreadex and returns its handle. The thread id is not used.
HANDLE RealStarter(unsigned(__stdcall* proc)(void*), void* context)
{
    unsigned id = 0;
    return reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, proc, context, 0, &id));
}

// Sends the test server a release command for the gate, which frees every answer held there.
bool Release(CTestServer& server, const std::string& gate)
{
    return server.Control("{\"op\": \"release\", \"gate\": " + JsonQuote(gate) + "}");
}

// The product ids of the RateProduct requests, in the order they came.
std::vector<int> RatedProducts(const CTestServer& server)
{
    // Only requests whose SOAPAction ends in /RateProduct" are counted. The closing quote keeps
    // out any action that merely starts with that name.
    std::vector<int> ids;
    for (const SLoggedRequest& request : server.Requests()) {
        if (request.Header("SOAPAction").find("/RateProduct\"") == std::string::npos)
            continue;
        const std::string tag = "<ns1:productId>";
        size_t at = request.m_body.find(tag);
        // A body without a productId element is recorded as -1, so it still shows in the sequence.
        ids.push_back(at == std::string::npos ? -1 : atoi(request.m_body.c_str() + at + tag.size()));
    }
    return ids;
}

} // namespace

TEST_F(ConnectionTest, RatingChangesDuringAnUploadGoWithTheNextChange)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    ASSERT_TRUE(server.QueueAnswers("RateProduct", "[" + Held("first", kRated) + "]"));

    CRatingQueue queue;
    queue.Add(0, 1, 2); // no product: ignored
    EXPECT_FALSE(CRatingQueue::IsUploading());
    // The first real change starts an upload at once, and the answer held at "first" keeps it
    // running.
    queue.Add(1, 0, 4);
    ASSERT_TRUE(WaitFor([&] { return RatedProducts(server).size() == 1; }));
    EXPECT_TRUE(CRatingQueue::IsUploading());
    // Changes made during the upload wait. The one for product 0 is ignored again, which leaves
    // products 2 and 3 pending.
    queue.Add(2, 0, 3);
    queue.Add(0, 3, 1);
    queue.Add(3, 1, 5);
    EXPECT_EQ(2u, queue.GetPending().size());

    ASSERT_TRUE(Release(server, "first"));
    ASSERT_TRUE(WaitFor([] { return !CRatingQueue::IsUploading(); }));
    EXPECT_EQ(std::vector<int>({ 1 }), RatedProducts(server)); // the waiting changes are not sent on their own

    // This change starts an upload that carries the waiting ones first, then itself, in the order
    // made, and leaves nothing pending.
    queue.Add(4, 2, 1);
    EXPECT_TRUE(queue.GetPending().empty());
    ASSERT_TRUE(WaitFor([&] { return RatedProducts(server).size() == 4 && !CRatingQueue::IsUploading(); }));
    EXPECT_EQ(std::vector<int>({ 1, 2, 3, 4 }), RatedProducts(server));
    // The fourth body belongs to product 4 and carries that change's own ratings, 2 to 1.
    const std::string last = Bodies(server, "RateProduct")[3];
    EXPECT_NE(std::string::npos,
        last.find("<ns1:previousRating>2</ns1:previousRating><ns1:currentRating>1"
                  "</ns1:currentRating>"))
        << last;
}

namespace {

// The quit begun for one test: no job starts until it ends.
class CQuitBegun {
public:
    // Closing every worker slot stops any new job from starting while the object lives. The
    // destructor reopens them so later tests can start jobs.
    CQuitBegun() { CWorkerSlot::CloseAll(); }
    ~CQuitBegun() { CWorkerSlot::ReopenAllForTests(); }
    CQuitBegun(const CQuitBegun&) = delete;
    CQuitBegun& operator=(const CQuitBegun&) = delete;
};

} // namespace

TEST_F(ConnectionTest, RatingsAndTheFormThatTheQuitCutsOffAreSentAtTheNextStart)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    // The service takes the first rating, and holds the second and the form
    // beyond the quit's bound.
    ASSERT_TRUE(
        server.QueueAnswers("RateProduct", "[{\"body\": " + JsonQuote(kRated) + "}, " + Held("late", kRated) + "]"));
    ASSERT_TRUE(server.QueueAnswers("SendMyQBData", "[" + Held("late", kUserDataAnswer) + "]"));
    CQlbInfos infos;
    {
        // Two changes stored as a previous run would leave them. SendKept on a new queue uploads
        // them.
        ASSERT_TRUE(CUnsentUploads::KeepRatings({ { 1, 0, 4 }, { 2, 0, 3 } }));
        CRatingQueue queue;
        queue.SendKept();
        // The form goes out on its own worker. Its answer, like the one for the second rating, is
        // held at "late".
        ASSERT_TRUE(CUserDataSender(&infos, 1033).Send(L"Anna", L"anna@example.org"));
        ASSERT_TRUE(
            WaitFor([&] { return RatedProducts(server).size() == 2 && Bodies(server, "SendMyQBData").size() == 1; }));
        queue.Add(3, 1, 2); // waits for the running upload

        // The quit: what waits is kept, a change made now starts nothing, and
        // the uploads get their part of the bound, then are cut off.
        CQuitBegun quit;
        // Stores the change waiting for product 3 before anything is cut off.
        queue.KeepPending();
        queue.Add(4, 2, 5);
        EXPECT_TRUE(queue.GetPending().empty());
        // ShutdownJobs reports success here, although the held uploads are cut off rather than
        // finished.
        EXPECT_TRUE(ShutdownJobs(20000, 300));
        EXPECT_FALSE(CRatingQueue::IsUploading());
        EXPECT_FALSE(CUserDataSender::IsBusy());
        // Both kept changes were sent, but the answer for product 2 is still held, so the client
        // has not seen it.
        EXPECT_EQ(std::vector<int>({ 1, 2 }), RatedProducts(server));
    }
    // Released only after the quit, so the client never received the answers for change 2 and the
    // form, and both must stay kept.
    ASSERT_TRUE(Release(server, "late"));

    // The next start sends what the service did not take, and only that.
    CRatingQueue next;
    // A new queue and a new sender act as the next start, each sending what the store holds.
    next.SendKept();
    EXPECT_TRUE(CUserDataSender(&infos, 1033).SendKept());
    ASSERT_TRUE(WaitFor([&] {
        return RatedProducts(server).size() == 5 && Bodies(server, "SendMyQBData").size() == 2
            && !CRatingQueue::IsUploading() && !CUserDataSender::IsBusy();
    }));
    // In the order they were made: the cut-off upload's rest before the changes that waited.
    EXPECT_EQ(std::vector<int>({ 1, 2, 2, 3, 4 }), RatedProducts(server));
    // The second form body repeats the kept name and address.
    const std::string form = Bodies(server, "SendMyQBData")[1];
    EXPECT_NE(std::string::npos, form.find("anna@example.org")) << form;
    EXPECT_NE(std::string::npos, form.find("Anna")) << form;
    // Once the service has answered for them, the store holds neither ratings nor a form.
    EXPECT_TRUE(CUnsentUploads::ReadRatings().empty());
    std::wstring name;
    std::wstring eMail;
    EXPECT_FALSE(CUnsentUploads::ReadUserData(name, eMail));
}

// The autostart is a silent start at logon, often before the network is up:
// what it cannot send stays kept, and a later start sends it in the order it
// was made. Only a change the service refuses is dropped, alone.
TEST_F(ConnectionTest, KeptUploadsStayUntilTheServiceHasAnsweredForThem)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    CQlbInfos infos;
    ASSERT_TRUE(CUnsentUploads::KeepRatings({ { 1, 0, 4 }, { 2, 0, 3 } }));
    ASSERT_TRUE(CUnsentUploads::KeepUserData(L"Anna", L"anna@example.org"));
    const std::vector<int> keptIds = { 1, 2 };

    // Three ways the service stays away: HTTP 503, a dropped connection and a page that is no SOAP
    // envelope. With "repeat" and the "*" operation, every request gets the same answer.
    const char* const unreachable[] = {
        "{\"status\": 503, \"repeat\": true}",
        "{\"drop\": true, \"repeat\": true}",
        "{\"envelope\": \"<html>not the service</html>\", \"repeat\": true}",
    };
    for (const char* answer : unreachable) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.QueueAnswers("*", std::string("[") + answer + "]"));
        CRatingQueue start;
        start.SendKept();
        EXPECT_TRUE(CUserDataSender(&infos, 1033).SendKept());
        ASSERT_TRUE(WaitFor([] { return !CRatingQueue::IsUploading() && !CUserDataSender::IsBusy(); }));
        // The first change was tried on both endpoints; the rest waited behind it.
        EXPECT_EQ(std::vector<int>({ 1, 1 }), RatedProducts(server));
        // The form is tried twice as well.
        EXPECT_EQ(2u, Bodies(server, "SendMyQBData").size());
        std::vector<int> ids;
        for (const SRatingChange& change : CUnsentUploads::ReadRatings())
            ids.push_back(change.m_nProductId);
        // Every failure leaves the kept changes in the store, unchanged and in order.
        EXPECT_EQ(keptIds, ids);
        std::wstring name;
        std::wstring eMail;
        EXPECT_TRUE(CUnsentUploads::ReadUserData(name, eMail));
    }
    // A change made while the service is still away goes behind them.
    ASSERT_TRUE(server.Clear());
    ASSERT_TRUE(server.QueueAnswers("*", std::string("[") + unreachable[0] + "]"));
    {
        CRatingQueue start;
        // The upload this starts begins with kept change 1. Its two failed attempts end the upload
        // before change 3 is tried.
        start.Add(3, 1, 5);
        ASSERT_TRUE(WaitFor([] { return !CRatingQueue::IsUploading(); }));
        EXPECT_EQ(std::vector<int>({ 1, 1 }), RatedProducts(server));
    }

    // The service is back and refuses the second change on both endpoints.
    ASSERT_TRUE(server.Clear());
    const std::string refusal = "{\"fault\": {\"code\": \"soap:Client\", \"string\": \"unknown product\"}}";
    // Change 1 is accepted and change 2 is refused with a client fault on both attempts. Change 3
    // still goes out afterwards, so a refusal drops only its own change.
    ASSERT_TRUE(server.QueueAnswers("RateProduct", "[" + BodyAnswer(kRated) + ", " + refusal + ", " + refusal + "]"));
    // Captures warnings from here on, so the drop's log line can be checked.
    CLogCapture log(LOG_WAR);
    CRatingQueue start;
    start.SendKept();
    EXPECT_TRUE(CUserDataSender(&infos, 1033).SendKept());
    ASSERT_TRUE(WaitFor([&] {
        return RatedProducts(server).size() == 4 && !CRatingQueue::IsUploading() && !CUserDataSender::IsBusy();
    }));
    EXPECT_EQ(std::vector<int>({ 1, 2, 2, 3 }), RatedProducts(server));
    const std::vector<std::string> forms = Bodies(server, "SendMyQBData");
    ASSERT_EQ(1u, forms.size());
    // The kept form is sent once, with the kept name.
    EXPECT_NE(std::string::npos, forms[0].find("<ns1:FirstName>Anna</ns1:FirstName>")) << forms[0];
    EXPECT_TRUE(CUnsentUploads::ReadRatings().empty());
    std::wstring name;
    std::wstring eMail;
    EXPECT_FALSE(CUnsentUploads::ReadUserData(name, eMail));
    EXPECT_TRUE(log.Contains("rating change 2 (0 to 3) refused by the service, dropped")) << log.Text();
}

namespace {

// A value under the store of unsent uploads, as this or an earlier build
// wrote it, or as something else left it.
struct SStoredValue {
    const wchar_t* name;
    // The registry type is written as given, whether or not the reader expects it.
    DWORD type;
    std::vector<BYTE> data;
};

// Lays out each change as its int32 fields in little-endian order, four bytes each. {7, 0, 5}
// becomes 07 00 00 00, 00 00 00 00, 05 00 00 00, so one change takes twelve bytes.
std::vector<BYTE> ChangeBytes(const std::vector<std::vector<int32_t>>& changes)
{
    std::vector<BYTE> bytes;
    for (const std::vector<int32_t>& fields : changes)
        for (int32_t field : fields)
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<BYTE>(static_cast<uint32_t>(field) >> (8 * i)));
    return bytes;
}

// Copies the wide characters as raw bytes, two per character on Windows. The length comes from
// size(), so embedded nulls are kept.
std::vector<BYTE> TextBytes(const std::wstring& texts)
{
    const BYTE* begin = reinterpret_cast<const BYTE*>(texts.data());
    return std::vector<BYTE>(begin, begin + texts.size() * sizeof(wchar_t));
}

} // namespace

TEST_F(ConnectionTest, KeptUploadsAreCheckedAndADamagedValueIsNeverSent)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    CQlbInfos infos;
    // A multi-string of the address, then the name, each null-terminated, then the closing empty
    // string: 17 + 5 + 1 = 23 characters, with the length given so the nulls survive.
    const std::wstring form(L"anna@example.org\0Anna\0\0", 23);
    const struct {
        SStoredValue value;
        std::vector<int> sent; // product ids, or one form
    } rows[] = {
        // As an earlier build kept them: read and sent.
        { { L"Ratings", REG_BINARY, ChangeBytes({ { 7, 0, 5 }, { 8, 2, 0 } }) }, { 7, 8 } },
        { { L"UserData", REG_MULTI_SZ, TextBytes(form) }, { 1 } },
        // Not what this program writes: dropped, nothing sent.
        { { L"Ratings", REG_SZ, TextBytes(std::wstring(L"7,0,5", 6)) }, {} },
        { { L"Ratings", REG_BINARY, std::vector<BYTE>(13, 1) }, {} },
        { { L"Ratings", REG_BINARY, ChangeBytes({ { 7, 0, 5 }, { 0, 0, 3 } }) }, {} },
        { { L"Ratings", REG_BINARY, ChangeBytes({ { 7, 0, 6 } }) }, {} },
        { { L"Ratings", REG_BINARY, ChangeBytes({ { 7, -1, 3 } }) }, {} },
        { { L"Ratings", REG_BINARY,
              ChangeBytes(std::vector<std::vector<int32_t>>(CUnsentUploads::kMaxRatings + 1, { 7, 0, 5 })) },
            {} },
        { { L"UserData", REG_SZ, TextBytes(std::wstring(L"anna@example.org", 17)) }, {} },
        { { L"UserData", REG_MULTI_SZ, TextBytes(std::wstring(L"\0", 1)) }, {} },
        { { L"UserData", REG_MULTI_SZ, TextBytes(std::wstring(L"not an address\0\0", 16)) }, {} },
        { { L"UserData", REG_MULTI_SZ, TextBytes(std::wstring(L"a@b\0Anna\0more\0\0", 15)) }, {} },
    };
    // Each row writes one value directly into the store, then starts both senders as the next
    // start would.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.value.name) + " type " + std::to_string(row.value.type) + ", "
            + std::to_string(row.value.data.size()) + " bytes");
        ASSERT_TRUE(server.Clear());
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, REG_KEY_UNSENT));
        ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueExW(key.Get(), row.value.name, 0, row.value.type, row.value.data.data(),
                static_cast<DWORD>(row.value.data.size())));
        CLogCapture log(LOG_WAR);
        CRatingQueue start;
        start.SendKept();
        CUserDataSender(&infos, 1033).SendKept();
        ASSERT_TRUE(WaitFor([] { return !CRatingQueue::IsUploading() && !CUserDataSender::IsBusy(); }));
        // Rows for Ratings expect their product ids and no form. Rows for UserData expect one body
        // per entry of sent, which holds a single 1 for the one valid form.
        const bool ratings = wcscmp(row.value.name, L"Ratings") == 0;
        EXPECT_EQ(ratings ? row.sent : std::vector<int>(), RatedProducts(server));
        EXPECT_EQ(ratings ? 0u : row.sent.size(), Bodies(server, "SendMyQBData").size());
        // Sent or dropped, it is gone; only a drop is logged.
        EXPECT_EQ(
            ERROR_FILE_NOT_FOUND, RegQueryValueExW(key.Get(), row.value.name, nullptr, nullptr, nullptr, nullptr));
        // A row that sends nothing must log the drop, and a row that sends must not.
        EXPECT_EQ(row.sent.empty(), log.Contains("dropped, not sent")) << log.Text();
    }

    // At most so many changes are kept: the oldest go.
    std::vector<SRatingChange> many;
    // kMaxRatings + 5 changes with ids from 1. Keeping 9999 as well must push out the six oldest,
    // which leaves 7 at the front.
    for (int id = 1; id <= static_cast<int>(CUnsentUploads::kMaxRatings) + 5; ++id)
        many.push_back({ id, 0, 3 });
    ASSERT_TRUE(CUnsentUploads::KeepRatings(many));
    ASSERT_TRUE(CUnsentUploads::KeepRatings({ { 9999, 1, 2 } }));
    const std::vector<SRatingChange> kept = CUnsentUploads::ReadRatings();
    ASSERT_EQ(CUnsentUploads::kMaxRatings, kept.size());
    EXPECT_EQ(7, kept.front().m_nProductId);
    EXPECT_EQ(9999, kept.back().m_nProductId);
}

TEST_F(ConnectionTest, PriceRequestsRunInParallelEachIntoItsOwnRecord)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    ASSERT_TRUE(server.QueueAnswers("GetPrices",
        "[" + Held("prices", PricesAnswer("<string>1 EUR</string>")) + ","
            + Held("prices", PricesAnswer("<string>2 EUR</string>")) + "]"));

    CTestMessageWindow frame;
    struct SAnswer {
        const SGetPriceData* request;
        WPARAM code;
        std::wstring price;
    };
    std::vector<SAnswer> answers;
    // Copies the price when the message arrives, so it can be compared with the record afterwards.
    frame.OnMessage(WM_PRICE_RECEIVED, [&](WPARAM wParam, LPARAM lParam) {
        const SGetPriceData* request = reinterpret_cast<const SGetPriceData*>(lParam);
        answers.push_back(SAnswer { request, wParam, request->m_sPrice });
        return LRESULT(0);
    });
    CPriceList prices(frame.Handle());
    // An empty name, or a link id of zero or below, is refused and adds no record.
    EXPECT_FALSE(prices.Add(L"", 5));
    EXPECT_FALSE(prices.Add(L"App", 0));
    EXPECT_FALSE(prices.Add(L"App", -3));
    EXPECT_EQ(0u, prices.GetCount());

    ASSERT_TRUE(prices.Add(L"App", 5));
    // The same name and id twice still make two records and two requests.
    ASSERT_TRUE(prices.Add(L"App", 5));
    // Both asked before either was answered.
    ASSERT_TRUE(WaitFor([&] { return Bodies(server, "GetPrices").size() == 2; }));
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(Release(server, "prices"));
    // The count of messages to wait for is cumulative for the window, so the later wait asks for
    // 3.
    ASSERT_TRUE(frame.WaitForMessage(WM_PRICE_RECEIVED, 10000, 2));

    ASSERT_EQ(2u, answers.size());
    EXPECT_NE(answers[0].request, answers[1].request);
    std::set<std::wstring> seen;
    for (const SAnswer& answer : answers) {
        EXPECT_EQ(0u, answer.code);
        // lParam points at the list's own record, so the price read there matches the one copied
        // on arrival.
        EXPECT_TRUE(answer.request == prices.GetRequest(0) || answer.request == prices.GetRequest(1));
        EXPECT_EQ(answer.price, answer.request->m_sPrice);
        EXPECT_EQ(L"App", answer.request->m_sProductName);
        EXPECT_EQ(5, answer.request->m_nLinkId);
        EXPECT_EQ(frame.Handle(), answer.request->m_hReplyWnd);
        seen.insert(answer.price);
    }
    EXPECT_EQ(std::set<std::wstring>({ L"1 EUR", L"2 EUR" }), seen);

    // A failed look-up is still answered: the code in wParam, no price.
    const std::string fault = "{\"fault\": {\"code\": \"soap:Server\", \"string\": \"down\"}}";
    // One fault for each of the two attempts.
    ASSERT_TRUE(server.QueueAnswers("GetPrices", "[" + fault + "," + fault + "]"));
    answers.clear();
    ASSERT_TRUE(prices.Add(L"Other", 9));
    ASSERT_TRUE(frame.WaitForMessage(WM_PRICE_RECEIVED, 10000, 3));
    ASSERT_EQ(1u, answers.size());
    EXPECT_NE(0u, answers[0].code);
    // The failed look-up is the list's third record.
    EXPECT_EQ(prices.GetRequest(2), answers[0].request);
    EXPECT_TRUE(answers[0].price.empty());
}

TEST_F(ConnectionTest, PriceListGoneBeforeTheAnswerDeliversNothing)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    ASSERT_TRUE(server.QueueAnswers("GetPrices", "[" + Held("late", PricesAnswer("<string>1 EUR</string>")) + "]"));
    CTestMessageWindow frame;
    {
        // The list is destroyed while its request is still held at "late".
        CPriceList prices(frame.Handle());
        ASSERT_TRUE(prices.Add(L"App", 5));
        ASSERT_TRUE(WaitFor([&] { return Bodies(server, "GetPrices").size() == 1; }));
    }
    ASSERT_TRUE(Release(server, "late"));
    // The thread still holds its request; once the answer is in, nothing arrives.
    ASSERT_TRUE(server.QueueAnswers("GetPrices", "[" + Held("probe", PricesAnswer("<string>2 EUR</string>")) + "]"));
    // The probe's message proves that delivery has run. Pump then handles anything else pending,
    // and only the probe's message may be counted.
    CPriceList probe(frame.Handle());
    ASSERT_TRUE(probe.Add(L"Probe", 6));
    ASSERT_TRUE(WaitFor([&] { return Bodies(server, "GetPrices").size() == 2; }));
    ASSERT_TRUE(Release(server, "probe"));
    ASSERT_TRUE(frame.WaitForMessage(WM_PRICE_RECEIVED));
    frame.Pump();
    ASSERT_EQ(1u, frame.Count(WM_PRICE_RECEIVED));
    EXPECT_EQ(reinterpret_cast<LPARAM>(probe.GetRequest(0)), frame.Received()[0].lParam);
}

namespace {

// The relay windows through which the workers of this thread report.
int RelayWindows()
{
    // Walks the message-only windows of class QlbWorkerRelay and counts those owned by the calling
    // thread.
    int count = 0;
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"QlbWorkerRelay", nullptr); window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, L"QlbWorkerRelay", nullptr)) {
        if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId())
            ++count;
    }
    return count;
}

} // namespace

TEST_F(ConnectionTest, AnsweredPriceRequestsKeepNoWindows)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    CTestMessageWindow frame;
    // Counted first, so relay windows left by earlier tests are not counted.
    const int before = RelayWindows();
    CPriceList prices(frame.Handle());
    const int kRequests = 6;
    // Each request is answered before the next is added.
    for (int i = 1; i <= kRequests; ++i) {
        ASSERT_TRUE(server.QueueAnswers("GetPrices", "[" + BodyAnswer(PricesAnswer("<string>1 EUR</string>")) + "]"));
        ASSERT_TRUE(prices.Add(L"App", i));
        ASSERT_TRUE(frame.WaitForMessage(WM_PRICE_RECEIVED, 10000, static_cast<size_t>(i)));
    }
    // The list keeps every request, but a finished look-up's window goes at the next request.
    EXPECT_EQ(static_cast<size_t>(kRequests), prices.GetCount());
    // Fewer new windows than requests shows that finished look-ups' windows were destroyed.
    EXPECT_LT(RelayWindows() - before, kRequests);
}

TEST_F(ConnectionTest, UserDataIsSentOnceWithItsOwnTexts)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    ASSERT_TRUE(server.QueueAnswers("SendMyQBData", "[" + Held("user", kUserDataAnswer) + "]"));

    CQlbInfos infos;
    CUserDataSender sender(&infos, 1031);
    // An empty address is refused without starting anything, and so is a sender without client
    // infos.
    EXPECT_FALSE(sender.Send(L"Nobody", L""));
    EXPECT_FALSE(CUserDataSender::IsBusy());
    EXPECT_FALSE(CUserDataSender(nullptr, 1031).Send(L"No client", L"n@example.org"));

    std::wstring name = L"J\u00FCrgen";
    std::wstring address = L"j@example.org";
    // Changing the caller's strings after this call must not change the request.
    ASSERT_TRUE(sender.Send(name, address));
    // Busy from the start, so a quick second Send cannot change what is sent.
    EXPECT_TRUE(CUserDataSender::IsBusy());
    EXPECT_FALSE(sender.Send(L"Other", L"o@example.org"));
    name = L"changed";
    address = L"changed@example.org";
    ASSERT_TRUE(WaitFor([&] { return Bodies(server, "SendMyQBData").size() == 1; }));
    ASSERT_TRUE(Release(server, "user"));
    ASSERT_TRUE(WaitFor([] { return !CUserDataSender::IsBusy(); }));

    std::vector<std::string> bodies = Bodies(server, "SendMyQBData");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_NE(std::string::npos,
        bodies[0].find("<ns1:FirstName>J\xC3\xBCrgen</ns1:FirstName><ns1:EMailAddy>j@example.org</ns1:EMailAddy>"))
        << bodies[0];
    EXPECT_NE(std::string::npos, bodies[0].find("<ns1:LocaleId>1031</ns1:LocaleId>")) << bodies[0];
    // The partner id comes from the client infos' branding key, not from an argument of Send.
    EXPECT_NE(
        std::string::npos, bodies[0].find("<ns1:PartnerId>" + ToUtf8(infos.GetBrandingKey()) + "</ns1:PartnerId>"))
        << bodies[0];
    // The version is not an argument of Send, yet it must appear in the body.
    EXPECT_NE(std::string::npos, bodies[0].find("<ns1:QuellbrookVersion>15.0.1962</ns1:QuellbrookVersion>"))
        << bodies[0];
}

TEST_F(ConnectionTest, UploadsThatCannotStartLeaveNothingBusy)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);

    CRatingQueue queue;
    // Only this one Add meets the failing starter. The real starter is back before the next call.
    CRatingQueue::SetThreadStarterForTests(FailingStarter);
    queue.Add(5, 0, 2);
    CRatingQueue::SetThreadStarterForTests(RealStarter);
    EXPECT_FALSE(CRatingQueue::IsUploading());
    EXPECT_EQ(1u, queue.GetPending().size()); // kept for the next change
    queue.Add(6, 0, 3);
    // The next change's upload carries the kept change along, so 5 goes out before 6.
    ASSERT_TRUE(WaitFor([&] { return RatedProducts(server).size() == 2 && !CRatingQueue::IsUploading(); }));
    EXPECT_EQ(std::vector<int>({ 5, 6 }), RatedProducts(server));

    CQlbInfos infos;
    CUserDataSender sender(&infos, 1033);
    // A failed start makes Send return false and leaves the sender not busy, so the next Send is
    // accepted.
    CUserDataSender::SetThreadStarterForTests(FailingStarter);
    EXPECT_FALSE(sender.Send(L"A", L"a@example.org"));
    CUserDataSender::SetThreadStarterForTests(RealStarter);
    EXPECT_FALSE(CUserDataSender::IsBusy());
    ASSERT_TRUE(sender.Send(L"B", L"b@example.org"));
    ASSERT_TRUE(WaitFor([] { return !CUserDataSender::IsBusy(); }));
    // Only B's form is sent. The form whose start failed is not sent later.
    std::vector<std::string> bodies = Bodies(server, "SendMyQBData");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_NE(std::string::npos, bodies[0].find("<ns1:EMailAddy>b@example.org</ns1:EMailAddy>")) << bodies[0];
}

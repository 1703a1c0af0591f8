// The service operations over plain HTTP, HTTPS with the client certificate
// and through a proxy, and how failures of the peer come back.
#include "ConnectionFixture.h"

#include "inventory/model/GetPriceData.h"
#include "inventory/model/NewsItem.h"
#include "inventory/model/RatingChange.h"

namespace {

// Four MessageInfos entries: two complete ones with a CultureName, one with no CultureName and one
// nil. The third complete entry lists its fields in a different order from the first, so the
// checks on news[1] show that fields are matched by name, not by position. The &#228; character
// reference in the first title must arrive as one wide character.
const char kMessagesAnswer[]
    = "<GetMessagesV2Response xmlns=\"" QLB_TEST_NS "\"><GetMessagesV2Result>"
      "<MessageInfos><Url>u1</Url><ExternUrl>e1</ExternUrl><Title>T&#228;st</Title>"
      "<Date>2024-04-30T08:00:00Z</Date><Type>news</Type><Id>11</Id><CultureName>de-DE</CultureName></MessageInfos>"
      "<MessageInfos><Url>u2</Url><ExternUrl>e2</ExternUrl><Title>no culture</Title>"
      "<Date>2024-04-30T08:00:00Z</Date><Type>news</Type><Id>12</Id></MessageInfos>"
      "<MessageInfos xsi:nil=\"true\"/>"
      "<MessageInfos><Id>13</Id><CultureName>en-US</CultureName><Type>info</Type><Title>Third</Title>"
      "<ExternUrl>e3</ExternUrl><Url>u3</Url><Date>2024-04-29T08:00:00Z</Date></MessageInfos>"
      "</GetMessagesV2Result></GetMessagesV2Response>";

// Wraps the given <string> elements in a GetPrices response. Two elements or none both leave the
// record's price untouched, as the calls below show.
std::string PricesAnswer(const std::string& strings)
{
    // The xmlns comes from QLB_TEST_NS, so the answer lies in the namespace the client parses.
    return "<GetPricesResponse xmlns=\"" QLB_TEST_NS "\"><GetPricesResult>" + strings
        + "</GetPricesResult></GetPricesResponse>";
}

// A fault in the test server's JSON form. Given for both attempts, it yields code 12 and a text
// that joins the fault string and the detail, as "price service down : db timeout".
const char kFault[]
    = "{\"fault\": {\"code\": \"soap:Server\", \"string\": \"price service down\", \"detail\": \"db timeout\"}}";

} // namespace

TEST_F(ConnectionTest, OperationsOverHttpConvertRequestsAndAnswers)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    CSoapCon connection;

    // Starts at zero so that the check below proves the value came from the answer.
    __time64_t serverTime = 0;
    CQlbResult result = connection.GetLastServerUpdate(serverTime);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    EXPECT_EQ(1714564800, serverTime); // 2024-05-01T12:00:00Z
    std::vector<SLoggedRequest> requests = server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("Quellbrook 15.0.1962", requests[0].Header("User-Agent"));

    // Queues one answer for the next GetMessagesV2 call only. Operations with nothing queued, such
    // as GetLastServerUpdate above, get the server's own answer.
    ASSERT_TRUE(server.QueueAnswers("GetMessagesV2", "[" + BodyAnswer(kMessagesAnswer) + "]"));
    std::vector<std::unique_ptr<CNewsItem>> news;
    // The arguments are language, operating system, user guid, partner id and version. The request
    // lists them in its own element order. The form feed after "partner" cannot appear in XML 1.0,
    // and the expected body shows it removed.
    result = connection.GetMessagesV2(L"1031", L"Windows 7", L"{guid}", L"partner\f", L"15.0.1962", news);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    ASSERT_EQ(2u, news.size()); // the one without a culture and the nil one are skipped
    EXPECT_EQ(11, news[0]->m_nNewsId);
    EXPECT_EQ(L"T\u00E4st", news[0]->GetTitle());
    EXPECT_EQ(L"u1", news[0]->GetUrl());
    EXPECT_EQ(L"e1", news[0]->GetExternUrl());
    EXPECT_EQ(L"news", news[0]->GetType());
    EXPECT_EQ(L"de-DE", news[0]->GetCulture());
    // The first entry's Date element is converted to seconds since the epoch.
    EXPECT_EQ(1714464000, news[0]->m_tDate);
    // Values the answer does not carry stay zero.
    EXPECT_EQ(0, news[0]->m_nProductId);
    EXPECT_EQ(0, news[0]->m_bRead);
    EXPECT_EQ(13, news[1]->m_nNewsId);
    EXPECT_EQ(L"Third", news[1]->GetTitle());
    std::vector<std::string> bodies = Bodies(server, "GetMessagesV2");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_NE(std::string::npos,
        bodies[0].find("<ns1:messageRequest><ns1:Language>1031</ns1:Language><ns1:PartnerId>partner"
                       "</ns1:PartnerId><ns1:QuellbrookVersion>15.0.1962</ns1:QuellbrookVersion>"
                       "<ns1:UserGuid>{guid}</ns1:UserGuid><ns1:OperatingSystem>Windows 7"
                       "</ns1:OperatingSystem></ns1:messageRequest>"))
        << bodies[0];

    // A price only when the answer holds exactly one.
    ASSERT_TRUE(server.QueueAnswers("GetPrices",
        "[" + BodyAnswer(PricesAnswer("<string>1</string><string>2</string>")) + "," + BodyAnswer(PricesAnswer(""))
            + "]"));
    // A price of "before" shows whether a call wrote it. An answer with two prices and an answer
    // with none both succeed without touching it.
    SGetPriceData price;
    price.m_nLinkId = 77;
    price.m_sPrice = L"before";
    EXPECT_TRUE(connection.GetPrices(price).m_bOk);
    EXPECT_EQ(L"before", price.m_sPrice);
    EXPECT_TRUE(connection.GetPrices(price).m_bOk);
    EXPECT_EQ(L"before", price.m_sPrice);
    EXPECT_TRUE(connection.GetPrices(price).m_bOk); // the catalogue: "<id>.99 EUR"
    EXPECT_EQ(L"77.99 EUR", price.m_sPrice);
    // Three calls sent three requests, although only the last one changed the price.
    bodies = Bodies(server, "GetPrices");
    ASSERT_EQ(3u, bodies.size());
    // The link id travels as a single entry of an int list.
    EXPECT_NE(std::string::npos, bodies[0].find("<ns1:linkIds><ns1:int>77</ns1:int></ns1:linkIds>"));

    // The ü must go out as its two UTF-8 bytes. Newsletter goes out as true, although no argument
    // of SendMyQBData sets it.
    result = connection.SendMyQBData(L"J\u00FCrgen", L"j@example.org", L"partner", L"15.0.1962", L"Windows 7", 1031);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    bodies = Bodies(server, "SendMyQBData");
    ASSERT_EQ(1u, bodies.size());
    EXPECT_NE(std::string::npos,
        bodies[0].find("<ns1:myQBData><ns1:FirstName>J\xC3\xBCrgen</ns1:FirstName><ns1:EMailAddy>j@example.org"
                       "</ns1:EMailAddy><ns1:Newsletter>true</ns1:Newsletter><ns1:LocaleId>1031</ns1:LocaleId>"
                       "<ns1:QuellbrookVersion>15.0.1962</ns1:QuellbrookVersion><ns1:PartnerId>partner"
                       "</ns1:PartnerId><ns1:OperatingSystem>Windows 7</ns1:OperatingSystem></ns1:myQBData>"))
        << bodies[0];

    // Nothing to rate: nothing sent.
    size_t before = server.Requests().size();
    // An empty change list still returns success.
    EXPECT_TRUE(connection.RateProduct({}).m_bOk);
    EXPECT_EQ(before, server.Requests().size());
}

TEST_F(ConnectionTest, FailuresOnBothAttemptsCarryCodeAndFaultText)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    // A timeout of 1 against the delay of 3 in the "too slow" row makes both attempts time out.
    // That row expects code -1.
    SetServiceTimeoutsForTests(1);

    struct Row {
        const char* name;
        std::string answers; // the two attempts
        bool ok;
        // A code is given for the rows whose value is known: the fault, the timeout and the HTTP
        // status.
        int code; // 0: only "not ok" is checked
        const wchar_t* text; // a part of the result text, or null
    };
    // One good price answer, used as the second attempt in the rows that recover.
    const std::string ok = BodyAnswer(PricesAnswer("<string>5 EUR</string>"));
    const Row rows[] = {
        { "a fault twice", std::string("[") + kFault + "," + kFault + "]", false, 12,
            L"price service down : db timeout" },
        { "a fault, then an answer", std::string("[") + kFault + "," + ok + "]", true, 0, nullptr },
        { "dropped twice", "[{\"drop\": true},{\"drop\": true}]", false, 0, nullptr },
        { "dropped, then an answer", "[{\"drop\": true}," + ok + "]", true, 0, nullptr },
        { "too slow twice", "[{\"delay\": 3},{\"delay\": 3}]", false, -1, nullptr },
        { "HTTP 503 twice", "[{\"status\": 503},{\"status\": 503}]", false, 503, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Clear resets the server's log between rows, so the count of bodies below covers this row
        // alone.
        ASSERT_TRUE(server.Clear());
        ASSERT_TRUE(server.QueueAnswers("GetPrices", row.answers));
        CSoapCon connection;
        SGetPriceData price;
        price.m_nLinkId = 5;
        CQlbResult result = connection.GetPrices(price);
        EXPECT_EQ(row.ok, result.m_bOk != 0) << testing::PrintToString(result.GetText());
        // The first attempt fails in every row, so each row sends exactly two requests: one retry,
        // and no third request after a second failure.
        EXPECT_EQ(2u, Bodies(server, "GetPrices").size());
        if (row.ok) {
            EXPECT_EQ(L"5 EUR", price.m_sPrice);
            continue;
        }
        // A failed result carries a nonzero code. Where a row names a code, the text starts with
        // it, so the 503 row's text begins "503: SoapCon(".
        EXPECT_NE(0, result.m_nCode);
        if (row.code != 0) {
            EXPECT_EQ(row.code, result.m_nCode);
            EXPECT_EQ(0u, result.GetText().find(FormatW(L"%i: SoapCon(", row.code)));
        }
        if (row.text != nullptr) {
            EXPECT_NE(std::wstring::npos, result.GetText().find(row.text)) << testing::PrintToString(result.GetText());
        }
        // A failed look-up leaves the price as empty as the record began.
        EXPECT_TRUE(price.m_sPrice.empty());
    }
}

TEST_F(ConnectionTest, RateProductStopsAtTheFirstChangeThatFailsTwice)
{
    CTestServer server;
    ASSERT_TRUE(server.Start()) << server.Error();
    UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);
    // The three answers are a success for change 1, then a fault for each of the two attempts at
    // change 2.
    ASSERT_TRUE(server.QueueAnswers("RateProduct",
        std::string("[") + BodyAnswer("<RateProductResponse xmlns=\"" QLB_TEST_NS "\"/>") + "," + kFault + "," + kFault
            + "]"));
    CSoapCon connection;
    std::vector<SRatingChange> changes(3);
    for (int i = 0; i < 3; ++i) {
        changes[i].m_nProductId = i + 1;
        changes[i].m_nPreviousRating = 0;
        changes[i].m_nCurrentRating = 4;
    }
    CQlbResult result = connection.RateProduct(changes);
    EXPECT_FALSE(result.m_bOk);
    std::vector<std::string> bodies = Bodies(server, "RateProduct");
    ASSERT_EQ(3u, bodies.size()); // 1, 2, 2 again, and never 3
    const char* expected[] = { "<ns1:productId>1</ns1:productId>", "<ns1:productId>2</ns1:productId>",
        "<ns1:productId>2</ns1:productId>" };
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NE(std::string::npos, bodies[i].find(expected[i])) << bodies[i];
    // The first body shows the order of a change's elements: product id, previous rating, current
    // rating.
    EXPECT_NE(std::string::npos,
        bodies[0].find("<ns1:RateProduct><ns1:productId>1</ns1:productId><ns1:previousRating>0"
                       "</ns1:previousRating><ns1:currentRating>4</ns1:currentRating></ns1:RateProduct>"));
}

TEST_F(ConnectionTest, HttpsNeedsTheCertificateFileAndTheRightServer)
{
    struct Row {
        const char* name;
        const char* serverCertificate;
        const char* clientFile; // null: no certificate file
        const wchar_t* keyPassword; // null: the setting is absent
        bool ok;
        bool sent; // whether the peer saw a request
        const wchar_t* text;
    };
    // The key password of the test certificate, widened so it can be stored in the setting.
    const std::wstring password = Wide(TestCertificatePassword());
    const Row rows[] = {
        { "the certificate file, default key password", "server", "client.pem", nullptr, true, true, nullptr },
        { "the key password from the setting", "server", "client.pem", password.c_str(), true, true, nullptr },
        { "no certificate file", "server", nullptr, nullptr, false, false, L"Can't read CA PEM file" },
        { "a wrong key password", "server", "client.pem", L"wrong", false, false, L"Can't read private key" },
        { "a server certificate for another host", "wronghost", "client.pem", nullptr, false, false, nullptr },
        { "a server of an unknown authority", "unknownca-server", "client.pem", nullptr, false, false, nullptr },
        { "a client certificate the server does not trust", "server", "client-unknownca.pem", nullptr, false, false,
            nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestServer server;
        STestServerOptions options;
        options.m_tlsCertificate = row.serverCertificate;
        ASSERT_TRUE(server.Start(options)) << server.Error();
        // The plain address is a placeholder and SSL is on, so the call can only reach the TLS
        // server.
        UseEndpoints("http://127.0.0.1:1/unused", server.Url(), true);
        // Deleted for each row, so a row without a password gets the default and not the previous
        // row's value.
        CQlbRegistryManager().DeleteValue(SET_CERTPASS);
        if (row.keyPassword != nullptr) {
            ASSERT_TRUE(CQlbRegistryManager().SecureWrite(SET_CERTPASS, row.keyPassword));
        }
        // Removed before each row, so the "no certificate file" row really has none.
        RemoveCertificateFile();
        if (row.clientFile != nullptr)
            InstallCertificateFile(row.clientFile);

        CSoapCon connection;
        __time64_t serverTime = 0;
        CQlbResult result = connection.GetLastServerUpdate(serverTime);
        EXPECT_EQ(row.ok, result.m_bOk != 0) << testing::PrintToString(result.GetText());
        // A failed handshake or local error must leave serverTime at zero.
        EXPECT_EQ(row.ok ? 1714564800 : 0, serverTime);
        // No failing row reaches the peer with a request, not even a bad local file, so each
        // failure happens before any HTTP exchange.
        EXPECT_EQ(row.sent, !server.Requests().empty());
        if (!row.ok) {
            EXPECT_NE(0, result.m_nCode);
        }
        if (row.text != nullptr) {
            // The rows with a text are the local file and key failures, and they report code 30.
            EXPECT_EQ(30, result.m_nCode);
            EXPECT_NE(std::wstring::npos, result.GetText().find(row.text)) << testing::PrintToString(result.GetText());
        }
    }
}

// The own https:// endpoint gets the same TLS context whatever SSL says: the
// client certificate is shown, and a server that speaks only TLS 1.0 or 1.1
// is refused.
TEST_F(ConnectionTest, EveryHttpsAddressGetsTheTlsContext)
{
    struct Row {
        const char* name;
        bool ssl; // the https:// address is ServerSec with SSL 1, else Server with SSL 0
        bool onlyOldTls;
        bool ok;
    };
    const Row rows[] = {
        { "ServerSec with SSL 1", true, false, true },
        { "an https:// Server with SSL 0", false, false, true },
        { "ServerSec with SSL 1, a TLS 1.0/1.1 server", true, true, false },
        { "an https:// Server with SSL 0, a TLS 1.0/1.1 server", false, true, false },
    };
    // Installed once for every row, since all rows speak TLS to a server that asks for the client
    // certificate.
    InstallCertificateFile("client.pem");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestServer server;
        STestServerOptions options;
        options.m_tlsCertificate = "server";
        // With onlyOldTls the server offers only TLS 1.0 or 1.1.
        options.m_onlyOldTls = row.onlyOldTls;
        ASSERT_TRUE(server.Start(options)) << server.Error();
        if (row.ssl)
            UseEndpoints("http://127.0.0.1:1/unused", server.Url(), true);
        else
            UseEndpoints(server.Url(), "https://127.0.0.1:1/unused", false);

        CSoapCon connection;
        EXPECT_TRUE(connection.UsesTls());
        __time64_t serverTime = 0;
        CQlbResult result = connection.GetLastServerUpdate(serverTime);
        EXPECT_EQ(row.ok, result.m_bOk != 0) << testing::PrintToString(result.GetText());
        // A refused old-TLS server never sees a request, because the handshake fails first.
        EXPECT_EQ(row.ok, !server.Requests().empty());
    }
    // Plain HTTP stays plain.
    UseEndpoints("http://127.0.0.1:1/a", "http://127.0.0.1:1/b", false);
    EXPECT_FALSE(CSoapCon().UsesTls());
}

TEST_F(ConnectionTest, ProxyWithBasicAuthentication)
{
    struct Row {
        const char* name;
        bool https;
        const wchar_t* password;
        bool ok;
    };
    const Row rows[] = {
        { "HTTP, right password", false, L"pa\u00DF word", true },
        { "HTTP, wrong password", false, L"wrong", false },
        { "HTTPS through CONNECT, right password", true, L"pa\u00DF word", true },
        { "HTTPS through CONNECT, wrong password", true, L"wrong", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestServer service;
        STestServerOptions serviceOptions;
        if (row.https)
            serviceOptions.m_tlsCertificate = "server";
        ASSERT_TRUE(service.Start(serviceOptions)) << service.Error();
        CTestServer proxy;
        STestServerOptions proxyOptions;
        proxyOptions.m_proxy = true;
        proxyOptions.m_proxyUser = "qlb user";
        // The proxy's password in UTF-8, so ß is the two bytes C3 9F. The right-password rows
        // succeed only if the client encodes the wide password the same way for Basic
        // authentication.
        proxyOptions.m_proxyPassword = "pa\xC3\x9F word";
        ASSERT_TRUE(proxy.Start(proxyOptions)) << proxy.Error();
        // HTTPS rows use the service as the secure endpoint with SSL on. HTTP rows use it as the
        // plain endpoint.
        UseEndpoints(row.https ? "http://127.0.0.1:1/unused" : service.Url(),
            row.https ? service.Url() : "https://127.0.0.1:1/unused", row.https);
        UseProxy(proxy, L"qlb user", row.password);
        if (row.https)
            InstallCertificateFile("client.pem");

        CSoapCon connection;
        __time64_t serverTime = 0;
        CQlbResult result = connection.GetLastServerUpdate(serverTime);
        EXPECT_EQ(row.ok, result.m_bOk != 0) << testing::PrintToString(result.GetText());
        // Every row reaches the proxy, the wrong passwords too, so a failure comes from the
        // proxy's refusal.
        EXPECT_FALSE(proxy.Requests().empty()); // it went through the proxy
        EXPECT_EQ(row.ok, !service.Requests().empty());
        // Only HTTP rows check for 407. The code of a refused CONNECT is not checked.
        if (!row.ok && !row.https) {
            EXPECT_EQ(407, result.m_nCode);
        }
    }
}

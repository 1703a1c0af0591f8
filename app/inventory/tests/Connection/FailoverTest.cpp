// Fail-over between the built-in primary and backup endpoints: one retry on
// the other endpoint, which stays chosen while any connection is open; the
// next connection of a quiet process starts on the primary again.
//
// Both built-in hosts lead to one peer on one port: the primary is
// "127.0.0.1", the backup "localhost", told apart by the Host header.
#include "ConnectionFixture.h"

#include "inventory/model/GetPriceData.h"
#include "service/ServiceEndpoint.h"

namespace {

const char kFault[]
    = "{\"fault\": {\"code\": \"soap:Server\", \"string\": \"backup down\", \"detail\": \"maintenance\"}}";

} // namespace

class FailoverTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        SServiceHosts hosts;
        hosts.m_primaryHost = L"127.0.0.1";
        hosts.m_backupHost = L"localhost";
        hosts.m_httpPort = m_server.Port();
        m_endpoint.reset(new CServiceEndpoint(hosts));
    }

    // "p" for a request to the primary host, "b" for one to the backup.
    std::string Hosts() const
    {
        std::string hosts;
        for (const SLoggedRequest& request : m_server.Requests())
            hosts += request.Header("Host").compare(0, 9, "127.0.0.1") == 0 ? "p" : "b";
        return hosts;
    }

    CTestServer m_server;
    std::unique_ptr<CServiceEndpoint> m_endpoint;
};

TEST_F(FailoverTest, AFailedPrimaryHandsOverToTheBackupUntilTheConnectionEnds)
{
    const char* primaryAnswers[] = {
        "{\"status\": 503}",
        "{\"drop\": true}",
        "{\"fault\": {\"code\": \"soap:Server\", \"string\": \"down\"}}",
    };
    for (const char* primaryAnswer : primaryAnswers) {
        SCOPED_TRACE(primaryAnswer);
        ASSERT_TRUE(m_server.Clear());
        ASSERT_TRUE(m_server.QueueAnswers("*", std::string("[") + primaryAnswer + "]"));
        {
            CSoapCon connection(m_endpoint.get());
            __time64_t serverTime = 0;
            CQlbResult result = connection.GetLastServerUpdate(serverTime);
            ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
            EXPECT_EQ(1714564800, serverTime);
            EXPECT_EQ("pb", Hosts());

            // The same connection's next operation starts on the backup.
            SGetPriceData price;
            price.m_nLinkId = 3;
            result = connection.GetPrices(price);
            ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
            EXPECT_EQ("pbb", Hosts());
        }
        // A new connection starts on the primary again.
        CSoapCon next(m_endpoint.get());
        __time64_t serverTime = 0;
        ASSERT_TRUE(next.GetLastServerUpdate(serverTime).m_bOk);
        EXPECT_EQ("pbbp", Hosts());
    }
}

TEST_F(FailoverTest, AnotherConnectionsEndLeavesTheStepOnTheBackup)
{
    ASSERT_TRUE(m_server.QueueAnswers("*", "[{\"status\": 503}]"));
    __time64_t serverTime = 0;
    CSoapCon job(m_endpoint.get());
    {
        CSoapCon other(m_endpoint.get()); // another job's step fails over and ends
        ASSERT_TRUE(other.GetLastServerUpdate(serverTime).m_bOk);
        EXPECT_EQ("pb", Hosts());
    }
    // The step still running goes on to the backup, not to the dead primary.
    ASSERT_TRUE(job.GetLastServerUpdate(serverTime).m_bOk);
    EXPECT_EQ("pbb", Hosts());
}

TEST_F(FailoverTest, BothEndpointsFailing)
{
    ASSERT_TRUE(m_server.QueueAnswers("*", std::string("[{\"status\": 503},") + kFault + "]"));
    CSoapCon connection(m_endpoint.get());
    __time64_t serverTime = 42;
    CQlbResult result = connection.GetLastServerUpdate(serverTime);
    EXPECT_FALSE(result.m_bOk);
    EXPECT_EQ(12, result.m_nCode);
    EXPECT_NE(std::wstring::npos, result.GetText().find(L"backup down : maintenance"))
        << testing::PrintToString(result.GetText());
    EXPECT_EQ(42, serverTime); // untouched on failure
    EXPECT_EQ("pb", Hosts());
}

TEST_F(FailoverTest, TheProcessEndpointIsUsedUnlessOneIsGiven)
{
    SetAppServiceEndpoint(m_endpoint.get());
    __time64_t serverTime = 0;
    {
        CSoapCon connection;
        EXPECT_TRUE(connection.GetLastServerUpdate(serverTime).m_bOk);
    }
    SetAppServiceEndpoint(nullptr);
    EXPECT_EQ("p", Hosts());
}

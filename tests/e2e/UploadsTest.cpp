// What the user gave reaches the service across starts, from outside: the
// ratings and the welcome form that a silent start at logon could not send
// (the service away) stay kept, and the next start sends them, in the order
// they were made, and only then lets them go.
#include <winsock2.h>

#include "ProgramTest.h"
#include "ScopedServiceSettings.h"
#include "TestFixtures.h"
#include "TestServer.h"
#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/jobs/UnsentUploads.h"

namespace {

class UploadsTest : public e2e::CProgramTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CProgramTest::SetUp());
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        ASSERT_EQ(ERROR_SUCCESS, m_service.Use(m_server.Url()));
        ASSERT_EQ(ERROR_SUCCESS, m_ratings.Delete());
        ASSERT_EQ(ERROR_SUCCESS, m_userData.Delete());
    }

    std::vector<std::string> Bodies(const char* operation) const
    {
        std::vector<std::string> bodies;
        for (const SLoggedRequest& request : m_server.Requests())
            if (request.Header("SOAPAction").find(std::string("/") + operation + "\"") != std::string::npos)
                bodies.push_back(request.m_body);
        return bodies;
    }

    // The product id and the two ratings of each RateProduct request, in the order they came.
    std::vector<std::string> Ratings() const
    {
        std::vector<std::string> ratings;
        for (const std::string& body : Bodies("RateProduct")) {
            std::string rating;
            for (const char* tag : { "productId", "previousRating", "currentRating" }) {
                const std::string open = std::string("<ns1:") + tag + ">";
                const size_t at = body.find(open);
                const size_t end = at == std::string::npos ? at : body.find('<', at + open.size());
                rating += (rating.empty() ? "" : " ")
                    + (end == std::string::npos ? std::string("?")
                                                : body.substr(at + open.size(), end - at - open.size()));
            }
            ratings.push_back(rating);
        }
        return ratings;
    }

    static bool FormKept()
    {
        std::wstring name;
        std::wstring eMail;
        return CUnsentUploads::ReadUserData(name, eMail);
    }

    CTestServer m_server;
    e2e::CScopedServiceSettings m_service;
    e2e::CScopedRegistryValue m_ratings { HKEY_CURRENT_USER, REG_KEY_UNSENT, L"Ratings" };
    e2e::CScopedRegistryValue m_userData { HKEY_CURRENT_USER, REG_KEY_UNSENT, L"UserData" };
};

} // namespace

TEST_F(UploadsTest, WhatASilentStartWithoutTheServiceCouldNotSendArrivesAtTheNextStart)
{
    // As a quit keeps them: two ratings in the order they were made, and the form.
    ASSERT_TRUE(CUnsentUploads::KeepRatings({ { 4711, 0, 4 }, { 4712, 2, 5 } }));
    ASSERT_TRUE(CUnsentUploads::KeepUserData(L"", L"e2e@example.org"));

    // The autostart at logon, while the service cannot be reached.
    ASSERT_TRUE(m_server.QueueAnswers("*", "[{\"status\": 503, \"repeat\": true}]"));
    ASSERT_NO_FATAL_FAILURE(Launch(L"-A"));
    EXPECT_FALSE(IsWindowVisible(m_frame));
    // The first rating and the form, each on both endpoints.
    ASSERT_TRUE(WaitFor([&] { return Ratings().size() == 2 && Bodies("SendMyQBData").size() == 2; }, 60000));
    QuitAtOnce();
    EXPECT_EQ(std::vector<std::string>({ "4711 0 4", "4711 0 4" }), Ratings());
    EXPECT_EQ(2u, CUnsentUploads::ReadRatings().size());
    EXPECT_TRUE(FormKept());

    // The next start, with the service back.
    ASSERT_TRUE(m_server.Clear());
    ASSERT_NO_FATAL_FAILURE(Launch(L"-A"));
    ASSERT_TRUE(WaitFor([&] { return CUnsentUploads::ReadRatings().empty() && !FormKept(); }, 60000));
    QuitAtOnce();
    EXPECT_EQ(std::vector<std::string>({ "4711 0 4", "4712 2 5" }), Ratings());
    const std::vector<std::string> forms = Bodies("SendMyQBData");
    ASSERT_EQ(1u, forms.size());
    EXPECT_NE(std::string::npos, forms[0].find("<ns1:EMailAddy>e2e@example.org</ns1:EMailAddy>")) << forms[0];
}

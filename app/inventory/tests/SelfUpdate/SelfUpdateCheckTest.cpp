// The check of the own product against the local test service.
#include <winsock2.h>

#include "inventory/selfupdate/SelfUpdater.h"

#include <gtest/gtest.h>

#include "foundation/QlbInfos.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/store/QlbRegistryManager.h"
#include "foundation/StrFormat.h"
#include "TestServer.h"

// Points both server settings at the loopback test server without SSL and names the product in the
// overridden HKCU, so each check goes to m_server.
class SelfUpdateCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The server must be running before its URL is read and stored.
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        std::wstring url = FromUtf8(m_server.Url());
        CQlbRegistryManager settings;
        // The size is in bytes and counts the terminator: a 22-character URL gives (22 + 1) * 2 =
        // 46.
        ASSERT_TRUE(settings.WriteString(SET_SERVER, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
        ASSERT_TRUE(settings.WriteString(SET_SERVERSEC, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
        ASSERT_TRUE(settings.WriteDword(SET_SSL, 0));
        const wchar_t product[] = L"Quellbrook";
        // sizeof(product) already includes the terminating null: 11 wchar_t, 22 bytes.
        ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_PRODUCT, L"ProductName", REG_SZ, product, sizeof(product)));
        ASSERT_EQ(ERROR_SUCCESS,
            RegSetKeyValueW(HKEY_CURRENT_USER, REG_KEY_PRODUCT, L"Title", REG_SZ, product, sizeof(product)));
        // Runs after the product values are written, into the same overridden key.
        ASSERT_TRUE(m_infos.ReadBranding());
        m_infos.InitLcid();
        m_infos.InitOsVersion();
    }

    // Collects the bodies of the product queries in log order. The closing quote in the match
    // keeps longer action names out. The log is not cleared between calls, so a later call
    // includes earlier bodies too.
    std::vector<std::string> ProductRequests() const
    {
        std::vector<std::string> bodies;
        for (const SLoggedRequest& request : m_server.Requests()) {
            if (request.Header("SOAPAction").find("/GetProductsInfosV4\"") != std::string::npos)
                bodies.push_back(request.m_body);
        }
        return bodies;
    }

    // Declared first, so the registry override exists before the server and infos are built and
    // outlives them.
    CScopedRegistryOverride m_hkcu;
    CTestServer m_server;
    CQlbInfos m_infos;
};

TEST_F(SelfUpdateCheckTest, AsksForTheOwnProductAndTakesTheFirstDownload)
{
    // Two download entries; the check is expected to take the first.
    ASSERT_TRUE(m_server.SetCatalogue(
        "\"products\": {\"Quellbrook\": {\"ProductId\": 7, \"LastVersion\": \"15.1.2000\", \"DownloadInfos\": ["
        "{\"Url\": \"http://127.0.0.1/pkg/QuellbrookSetup.msi\", \"Type\": \"msi\", \"CultureName\": \"en-US\"},"
        " {\"Url\": \"http://127.0.0.1/pkg/second.msi\", \"Type\": \"msi\", \"CultureName\": \"en-US\"}]}}"));
    CSelfUpdater updater;
    ASSERT_TRUE(updater.ReadOwnVersion());
    EXPECT_TRUE(updater.CheckForUpdate(&m_infos));
    EXPECT_EQ(L"http://127.0.0.1/pkg/QuellbrookSetup.msi", updater.GetDownloadUrl());

    std::vector<std::string> bodies = ProductRequests();
    // One check sends exactly one product query.
    ASSERT_EQ(1u, bodies.size());
    const std::string& body = bodies[0];
    for (const std::string& part :
        { std::string("<ns1:Name>Quellbrook</ns1:Name>"), std::string("<ns1:Version>15.0.1962</ns1:Version>"),
            std::string("<ns1:LocaleId>1033</ns1:LocaleId>"), std::string("<ns1:RequestId>0</ns1:RequestId>"),
            "<ns1:Language>" + ToUtf8(m_infos.GetLcidString()) + "</ns1:Language>" }) {
        SCOPED_TRACE(part);
        EXPECT_NE(std::string::npos, body.find(part)) << body;
    }

    // Once the application has chosen its language, the check asks in the
    // one locale id every request carries.
    struct SScopedTexts {
        // The destructor resets the request texts even when an assertion leaves the test early, so
        // no later test sees them.
        ~SScopedTexts() { SetAppRequestTexts(nullptr); }
    } texts;
    // 0x0C07 is 3079 in decimal, the Language value expected below.
    SetAppRequestTexts(MakeRequestTexts(m_infos, 0x0C07));
    EXPECT_TRUE(updater.CheckForUpdate(&m_infos));
    bodies = ProductRequests();
    // The first body is still logged, so the new request is at index 1.
    ASSERT_EQ(2u, bodies.size());
    EXPECT_NE(std::string::npos, bodies[1].find("<ns1:Language>3079</ns1:Language>")) << bodies[1];
}

TEST_F(SelfUpdateCheckTest, ADownloadLinkThatIsNoHttpAddressIsNotTaken)
{
    // After C++ and JSON unescaping the link is the UNC path
    // \\evil.example\share\QuellbrookSetup.msi. The check itself succeeds, but no URL is taken.
    ASSERT_TRUE(m_server.SetCatalogue(
        "\"products\": {\"Quellbrook\": {\"ProductId\": 7, \"LastVersion\": \"15.1.2000\", \"DownloadInfos\": ["
        "{\"Url\": \"\\\\\\\\evil.example\\\\share\\\\QuellbrookSetup.msi\", \"Type\": \"msi\"}]}}"));
    CSelfUpdater updater;
    ASSERT_TRUE(updater.ReadOwnVersion());
    EXPECT_TRUE(updater.CheckForUpdate(&m_infos));
    EXPECT_TRUE(updater.GetDownloadUrl().empty());
}

TEST_F(SelfUpdateCheckTest, NoUpdateWithoutClientInformationAnUnknownProductOrAFailedCall)
{
    CSelfUpdater updater;
    ASSERT_TRUE(updater.ReadOwnVersion());
    // Without client information the check fails before any request is sent.
    EXPECT_FALSE(updater.CheckForUpdate(nullptr));
    EXPECT_TRUE(ProductRequests().empty());

    // Unknown to the service: no record comes back.
    EXPECT_FALSE(updater.CheckForUpdate(&m_infos));
    // Known, but product id 0.
    ASSERT_TRUE(m_server.SetCatalogue("\"products\": {\"Quellbrook\": {\"ProductId\": 0, \"LastVersion\": \"16.0\","
                                      " \"DownloadInfos\": [{\"Url\": \"http://127.0.0.1/x/a.msi\"}]}}"));
    EXPECT_FALSE(updater.CheckForUpdate(&m_infos));
    // Known and current.
    ASSERT_TRUE(
        m_server.SetCatalogue("\"products\": {\"Quellbrook\": {\"ProductId\": 7, \"LastVersion\": \"15.0.1962\"}}"));
    EXPECT_FALSE(updater.CheckForUpdate(&m_infos));
    // A fault on both tries.
    ASSERT_TRUE(m_server.QueueAnswers(
        "GetProductsInfosV4", "[{\"fault\": {\"code\": \"soap:Server\", \"string\": \"down\"}, \"repeat\": true}]"));
    EXPECT_FALSE(updater.CheckForUpdate(&m_infos));
    EXPECT_TRUE(updater.GetDownloadUrl().empty());
}

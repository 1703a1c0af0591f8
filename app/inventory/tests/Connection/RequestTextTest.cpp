// Texts holding characters that XML 1.0 does not allow, in every kind of text
// a request carries. The test service refuses a request it cannot parse, so
// an answer from its catalogue shows the request was well-formed.
#include "ConnectionFixture.h"

#include "foundation/RegKey.h"
#include "inventory/model/NewsItem.h"
#include "inventory/model/ProductInfos.h"

namespace {

// U+FFFF, U+FFFE, lone surrogate halves (a low one, a high one before a
// letter and one at the end) and a control character: what an uninstall
// entry, a version resource or the user can hold.
const std::wstring kOddText = std::wstring(L"Odd \xFFFF") + L"A\xFFFE" + wchar_t(0xD800) + L"B" + wchar_t(0xDC00)
    + L"\x01" + L"C" + wchar_t(0xDBFF);
const char kSentText[] = "Odd ABC";

std::string Element(const char* name, const std::string& text)
{
    return std::string("<ns1:") + name + ">" + text + "</ns1:" + name + ">";
}

} // namespace

class RequestTextTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        UseEndpoints(m_server.Url(), "https://127.0.0.1:1/unused", false);
    }

    CQlbResult SendProducts(std::vector<SProductInfos>& records, const std::wstring& operatingSystem = L"Windows 7")
    {
        CSoapCon connection;
        return connection.GetProductsInfosV4(1, records, 0, static_cast<int>(records.size()) - 1, L"1033",
            operatingSystem, L"{guid}", L"partner", L"15.0.1962");
    }

    CTestServer m_server;
};

TEST_F(RequestTextTest, EveryFieldOfAProgramGoesOutAsWellFormedXml)
{
    // The service knows the program by its cleaned name.
    ASSERT_TRUE(
        m_server.SetCatalogue("\"products\": {\"Odd ABC\": {\"ProductId\": 77}, \"Plain\": {\"ProductId\": 78}}"));
    struct SRow {
        const char* element;
        std::wstring SProductInfos::*field;
    };
    const SRow rows[] = {
        { "Name", &SProductInfos::m_sName },
        { "Publisher", &SProductInfos::m_sPublisher },
        { "Version", &SProductInfos::m_sVersion }, // the uninstall entry's
        { "FileVersion", &SProductInfos::m_sFileVersion }, // the executable's
        { "ProductCode", &SProductInfos::m_sKey },
        { "Contact", &SProductInfos::m_sContact },
        { "HelpLink", &SProductInfos::m_sHelpLink },
        { "HelpTelephone", &SProductInfos::m_sHelpTelephone },
        { "AboutLink", &SProductInfos::m_sAboutLink },
        { "UpdateLink", &SProductInfos::m_sUpdateLink },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.element);
        ASSERT_TRUE(m_server.Clear());
        std::vector<SProductInfos> records(2);
        records[0].m_sName = L"Plain";
        records[1].m_sName = L"Plain";
        records[1].*row.field = kOddText;
        CQlbResult result = SendProducts(records);
        ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
        std::vector<std::string> bodies = Bodies(m_server, "GetProductsInfosV4");
        ASSERT_EQ(1u, bodies.size());
        EXPECT_NE(std::string::npos, bodies[0].find(Element(row.element, kSentText))) << bodies[0];
        // The whole package was answered, the odd program too.
        EXPECT_EQ(78, records[0].m_nProductId);
        EXPECT_EQ(row.field == &SProductInfos::m_sName ? 77 : 78, records[1].m_nProductId);
    }
}

// The lookup request sends the program again with the version its patterns found.
TEST_F(RequestTextTest, TheVersionLookupGoesOutAsWellFormedXml)
{
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\QlbOddLookup", KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"Version", L"7.1.2"));
    ASSERT_TRUE(m_server.SetCatalogue("\"products\": {\"Odd ABC\": {\"ProductId\": 77, \"VersionPatterns\": [{\"Id\": "
                                      "4, \"Attribute\": \"RegistryData\", \"Path\": "
                                      "\"HKCU\\\\Software\\\\QlbOddLookup\", \"File\": \"Version\"}]}}"));
    std::vector<SProductInfos> records(1);
    records[0].m_sName = kOddText;
    records[0].m_sPublisher = kOddText;
    CQlbResult result = SendProducts(records, kOddText);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    std::vector<std::string> lookups = Bodies(m_server, "GetProductInfosAfterLookup");
    ASSERT_EQ(1u, lookups.size());
    for (const char* element : { "Name", "Publisher", "OperatingSystem" })
        EXPECT_NE(std::string::npos, lookups[0].find(Element(element, kSentText))) << element << lookups[0];
    EXPECT_NE(std::string::npos, lookups[0].find(Element("Version", "7.1.2"))) << lookups[0];
    EXPECT_EQ(77, records[0].m_nProductId); // filled from the lookup's answer
}

// The client's texts and the user's own.
TEST_F(RequestTextTest, ClientAndUserTextsGoOutAsWellFormedXml)
{
    CSoapCon connection;
    std::vector<std::unique_ptr<CNewsItem>> news;
    CQlbResult result = connection.GetMessagesV2(L"1033", kOddText, kOddText, kOddText, kOddText, news);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    EXPECT_EQ(2u, news.size()); // the catalogue's news
    std::vector<std::string> bodies = Bodies(m_server, "GetMessagesV2");
    ASSERT_EQ(1u, bodies.size());
    for (const char* element : { "OperatingSystem", "UserGuid", "PartnerId", "QuellbrookVersion" })
        EXPECT_NE(std::string::npos, bodies[0].find(Element(element, kSentText))) << element << bodies[0];

    result = connection.SendMyQBData(kOddText, kOddText, L"partner", L"15.0.1962", L"Windows 7", 1033);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    bodies = Bodies(m_server, "SendMyQBData");
    ASSERT_EQ(1u, bodies.size());
    for (const char* element : { "FirstName", "EMailAddy" })
        EXPECT_NE(std::string::npos, bodies[0].find(Element(element, kSentText))) << element << bodies[0];
}

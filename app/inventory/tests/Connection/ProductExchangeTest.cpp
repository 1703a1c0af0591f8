// Product-information packages as the service sees them, the answers copied
// back, and the version lookup round.
#include "ConnectionFixture.h"

#include <regex>

#include "inventory/model/ProductInfos.h"
#include "foundation/RegKey.h"

namespace {

// Records named "Prog 0" upward, each with version "1.0" and key "key<i>"; the names match the
// catalogue keys the tests give the server.
std::vector<SProductInfos> Records(int count)
{
    std::vector<SProductInfos> records(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        records[i].m_sName = L"Prog " + std::to_wstring(i);
        records[i].m_sVersion = L"1.0";
        records[i].m_sKey = L"key" + std::to_wstring(i);
    }
    return records;
}

// Every value of one element in a request body, in order (an empty element
// gives an empty value).
std::vector<std::string> Values(const std::string& body, const std::string& element)
{
    // Matches both the self-closing and the text form of a namespaced element; group 1 is empty
    // for the self-closing form. The literal "<ns1:" prefix keeps "Version" from matching inside
    // "FileVersion".
    std::vector<std::string> values;
    std::regex pattern("<ns1:" + element + "(?:/>|>([^<]*)</ns1:" + element + ">)");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// Comma list of the integers from first to last, e.g. Range(40, 44) gives "40,41,42,43,44"; first
// above last gives an empty string.
std::string Range(int first, int last)
{
    std::string text;
    for (int i = first; i <= last; ++i)
        text += (text.empty() ? "" : ",") + std::to_string(i);
    return text;
}

// Empty values still add a separator, so {"7.1.2", ""} joins to "7.1.2,", which is how the tests
// see an entry sent with no version.
std::string Joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const std::string& value : values)
        text += (text.empty() ? "" : ",") + value;
    return text;
}

// Wraps the given ProductInfosV4 elements in the response envelope with a fixed LastServerUpdate.
std::string ProductsAnswer(const std::string& infos)
{
    return "<GetProductsInfosV4Response xmlns=\"" QLB_TEST_NS "\"><GetProductsInfosV4Result>"
           "<LastServerUpdate>2024-05-01T12:00:00Z</LastServerUpdate><ProductInfos>"
        + infos + "</ProductInfos></GetProductsInfosV4Result></GetProductsInfosV4Response>";
}

// One answer element for the given request id, carrying a RegistryKey version pattern, used to aim
// pattern answers at chosen records.
std::string PatternAnswer(int requestId)
{
    return "<ProductInfosV4><RequestId>" + std::to_string(requestId)
        + "</RequestId><ProductId>9</ProductId><IsUpdateAvailable>false</IsUpdateAvailable>"
          "<IsSystem>false</IsSystem><AverageRating>0</AverageRating><SecurityLevel>0</SecurityLevel>"
          "<VersionPatterns><Pattern><Id>3</Id><Attribute>RegistryKey</Attribute><Path>HKCU\\Software</Path>"
          "</Pattern></VersionPatterns></ProductInfosV4>";
}

} // namespace

class ProductExchangeTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start()) << m_server.Error();
        // Both endpoints must be set for the settings to use them; with SSL off, the secure one on
        // port 1 is never contacted.
        UseEndpoints(m_server.Url(), "https://127.0.0.1:1/unused", false);
    }

    // Fixes the language, OS, user, partner and version arguments, so each test varies only the
    // package index and record bounds.
    CQlbResult Send(CSoapCon& connection, int packageIndex, std::vector<SProductInfos>& records, int first, int last)
    {
        return connection.GetProductsInfosV4(
            packageIndex, records, first, last, L"1031", L"Windows 7", L"{guid}", L"partner", L"15.0.1962");
    }

    CTestServer m_server;
};

TEST_F(ProductExchangeTest, FortyFiveRecordsGoOutInThreePackages)
{
    ASSERT_TRUE(m_server.SetCatalogue(
        "\"products\": {\"Prog 7\": {\"ProductId\": 700, \"LastVersion\": \"2.0\", \"CompanyName\": \"Maker\"},"
        " \"Prog 44\": {\"ProductId\": 4400, \"InstalledVersion\": \"1.0.5\"}}"));
    std::vector<SProductInfos> records = Records(45);
    CSoapCon connection;
    // Each row is {package index, first record, last record}: 45 records in packages of 20, 20 and
    // 5.
    const int packages[][3] = { { 1, 0, 19 }, { 2, 20, 39 }, { 3, 40, 44 } };
    for (const auto& package : packages) {
        CQlbResult result = Send(connection, package[0], records, package[1], package[2]);
        ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    }
    std::vector<std::string> bodies = Bodies(m_server, "GetProductsInfosV4");
    ASSERT_EQ(3u, bodies.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The count sent is 2 for 45 records, the 45 / 20 whole packages.
        EXPECT_EQ(std::vector<std::string> { std::to_string(i + 1) }, Values(bodies[i], "PackageIndex"));
        // Full packages of 20, not rounded up.
        EXPECT_EQ(std::vector<std::string> { "2" }, Values(bodies[i], "PackageCount"));
        EXPECT_EQ(Range(packages[i][1], packages[i][2]), Joined(Values(bodies[i], "RequestId")));
    }
    EXPECT_NE(std::string::npos,
        bodies[0].find("<ns1:productsRequest><ns1:UserGuid>{guid}</ns1:UserGuid><ns1:PartnerId>partner"
                       "</ns1:PartnerId><ns1:OperatingSystem>Windows 7</ns1:OperatingSystem><ns1:Language>1031"
                       "</ns1:Language><ns1:PackageIndex>1</ns1:PackageIndex>"));
    // A first-round request carries no pattern ids.
    EXPECT_EQ(std::string::npos, bodies[0].find("PatternId"));

    // Prog 7's catalogue answer fills id, newest version and publisher and flags an update, while
    // Prog 44's InstalledVersion replaces the record's own version; record 8, absent from the
    // catalogue, keeps id 0.
    EXPECT_EQ(700, records[7].m_nProductId);
    EXPECT_EQ(L"2.0", records[7].m_sNewestVersion);
    EXPECT_EQ(L"Maker", records[7].m_sPublisher);
    EXPECT_EQ(1, records[7].m_bUpdateAvailable);
    EXPECT_EQ(4400, records[44].m_nProductId);
    EXPECT_EQ(L"1.0.5", records[44].m_sVersion);
    EXPECT_EQ(0, records[8].m_nProductId);
}

TEST_F(ProductExchangeTest, RequestEntriesCarryTheRecordFields)
{
    std::vector<SProductInfos> records = Records(5);
    SProductInfos& full = records[0];
    full.m_sKey = L"{K}";
    // The ampersand and angle brackets must arrive escaped and the u-umlaut as its UTF-8 bytes,
    // while the form feed is dropped.
    full.m_sName = L"N & <M> \u00FC\x000C"; // the form feed is not sent
    full.m_sFileVersion = L"1.0.0.1";
    full.m_sPublisher = L"Pub";
    full.m_sContact = L"c@example.org";
    full.m_sHelpLink = L"http://h";
    full.m_sHelpTelephone = L"123";
    full.m_sAboutLink = L"http://a";
    full.m_sUpdateLink = L"http://u";
    full.m_nInstallYear = 1981;
    full.m_nInstallMonth = 6;
    full.m_nInstallDay = 15;
    full.m_nLocaleId = 1031;
    // Only 0-2 name an architecture; anything else goes out as 32-bit.
    const int architectures[] = { 0, 1, 2, 3, -1 };
    for (size_t i = 0; i < records.size(); ++i)
        records[i].m_nArchitecture = architectures[i];
    CSoapCon connection;
    CQlbResult result = Send(connection, 1, records, 0, 4);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());

    std::vector<std::string> bodies = Bodies(m_server, "GetProductsInfosV4");
    ASSERT_EQ(1u, bodies.size());
    const std::string& body = bodies[0];
    const std::pair<const char*, const char*> fields[] = {
        { "ProductCode", "{K}" },
        { "Name", "N &amp; &lt;M&gt; \xC3\xBC" },
        { "Version", "1.0" },
        { "FileVersion", "1.0.0.1" },
        { "Publisher", "Pub" },
        { "Contact", "c@example.org" },
        { "HelpLink", "http://h" },
        { "HelpTelephone", "123" },
        { "AboutLink", "http://a" },
        { "UpdateLink", "http://u" },
        { "LocaleId", "1031" },
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.first);
        std::vector<std::string> values = Values(body, field.first);
        // Every record sends each element once, so five values; only the first record's value is
        // checked.
        ASSERT_EQ(5u, values.size());
        EXPECT_EQ(field.second, values[0]);
    }
    EXPECT_EQ("x32Bit,x64Bit,IA64Bit,x32Bit,x32Bit", Joined(Values(body, "ArchitectureType")));
    // The install date goes out as the instant of local midnight, in UTC.
    __time64_t midnight = CSoapCon::MakeInstallDate(1981, 6, 15);
    struct tm utc = {};
    ASSERT_EQ(0, _gmtime64_s(&utc, &midnight));
    char expected[32];
    strftime(expected, sizeof(expected), "%Y-%m-%dT%H:%M:%SZ", &utc);
    EXPECT_EQ(expected, Values(body, "InstallDate")[0]);
}

TEST_F(ProductExchangeTest, PackageCountAndBoundsOfThePackage)
{
    struct Row {
        int count, first, last;
        const char* packageCount; // null: refused, nothing sent
    };
    // Expected package counts come in whole packages of 20 with at least one: 19 records give 1,
    // 21 give 1, 40 give 2. The refused rows end past the last record, run backwards, start below
    // zero, or have no records.
    const Row rows[] = {
        { 20, 0, 19, "1" },
        { 21, 0, 19, "1" },
        { 40, 0, 19, "2" },
        { 19, 0, 18, "1" },
        { 20, 0, 20, nullptr },
        { 20, 5, 4, nullptr },
        { 20, -1, 3, nullptr },
        { 0, 0, 0, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.count << " " << row.first << "-" << row.last);
        ASSERT_TRUE(m_server.Clear());
        std::vector<SProductInfos> records = Records(row.count);
        CSoapCon connection;
        CQlbResult result = Send(connection, 1, records, row.first, row.last);
        std::vector<std::string> bodies = Bodies(m_server, "GetProductsInfosV4");
        if (row.packageCount == nullptr) {
            EXPECT_FALSE(result.m_bOk);
            // A refused range gives code 87, a text naming "last", and sends nothing to the
            // server.
            EXPECT_EQ(87, result.m_nCode);
            EXPECT_NE(std::wstring::npos, result.GetText().find(L"last"));
            EXPECT_TRUE(bodies.empty());
            continue;
        }
        ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
        ASSERT_EQ(1u, bodies.size());
        EXPECT_EQ(std::vector<std::string> { row.packageCount }, Values(bodies[0], "PackageCount"));
    }
}

TEST_F(ProductExchangeTest, AnswersForOtherRecordsAreIgnored)
{
    // The package covers records 40 to 44: an answer for 45, and pattern
    // answers naming records far outside the array.
    ASSERT_TRUE(m_server.QueueAnswers("GetProductsInfosV4",
        "["
            + BodyAnswer(ProductsAnswer("<ProductInfosV4><RequestId>45</RequestId><ProductId>5</ProductId>"
                                        "<InstalledVersion>9.9</InstalledVersion></ProductInfosV4>"
                + PatternAnswer(9999) + PatternAnswer(-1) + PatternAnswer(39)))
            + "]"));
    // 46 records, so 45 exists in the array but lies outside the 40-44 package; 39 lies below it,
    // and 9999 and -1 lie outside the array altogether.
    std::vector<SProductInfos> records = Records(46);
    CSoapCon connection;
    CQlbResult result = Send(connection, 3, records, 40, 44);
    EXPECT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    // No record, inside the package or not, takes an id or version from these answers.
    for (const SProductInfos& record : records) {
        EXPECT_EQ(0, record.m_nProductId);
        EXPECT_EQ(L"1.0", record.m_sVersion);
    }
    // No lookup is built from a record outside the package.
    EXPECT_TRUE(Bodies(m_server, "GetProductInfosAfterLookup").empty());
}

// A pattern never reads the program's own key, and only a version goes back:
// not a list of key names, not a text that is no version.
TEST_F(ProductExchangeTest, PatternsSendBackOnlyVersions)
{
    // The program's own settings key, holding a Guid value that pattern 1 points at; its value
    // never appearing in the lookup shows that key is not read.
    CRegKey own;
    ASSERT_EQ(ERROR_SUCCESS, own.Create(HKEY_CURRENT_USER, L"SOFTWARE\\Quellbrook\\1.0", KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS, own.SetString(L"Guid", L"1.2.3.4"));
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\QlbLookup\\A", KEY_ALL_ACCESS));
    // Reopening the parent after creating subkey A puts the values on QlbLookup, which now has a
    // subkey name that the RegistryKey pattern could list.
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\QlbLookup", KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"Secret", L"hunter2 is my password"));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"Version", L" 7.1.2 beta\r\n"));
    const char* data = "\"Attribute\": \"RegistryData\", \"Path\": \"HKCU\\\\Software\\\\QlbLookup\", \"File\": ";
    ASSERT_TRUE(
        m_server.SetCatalogue(std::string("\"products\": {\"Prog 0\": {\"ProductId\": 100, \"VersionPatterns\": [")
            + "{\"Id\": 1, \"Attribute\": \"RegistryData\", \"Path\": \"HKCU\\\\SOFTWARE\\\\Quellbrook\\\\1.0\", "
              "\"File\": \"Guid\"},"
              "{\"Id\": 2, \"Attribute\": \"RegistryKey\", \"Path\": \"HKCU\\\\Software\\\\QlbLookup\"},"
              "{\"Id\": 3, "
            + data + "\"Secret\"}, {\"Id\": 4, " + data + "\"Version\"}]},"
            + "\"Prog 1\": {\"ProductId\": 101, \"VersionPatterns\": [{\"Id\": 5, " + data + "\"Secret\"}]}}"));
    // Prog 0 has patterns 1-4; pattern 4's value, trimmed of spaces and the line break, is its
    // version. Prog 1's only pattern reads a text that is no version, so it goes out empty with
    // pattern 5.
    std::vector<SProductInfos> records = Records(2);
    CSoapCon connection;
    CQlbResult result = Send(connection, 1, records, 0, 1);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
    std::vector<std::string> lookups = Bodies(m_server, "GetProductInfosAfterLookup");
    ASSERT_EQ(1u, lookups.size());
    EXPECT_EQ("7.1.2 beta,", Joined(Values(lookups[0], "Version")));
    // Patterns 1, 2 and 3 send nothing back, being the program's own key, a key listing and a
    // value that is no version.
    EXPECT_EQ("4,5", Joined(Values(lookups[0], "PatternId")));
    EXPECT_EQ(std::string::npos, lookups[0].find("hunter2"));
    EXPECT_EQ(std::string::npos, lookups[0].find("1.2.3.4"));
}

TEST_F(ProductExchangeTest, PatternAnswersAreLookedUpOnce)
{
    CRegKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, L"Software\\QlbLookup", KEY_ALL_ACCESS));
    ASSERT_EQ(ERROR_SUCCESS, key.SetString(L"Version", L"7.1.2"));
    // Record 1 is found by its second pattern, record 2 by none: it goes out
    // with an empty version and the last pattern tried. The lookup answer
    // carries patterns again; they are not acted on.
    ASSERT_TRUE(
        m_server.SetCatalogue("\"products\": {"
                              "\"Prog 0\": {\"ProductId\": 100},"
                              "\"Prog 1\": {\"ProductId\": 101, \"LastVersion\": \"8.0\", \"VersionPatterns\": ["
                              "  {\"Id\": 5, \"Attribute\": \"Foo\", \"Path\": \"x\"},"
                              "  {\"Id\": 4, \"Path\": \"no attribute\"},"
                              "  {\"Id\": 6, \"Attribute\": \"RegistryData\", \"Path\": "
                              "\"HKCU\\\\Software\\\\QlbLookup\", \"File\": \"Version\"},"
                              "  {\"Id\": 7, \"Attribute\": \"RegistryData\", \"Path\": "
                              "\"HKCU\\\\Software\\\\QlbLookup\", \"File\": \"Other\"}]},"
                              "\"Prog 2\": {\"ProductId\": 102, \"VersionPatterns\": ["
                              "  {\"Id\": 8, \"Attribute\": \"Foo\", \"Path\": \"x\"},"
                              "  {\"Id\": 9, \"Attribute\": \"RegistryData\", \"Path\": "
                              "\"HKCU\\\\Software\\\\QlbLookup\", \"File\": \"Missing\"},"
                              "  {\"Id\": 10, \"File\": \"no path or attribute\"}]}}"));
    // Prog 0 has no patterns and no lookup entry. Prog 1 skips the unknown and missing attributes
    // and stops at 6, so 7 is never reported. Prog 2's pattern 10 lacks path and attribute, so 9
    // is the last tried.
    std::vector<SProductInfos> records = Records(3);
    CSoapCon connection;
    CQlbResult result = Send(connection, 1, records, 0, 2);
    ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());

    std::vector<std::string> lookups = Bodies(m_server, "GetProductInfosAfterLookup");
    ASSERT_EQ(1u, lookups.size());
    // The lookup request is sent as index 0 of a count of 1, whatever the package it follows.
    EXPECT_EQ(std::vector<std::string> { "0" }, Values(lookups[0], "PackageIndex"));
    EXPECT_EQ(std::vector<std::string> { "1" }, Values(lookups[0], "PackageCount"));
    EXPECT_EQ("1,2", Joined(Values(lookups[0], "RequestId")));
    EXPECT_EQ("7.1.2,", Joined(Values(lookups[0], "Version")));
    EXPECT_EQ("6,9", Joined(Values(lookups[0], "PatternId")));
    EXPECT_EQ("Prog 1,Prog 2", Joined(Values(lookups[0], "Name")));
    // The patterns in the lookup answer start no new round.
    EXPECT_EQ(1u, Bodies(m_server, "GetProductsInfosV4").size());

    EXPECT_EQ(100, records[0].m_nProductId);
    EXPECT_EQ(101, records[1].m_nProductId); // filled from the lookup answer
    EXPECT_EQ(L"8.0", records[1].m_sNewestVersion);
    EXPECT_EQ(102, records[2].m_nProductId);
}

// One connection object serves a step: a server that keeps the connection
// gets every package on one, a server that closes every connection gets
// every package all the same, over HTTP and over HTTPS with the client
// certificate.
TEST(ProductStepTest, EveryPackageArrivesWhetherTheServerKeepsOrClosesTheConnection)
{
    struct SRow {
        const char* name;
        bool https;
        bool keepAlive;
    };
    const SRow rows[] = {
        { "HTTP, the server closes", false, false },
        { "HTTP, the server keeps", false, true },
        { "HTTPS, the server closes", true, false },
        { "HTTPS, the server keeps", true, true },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own scratch HKCU, so endpoint and SSL settings do not leak between
        // rows.
        CScopedRegistryOverride hkcu;
        CTestServer server;
        STestServerOptions options;
        options.m_keepAlive = row.keepAlive;
        if (row.https)
            options.m_tlsCertificate = "server";
        ASSERT_TRUE(server.Start(options)) << server.Error();
        ASSERT_TRUE(
            server.SetCatalogue("\"products\": {\"Prog 44\": {\"ProductId\": 4400, \"LastVersion\": \"2.0\"}}"));
        const std::wstring url = FromUtf8(server.Url());
        CQlbRegistryManager settings;
        // Both endpoints point at the same server, so only the SSL switch decides HTTP or HTTPS.
        ASSERT_TRUE(settings.WriteString(SET_SERVER, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
        ASSERT_TRUE(settings.WriteString(SET_SERVERSEC, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
        ASSERT_TRUE(settings.WriteDword(SET_SSL, row.https ? 1 : 0));
        const std::wstring certificate = TestProgramFolder() + L"\\qb_cert.pem";
        if (row.https) {
            // The client certificate is placed where the connection looks for its own, beside the
            // test program.
            ASSERT_TRUE(CopyFileW(FromUtf8(TestCertificatePath("client.pem")).c_str(), certificate.c_str(), FALSE));
        }

        std::vector<SProductInfos> records = Records(45);
        {
            // The step's scope ends before the certificate is deleted and the requests are
            // checked, so the connection is closed by then.
            CSoapCon step;
            for (const auto& package : { std::make_pair(0, 19), std::make_pair(20, 39), std::make_pair(40, 44) }) {
                // The package index is first / 20 + 1, giving 1, 2 and 3 for the three ranges.
                CQlbResult result = step.GetProductsInfosV4(package.first / 20 + 1, records, package.first,
                    package.second, L"1031", L"Windows 7", L"{guid}", L"partner", L"15.0.1962");
                ASSERT_TRUE(result.m_bOk) << testing::PrintToString(result.GetText());
            }
        }
        DeleteFileW(certificate.c_str());
        EXPECT_EQ(4400, records[44].m_nProductId);
        std::vector<SLoggedRequest> requests = server.Requests();
        ASSERT_EQ(3u, requests.size());
        std::string ids;
        for (const SLoggedRequest& request : requests)
            ids += Joined(Values(request.m_body, "RequestId")) + ";";
        EXPECT_EQ(Range(0, 19) + ";" + Range(20, 39) + ";" + Range(40, 44) + ";", ids);
        // With keep-alive every request shares the first one's connection; without it each request
        // arrives on a new connection, and over HTTPS that connection resumes the earlier TLS
        // session.
        for (size_t i = 1; i < requests.size(); ++i) {
            if (row.keepAlive) {
                EXPECT_EQ(requests[0].m_connection, requests[i].m_connection);
            } else {
                EXPECT_NE(requests[i - 1].m_connection, requests[i].m_connection);
                // One TLS client context for the step: a new connection resumes its session.
                EXPECT_EQ(row.https, requests[i].m_bTlsResumed);
            }
        }
    }
}

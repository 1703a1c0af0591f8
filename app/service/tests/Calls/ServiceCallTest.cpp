// The client stubs against the local test service: the exact request of each
// request shape, and how answers, faults and broken answers come back.
#include "../XmlTestUtil.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// gSOAP 2.8 ends every message with a line break after the envelope.
std::string Envelope(const std::string& body)
{
    // Expected request body: the declaration, an envelope carrying all namespace declarations, the
    // given body content, and a trailing CR LF. An empty argument gives an empty SOAP-ENV:Body, as
    // in the null-request row.
    return std::string(kXmlDeclaration) + "<SOAP-ENV:Envelope" + NamespaceDeclarations() + "><SOAP-ENV:Body>" + body
        + "</SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n";
}

std::string ExpectedHead(const CTestServer& server, const char* operation, size_t length)
{
    // Expected HTTP head, byte for byte: the path, the test server's host and port, the fixed
    // User-Agent and content type, the body's Content-Length, Connection: close, and a quoted
    // SOAPAction of the namespace URI, a slash and the operation name. Any change in header order
    // or spelling breaks the comparison.
    return "POST /Updates.asmx HTTP/1.1\r\nHost: " + server.HostPort()
        + "\r\nUser-Agent: Quellbrook 15.0.1962\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: "
        + std::to_string(length) + "\r\nConnection: close\r\nSOAPAction: \"" + kServiceNamespaceUri + "/" + operation
        + "\"\r\n\r\n";
}

// One test server is shared by every test in the suite, while each test gets its own context in
// m_soap.
class ServiceCalls : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new CTestServer();
        // A failed start is recorded rather than asserted, so each test then fails in SetUp with
        // the server's error text.
        s_started = s_server->Start();
    }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_started) << s_server->Error();
        // Clear runs before each test so that request counts, such as the two expected in the
        // reset test, start from zero.
        ASSERT_TRUE(s_server->Clear()) << s_server->Error();
        ASSERT_NE(nullptr, m_soap.Get());
        // Kept as a member so that the pointer handed out by Url() stays valid for the whole test.
        m_url = s_server->Url();
    }

    CTestServer& Server() { return *s_server; }
    const char* Url() const { return m_url.c_str(); }

    static CTestServer* s_server;
    static bool s_started;
    CSoapContext m_soap;
    std::string m_url;
};

CTestServer* ServiceCalls::s_server = nullptr;
bool ServiceCalls::s_started = false;

} // namespace

TEST_F(ServiceCalls, RequestOfEachShapeIsExact)
{
    // These locals must outlive the calls, because the GetMessagesV2 lambda captures them by
    // reference and stores their addresses in the request.
    std::string language = "1031";
    std::string version = "15.0.1962";
    std::string guid = "{0A1B}";
    std::string system = "Windows 10 & more";

    // Each row holds the operation name for the SOAPAction header, a callable doing one stub call
    // on the given context and URL, and the exact content expected inside SOAP-ENV:Body.
    struct SRow {
        const char* m_operation;
        std::function<int(struct soap*, const char*)> m_call;
        std::string m_body;
    };
    const SRow rows[] = {
        { "GetLastServerUpdate",
            [](struct soap* soap, const char* url) {
                _ns1__GetLastServerUpdate request;
                _ns1__GetLastServerUpdateResponse response;
                // An empty request object is expected on the wire as an open and close tag pair,
                // not as a self-closing element.
                return soap_call___ns2__GetLastServerUpdate(soap, url, nullptr, &request, response);
            },
            "<ns1:GetLastServerUpdate></ns1:GetLastServerUpdate>" },
        { "GetMessagesV2",
            [&](struct soap* soap, const char* url) {
                ns1__MessageRequest message;
                message.Language = &language;
                message.QuellbrookVersion = &version;
                message.UserGuid = &guid;
                message.OperatingSystem = &system;
                _ns1__GetMessagesV2 request;
                request.messageRequest = &message;
                _ns1__GetMessagesV2Response response;
                return soap_call___ns2__GetMessagesV2(soap, url, nullptr, &request, response);
            },
            "<ns1:GetMessagesV2><ns1:messageRequest><ns1:Language>1031</ns1:Language>"
            "<ns1:QuellbrookVersion>15.0.1962</ns1:QuellbrookVersion><ns1:UserGuid>{0A1B}</ns1:UserGuid>"
            "<ns1:OperatingSystem>Windows 10 &amp; "
            "more</ns1:OperatingSystem></ns1:messageRequest></ns1:GetMessagesV2>" },
        { "GetPrices",
            [](struct soap* soap, const char* url) {
                ns1__ArrayOfInt ids;
                ids.int_ = { 42 };
                _ns1__GetPrices request;
                request.linkIds = &ids;
                _ns1__GetPricesResponse response;
                return soap_call___ns2__GetPrices(soap, url, nullptr, &request, response);
            },
            "<ns1:GetPrices><ns1:linkIds><ns1:int>42</ns1:int></ns1:linkIds></ns1:GetPrices>" },
        { "RateProduct",
            [](struct soap* soap, const char* url) {
                _ns1__RateProduct request;
                request.productId = 501;
                // A rating of 0 is still written, as the expected body shows.
                request.previousRating = 0;
                request.currentRating = 4;
                _ns1__RateProductResponse response;
                return soap_call___ns2__RateProduct(soap, url, nullptr, &request, response);
            },
            "<ns1:RateProduct><ns1:productId>501</ns1:productId><ns1:previousRating>0</ns1:previousRating>"
            "<ns1:currentRating>4</ns1:currentRating></ns1:RateProduct>" },
        { "GetPrices", // a null request sends an empty body
            [](struct soap* soap, const char* url) {
                _ns1__GetPricesResponse response;
                // A null request pointer gives an empty SOAP-ENV:Body, which matches this row's
                // empty expected content.
                return soap_call___ns2__GetPrices(soap, url, nullptr, nullptr, response);
            },
            "" },
    };
    for (const SRow& row : rows) {
        // The trace includes the body because GetPrices appears in two rows.
        SCOPED_TRACE(row.m_operation + (" " + row.m_body));
        ASSERT_TRUE(Server().Clear());
        // A fresh context for each row, so no row's request depends on the one before.
        CSoapContext soap;
        EXPECT_EQ(SOAP_OK, row.m_call(soap.Get(), Url())) << soap_fault_string(soap.Get());
        auto requests = Server().Requests();
        ASSERT_EQ(1u, requests.size());
        // The expected Content-Length comes from the expected body, so a body mismatch also shows
        // up as a head mismatch.
        std::string body = Envelope(row.m_body);
        EXPECT_EQ(body, requests[0].m_body);
        EXPECT_EQ(ExpectedHead(Server(), row.m_operation, body.size()), requests[0].m_head);
    }
}

TEST_F(ServiceCalls, AnswersAreRead)
{
    // Configures the server's answers: a last-update date beyond 2038 and a price text for id 42
    // that contains non-ASCII bytes.
    ASSERT_TRUE(Server().SetCatalogue(
        "\"last_update\": \"2100-01-01T00:00:00Z\", \"prices\": {\"42\": \"9,99 \xE2\x82\xAC\"}"));

    _ns1__GetLastServerUpdate lastRequest;
    _ns1__GetLastServerUpdateResponse lastResponse;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__GetLastServerUpdate(m_soap.Get(), Url(), nullptr, &lastRequest, lastResponse));
    // The catalogue's date must come back as 4102444800, which is outside the 32-bit range.
    EXPECT_EQ(static_cast<time_t>(4102444800LL), lastResponse.GetLastServerUpdateResult);

    ns1__ArrayOfInt ids;
    ids.int_ = { 42, 7 };
    _ns1__GetPrices priceRequest;
    priceRequest.linkIds = &ids;
    _ns1__GetPricesResponse priceResponse;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__GetPrices(m_soap.Get(), Url(), nullptr, &priceRequest, priceResponse));
    ASSERT_NE(nullptr, priceResponse.GetPricesResult);
    // Results follow the order of the requested ids: 42 gets the catalogue text with its bytes
    // unchanged, and 7, absent from the catalogue here, is expected as 7.99 EUR.
    EXPECT_EQ((std::vector<std::string> { "9,99 \xE2\x82\xAC", "7.99 EUR" }), priceResponse.GetPricesResult->string);

    ns1__MessageRequest message;
    _ns1__GetMessagesV2 newsRequest;
    newsRequest.messageRequest = &message;
    _ns1__GetMessagesV2Response newsResponse;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__GetMessagesV2(m_soap.Get(), Url(), nullptr, &newsRequest, newsResponse));
    ASSERT_NE(nullptr, newsResponse.GetMessagesV2Result);
    // Two messages are expected even though every field of the message request is left unset.
    ASSERT_EQ(2u, newsResponse.GetMessagesV2Result->MessageInfos.size());
    EXPECT_EQ(1, newsResponse.GetMessagesV2Result->MessageInfos[0]->Id);

    ns1__MyQBData data;
    _ns1__SendMyQBData dataRequest;
    dataRequest.myQBData = &data;
    _ns1__SendMyQBDataResponse dataResponse;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__SendMyQBData(m_soap.Get(), Url(), nullptr, &dataRequest, dataResponse));
    EXPECT_EQ(1, dataResponse.SendMyQBDataResult);
}

TEST_F(ServiceCalls, EmptyRateAnswerIsSuccess)
{
    // Queues one answer for RateProduct: a full envelope that uses default namespaces instead of
    // prefixes, with an empty response element.
    ASSERT_TRUE(Server().QueueAnswers("RateProduct",
        "[{\"envelope\": \"<Envelope xmlns='http://schemas.xmlsoap.org/soap/envelope/'>"
        "<Body><RateProductResponse xmlns='"
            + std::string(kServiceNamespaceUri) + "'></RateProductResponse></Body></Envelope>\"}]"));
    _ns1__RateProduct request;
    _ns1__RateProductResponse response;
    // A response element without a result child must still count as success.
    EXPECT_EQ(SOAP_OK, soap_call___ns2__RateProduct(m_soap.Get(), Url(), nullptr, &request, response));
}

TEST_F(ServiceCalls, FaultGivesItsStringAndDetail)
{
    ASSERT_TRUE(Server().QueueAnswers("GetPrices",
        "[{\"fault\": {\"code\": \"soap:Server\", \"string\": \"Price list unavailable\", "
        "\"detail\": \"Database offline\"}}]"));
    ns1__ArrayOfInt ids;
    _ns1__GetPrices request;
    request.linkIds = &ids;
    _ns1__GetPricesResponse response;
    // gSOAP 2.8 gives 12 (SOAP_FAULT) here; only "non-zero" is what callers rely on.
    EXPECT_NE(SOAP_OK, soap_call___ns2__GetPrices(m_soap.Get(), Url(), nullptr, &request, response));
    // Asserted non-null first, so a missing fault string stops the test here instead of reaching
    // the string comparison.
    ASSERT_NE(nullptr, soap_fault_string(m_soap.Get()));
    EXPECT_STREQ("Price list unavailable", soap_fault_string(m_soap.Get()));
    ASSERT_NE(nullptr, soap_fault_detail(m_soap.Get()));
    EXPECT_STREQ("Database offline", soap_fault_detail(m_soap.Get()));
    // After a fault the result pointer stays null.
    EXPECT_EQ(nullptr, response.GetPricesResult);
}

TEST_F(ServiceCalls, BrokenAnswersFail)
{
    struct SRow {
        const char* m_name;
        std::string m_answer;
    };
    // Each row is one JSON answer object queued for GetLastServerUpdate, covering a transport
    // failure, a protocol failure and a content failure. In each case the call must fail rather
    // than return a value.
    const SRow rows[] = {
        { "HTTP 503", "{\"status\": 503}" },
        { "connection dropped", "{\"drop\": true}" },
        { "no answer within the receive time-out", "{\"delay\": 3}" },
        { "malformed XML",
            "{\"envelope\": \"<soap:Envelope xmlns:soap='http://schemas.xmlsoap.org/soap/envelope/'>"
            "<soap:Body><GetLastServerUpdateResponse>\"}" },
        { "another element than the answer", "{\"body\": \"<Other xmlns='urn:x'/>\"}" },
        { "a bad date",
            "{\"body\": \"<GetLastServerUpdateResponse xmlns='" + std::string(kServiceNamespaceUri)
                + "'><GetLastServerUpdateResult>never</GetLastServerUpdateResult>"
                  "</GetLastServerUpdateResponse>\"}" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        ASSERT_TRUE(Server().QueueAnswers("GetLastServerUpdate", "[" + row.m_answer + "]")) << Server().Error();
        CSoapContext soap;
        // The 1-second receive time-out makes the row that delays by 3 fail as a time-out instead
        // of waiting for its answer.
        soap->recv_timeout = 1;
        _ns1__GetLastServerUpdate request;
        _ns1__GetLastServerUpdateResponse response;
        EXPECT_NE(SOAP_OK, soap_call___ns2__GetLastServerUpdate(soap.Get(), Url(), nullptr, &request, response));
    }
}

TEST_F(ServiceCalls, ExtraElementsAreSkippedAndASecondCallResets)
{
    const std::string ns = kServiceNamespaceUri;
    // Two answers are queued in order. The first puts unknown elements before, inside and after
    // the known ones; the second is an empty response element.
    ASSERT_TRUE(Server().QueueAnswers("GetProductsInfosV4",
        "[{\"body\": \"<GetProductsInfosV4Response xmlns='" + ns
            + "'><GetProductsInfosV4Result>"
              "<LastServerUpdate>2024-05-01T12:00:00Z</LastServerUpdate><AddedLater><x>1</x></AddedLater>"
              "<ProductInfos><ProductInfosV4><RequestId>3</RequestId><Unknown/><ProductId>9</ProductId>"
              "</ProductInfosV4></ProductInfos><Trailer/></GetProductsInfosV4Result></GetProductsInfosV4Response>\"},"
              "{\"body\": \"<GetProductsInfosV4Response xmlns='"
            + ns + "'/>\"}]"));

    ns1__ProductsRequestV3 products;
    _ns1__GetProductsInfosV4 request;
    request.productsRequest = &products;
    _ns1__GetProductsInfosV4Response response;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__GetProductsInfosV4(m_soap.Get(), Url(), nullptr, &request, response));
    ASSERT_NE(nullptr, response.GetProductsInfosV4Result);
    ns1__ProductsResponseV4* first = response.GetProductsInfosV4Result;
    // 1714564800 is the 2024-05-01T12:00:00Z given in LastServerUpdate, read as UTC.
    EXPECT_EQ(1714564800, first->LastServerUpdate);
    ASSERT_NE(nullptr, first->ProductInfos);
    ASSERT_EQ(1u, first->ProductInfos->ProductInfosV4.size());
    EXPECT_EQ(3, first->ProductInfos->ProductInfosV4[0]->RequestId);
    // ProductId comes after the unknown element, so this shows that skipping Unknown still lets
    // the following siblings be read.
    EXPECT_EQ(9, first->ProductInfos->ProductInfosV4[0]->ProductId);

    // The second call on the same context: its own connection, a reset answer.
    EXPECT_EQ(SOAP_OK, soap_call___ns2__GetProductsInfosV4(m_soap.Get(), Url(), nullptr, &request, response));
    // The second answer has no result child, so the same response object's result pointer is reset
    // to null rather than keeping the first pointer.
    EXPECT_EQ(nullptr, response.GetProductsInfosV4Result);
    EXPECT_EQ(9, first->ProductInfos->ProductInfosV4[0]->ProductId); // still owned by the context
    EXPECT_EQ(2u, Server().Requests().size());
}

TEST_F(ServiceCalls, CatalogueAnswersProducts)
{
    ASSERT_TRUE(Server().SetCatalogue("\"products\": {\"Editor\": {\"ProductId\": 11, \"LastVersion\": \"2.1\", "
                                      "\"VersionPatterns\": [{\"Id\": 4, \"File\": \"editor.exe\"}]}}"));
    std::string known = "Editor";
    std::string knownVersion = "2.0";
    std::string unknown = "Nothing";
    ns1__ProductPropertiesV3 a;
    a.RequestId = 0;
    a.Name = &known;
    a.Version = &knownVersion;
    ns1__ProductPropertiesV3 b;
    b.RequestId = 1;
    b.Name = &unknown;
    ns1__ArrayOfProductPropertiesV3 properties;
    // One product name the catalogue knows, at an older version, and one name it does not know.
    properties.ProductPropertiesV3 = { &a, &b };
    ns1__ProductsRequestV3 products;
    products.ProductProperties = &properties;
    _ns1__GetProductInfosAfterLookup request;
    request.productsRequest = &products;
    _ns1__GetProductInfosAfterLookupResponse response;
    ASSERT_EQ(SOAP_OK, soap_call___ns2__GetProductInfosAfterLookup(m_soap.Get(), Url(), nullptr, &request, response));
    ASSERT_TRUE(response.GetProductInfosAfterLookupResult && response.GetProductInfosAfterLookupResult->ProductInfos);
    const auto& infos = response.GetProductInfosAfterLookupResult->ProductInfos->ProductInfosV4;
    // Only the known product is answered; the entry for the unknown name is left out, not returned
    // empty.
    ASSERT_EQ(1u, infos.size());
    EXPECT_EQ(0, infos[0]->RequestId);
    EXPECT_EQ(11, infos[0]->ProductId);
    // The requested version 2.0 is below the catalogue's LastVersion 2.1, so an update is
    // reported.
    EXPECT_TRUE(infos[0]->IsUpdateAvailable);
    ASSERT_TRUE(infos[0]->VersionPatterns);
    ASSERT_EQ(1u, infos[0]->VersionPatterns->Pattern.size());
    EXPECT_EQ(4, infos[0]->VersionPatterns->Pattern[0]->Id);
}

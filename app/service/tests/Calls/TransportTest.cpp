// The transport under the stubs, built from Debian's sources: HTTPS with a
// client certificate whose key is encrypted, checked server certificates and
// host names, and an HTTP proxy with Basic authentication (CONNECT for HTTPS).
#include "service/SoapContext.h"
#include "TestServer.h"

#include <gtest/gtest.h>

namespace {

struct SRoute {
    const char* m_name;
    std::string m_serverCertificate; // empty: HTTP
    bool m_viaProxy;
    std::string m_proxyPassword;
    std::string m_clientFile; // certificate file of the client
    std::string m_keyPassword;
    int m_error; // SOAP_OK, the expected code, or kAnyError
};

// A refused client certificate shows up as the server closing the
// connection, at a moment that depends on the TLS version.
const int kAnyError = -1000;

} // namespace

TEST(Transport, Routes)
{
    const std::string password = TestCertificatePassword();
    ASSERT_FALSE(password.empty());
    InitServiceTls();
    const SRoute routes[] = {
        { "HTTP through the proxy", "", true, "pa ss", "", "", SOAP_OK },
        { "HTTP through the proxy, wrong proxy password", "", true, "wrong", "", "", 407 },
        { "HTTPS with a client certificate", "server", false, "", "client.pem", password, SOAP_OK },
        { "HTTPS through the proxy (CONNECT)", "server", true, "pa ss", "client.pem", password, SOAP_OK },
        { "HTTPS, server certificate for another host", "wronghost", false, "", "client.pem", password,
            SOAP_SSL_ERROR },
        { "HTTPS, server certificate of an unknown CA", "unknownca-server", false, "", "client.pem", password,
            SOAP_SSL_ERROR },
        { "HTTPS, client certificate of an unknown CA", "server", false, "", "client-unknownca.pem", password,
            kAnyError },
        { "HTTPS, wrong key password", "server", false, "", "client.pem", "wrong", SOAP_SSL_ERROR },
    };
    for (const SRoute& route : routes) {
        SCOPED_TRACE(route.m_name);
        CTestServer service;
        STestServerOptions serviceOptions;
        serviceOptions.m_tlsCertificate = route.m_serverCertificate;
        ASSERT_TRUE(service.Start(serviceOptions)) << service.Error();
        CTestServer proxy;
        if (route.m_viaProxy) {
            STestServerOptions proxyOptions;
            proxyOptions.m_proxy = true;
            proxyOptions.m_proxyUser = "qlb";
            proxyOptions.m_proxyPassword = "pa ss";
            ASSERT_TRUE(proxy.Start(proxyOptions)) << proxy.Error();
        }

        CSoapContext soap;
        int error = SOAP_OK;
        if (!route.m_clientFile.empty()) {
            std::string file = TestCertificatePath(route.m_clientFile.c_str());
            // The program's certificate file holds certificate, key and trusted CA.
            error = soap_ssl_client_context(soap.Get(), SOAP_SSL_DEFAULT, file.c_str(), route.m_keyPassword.c_str(),
                file.c_str(), nullptr, nullptr);
        }
        std::string user = "qlb";
        std::string proxyPassword = route.m_proxyPassword;
        if (route.m_viaProxy) {
            soap->proxy_host = "127.0.0.1";
            soap->proxy_port = proxy.Port();
            soap->proxy_userid = user.c_str();
            soap->proxy_passwd = proxyPassword.c_str();
        }
        soap->connect_timeout = 5;
        soap->recv_timeout = soap->send_timeout = 20;
        // Plain HTTP uses the address, HTTPS the host name of the certificates.
        std::string url = route.m_serverCertificate.empty()
            ? service.Url()
            : "https://localhost:" + std::to_string(service.Port()) + "/Updates.asmx";
        if (error == SOAP_OK) {
            _ns1__GetLastServerUpdate request;
            _ns1__GetLastServerUpdateResponse response;
            error = soap_call___ns2__GetLastServerUpdate(soap.Get(), url.c_str(), nullptr, &request, response);
            if (error == SOAP_OK) {
                EXPECT_EQ(1714564800, response.GetLastServerUpdateResult);
            }
        }
        if (route.m_error == SOAP_OK) {
            EXPECT_EQ(SOAP_OK, error) << soap_fault_string(soap.Get()) << " / " << soap_fault_detail(soap.Get());
            auto requests = service.Requests();
            ASSERT_EQ(1u, requests.size());
            EXPECT_EQ("Quellbrook 15.0.1962", requests[0].Header("User-Agent"));
        } else if (route.m_error == kAnyError) {
            EXPECT_NE(SOAP_OK, error);
        } else {
            EXPECT_EQ(route.m_error, error);
        }
        if (route.m_viaProxy && route.m_error == SOAP_OK) {
            auto through = proxy.Requests();
            ASSERT_EQ(1u, through.size());
            EXPECT_EQ(route.m_serverCertificate.empty()
                    ? "POST " + url + " HTTP/1.1"
                    : "CONNECT localhost:" + std::to_string(service.Port()) + " HTTP/1.1",
                through[0].RequestLine());
            EXPECT_EQ("Basic cWxiOnBhIHNz", through[0].Header("Proxy-Authorization")); // "qlb:pa ss"
        }
    }
}

#pragma once
// Starts and stops the local test service (tests/server/qlb_test_server.py)
// from a test program running under Wine, scripts its answers and reads the
// requests it received.
//
// Wine starts Unix programs without giving back a process handle, so the
// instance is driven through files and one socket: it writes its ports to a
// file in a scratch folder, the helper holds a control connection open for the
// instance's life (the instance exits when it closes, also when the test
// crashes), and every request it receives is logged in that folder before it
// is answered. See the script's header for the control commands and answers.
#include <winsock2.h>

#include "TestFixtures.h"

#include <memory>
#include <string>
#include <vector>

struct STestServerOptions {
    // "service" answers the seven operations; "proxy" is an HTTP proxy
    // (absolute-URI requests and CONNECT, to 127.0.0.1 only).
    bool m_proxy = false;
    // Basic authentication of the proxy when the user is not empty.
    std::string m_proxyUser;
    std::string m_proxyPassword;
    // HTTPS with this certificate of the test certificate folder ("server",
    // "wronghost", "unknownca-server"); empty: plain HTTP.
    std::string m_tlsCertificate;
    // With TLS: the client must show a certificate of the test CA.
    bool m_requireClientCertificate = true;
    // With TLS: offer only TLS 1.0 and 1.1, which clients must refuse.
    bool m_onlyOldTls = false;
    // Keep HTTP/1.1 connections open for further requests (the default
    // answers one request per connection and closes it).
    bool m_keepAlive = false;
};

// One request as the instance received it.
struct SLoggedRequest {
    std::string m_head; // request line and headers, byte for byte, with the closing empty line
    std::string m_body;
    int m_connection = 0; // the connection it came on, counted from 1 in the instance's life
    bool m_bTlsResumed = false; // that connection resumed an earlier TLS session

    std::string RequestLine() const;
    // The first value of the header (name compared without case), or "" when absent.
    std::string Header(const char* name) const;
    bool HasHeader(const char* name) const;
};

class CTestServer {
public:
    CTestServer();
    ~CTestServer();
    CTestServer(const CTestServer&) = delete;
    CTestServer& operator=(const CTestServer&) = delete;

    // Starts the instance and waits until it listens. False (with Error())
    // when it does not come up.
    bool Start(const STestServerOptions& options = STestServerOptions());
    // Stops the instance and waits until it has shut down. Also done by the destructor.
    void Stop();

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" ("https://" with TLS).
    std::string Url(const char* path = "/Updates.asmx") const;
    // "127.0.0.1:<port>" as a proxy address or a Host header.
    std::string HostPort() const;

    // One control command (a JSON object, without the line feed); true on "ok".
    bool Control(const std::string& jsonObject);
    // Queues answers for an operation ("*" for any): answersJson is a JSON array.
    bool QueueAnswers(const std::string& operation, const std::string& answersJson);
    // Merges keys into the catalogue: membersJson holds JSON members without braces,
    // e.g. "\"last_update\": \"2100-01-01T00:00:00Z\"".
    bool SetCatalogue(const std::string& membersJson);
    // Drops queued answers and the request log.
    bool Clear();

    // The requests received so far, in order.
    std::vector<SLoggedRequest> Requests() const;
    // How many of them called the SOAP operation ("RateProduct").
    size_t RequestsOf(const char* operation) const;

    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& text);
    bool SendLine(const std::string& line, std::string& answer);

    std::unique_ptr<CTempFolder> m_folder;
    std::string m_unixFolder;
    SOCKET m_control = INVALID_SOCKET;
    int m_port = 0;
    bool m_tls = false;
    bool m_wsa = false;
    std::string m_error;
};

// The Windows path (UTF-8) of a file of the test certificate folder, e.g.
// "client.pem" (certificate, encrypted key and CA in one file), "ca.pem".
std::string TestCertificatePath(const char* file);
// The password of the encrypted client keys.
std::string TestCertificatePassword();

// A JSON string literal of UTF-8 text, quotes included.
std::string JsonQuote(const std::string& text);

#pragma once
// The service connection against the local test service: settings in a
// scratch HKCU, endpoints on 127.0.0.1, and the certificate file beside this
// test program (which has a folder of its own, so no other program sees it).
#include "inventory/connection/SoapCon.h"
#include "inventory/connection/SoapConCall.h"
#include "TestServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/store/QlbRegistryManager.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"

class ConnectionTest : public testing::Test {
protected:
    void TearDown() override
    {
        SetServiceTimeoutsForTests(0);
        RemoveCertificateFile();
    }

    static std::wstring Wide(const std::string& text) { return FromUtf8(text); }

    void WriteSetting(const wchar_t* name, const std::wstring& text)
    {
        ASSERT_TRUE(
            CQlbRegistryManager().WriteString(name, text, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
    }
    void WriteSetting(const wchar_t* name, DWORD value) { ASSERT_TRUE(CQlbRegistryManager().WriteDword(name, value)); }

    // Own endpoints: both must be set for the settings to use them.
    void UseEndpoints(const std::string& http, const std::string& https, bool ssl)
    {
        WriteSetting(SET_SERVER, Wide(http));
        WriteSetting(SET_SERVERSEC, Wide(https));
        WriteSetting(SET_SSL, ssl ? 1u : 0u);
    }

    void UseProxy(const CTestServer& proxy, const std::wstring& user, const std::wstring& password)
    {
        WriteSetting(SET_PROXY, 1u);
        WriteSetting(SET_AUTH, user.empty() ? 0u : 1u);
        WriteSetting(SET_HOST, L"127.0.0.1");
        WriteSetting(SET_PORT, std::to_wstring(proxy.Port()));
        if (!user.empty()) {
            WriteSetting(SET_USER, user);
            ASSERT_TRUE(CQlbRegistryManager().SecureWrite(SET_PASS, password));
        }
    }

    static std::wstring CertificateFile() { return TestProgramFolder() + L"\\qb_cert.pem"; }

    // Copies a file of the test certificates to where the program looks for its own.
    void InstallCertificateFile(const char* testFile)
    {
        std::wstring source = Wide(TestCertificatePath(testFile));
        ASSERT_TRUE(CopyFileW(source.c_str(), CertificateFile().c_str(), FALSE)) << GetLastError();
    }
    void RemoveCertificateFile() { DeleteFileW(CertificateFile().c_str()); }

    // The bodies of the requests for one operation, in order.
    static std::vector<std::string> Bodies(const CTestServer& server, const std::string& operation)
    {
        std::vector<std::string> bodies;
        for (const SLoggedRequest& request : server.Requests()) {
            if (request.Header("SOAPAction").find("/" + operation + "\"") != std::string::npos)
                bodies.push_back(request.m_body);
        }
        return bodies;
    }

    // A SOAP body answer for the test service's queue.
    static std::string BodyAnswer(const std::string& xml) { return "{\"body\": " + JsonQuote(xml) + "}"; }

    CScopedRegistryOverride m_hkcu;
};

// The service namespace as the answers declare it.
#define QLB_TEST_NS "http://www.quellbrook.com/Ferrowick"

#pragma once
// The service jobs (news download, server update) against the local test
// service: settings in a scratch HKCU pointing at a service on 127.0.0.1, the
// client texts installed, and a message window on the test thread that plays
// the main window.

// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "inventory/store/QlbRegistryManager.h"
#include "foundation/QlbSettings.h"
#include "inventory/jobs/ServerUpdateResult.h"
#include "inventory/connection/RequestTexts.h"
#include "foundation/StrFormat.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"

class ServiceJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_service.Start()) << m_service.Error();
        UseService(m_service);
        auto texts = std::make_shared<SRequestTexts>();
        texts->m_sLanguage = L"1033";
        texts->m_sOperatingSystem = L"Windows 7,Service Pack 1";
        texts->m_sUserGuid = L"{11111111-2222-3333-4444-555555555555}";
        texts->m_sPartnerId = L"default";
        texts->m_sProgramVersion = L"15.0.1962";
        SetAppRequestTexts(texts);
        // What the handlers of the main window read while the worker waits.
        m_window.OnMessage(WM_PRODUCTS_RECEIVED, [this](WPARAM, LPARAM lParam) -> LRESULT {
            m_block = *reinterpret_cast<const SServerUpdateResult*>(lParam);
            return 0;
        });
        m_window.OnMessage(WM_REQUEST_FAILED, [this](WPARAM, LPARAM lParam) -> LRESULT {
            m_block = *reinterpret_cast<const SServerUpdateResult*>(lParam);
            return 0;
        });
    }

    void TearDown() override { SetAppRequestTexts(nullptr); }

    static void WriteText(const wchar_t* name, const std::string& text)
    {
        std::wstring wide = FromUtf8(text);
        ASSERT_TRUE(CQlbRegistryManager().WriteString(name, wide, static_cast<DWORD>((wide.size() + 1) * 2)));
    }

    // Both endpoints at one service: the settings use their own endpoints only when both are set.
    static void UseService(const CTestServer& service)
    {
        WriteText(SET_SERVER, service.Url());
        WriteText(SET_SERVERSEC, service.Url());
        ASSERT_TRUE(CQlbRegistryManager().WriteDword(SET_SSL, 0));
    }

    // The bodies of the requests for one operation, in order.
    std::vector<std::string> Bodies(const std::string& operation) const
    {
        std::vector<std::string> bodies;
        for (const SLoggedRequest& request : m_service.Requests()) {
            if (request.Header("SOAPAction").find("/" + operation + "\"") != std::string::npos)
                bodies.push_back(request.m_body);
        }
        return bodies;
    }

    // The texts of every element of that name in a request body, in order.
    static std::vector<std::string> Elements(const std::string& body, const std::string& name)
    {
        std::vector<std::string> values;
        std::regex element("<(?:[A-Za-z0-9_]+:)?" + name + ">([^<]*)<");
        for (std::sregex_iterator it(body.begin(), body.end(), element), end; it != end; ++it)
            values.push_back((*it)[1].str());
        return values;
    }

    static std::string Answer(const std::string& xml) { return "{\"body\": " + JsonQuote(xml) + "}"; }
    static std::string FailingAnswer()
    {
        return "{\"status\": 500, \"fault\": {\"code\": \"soap:Server\", \"string\": \"down\", \"detail\": \"test\"}}";
    }

    CScopedRegistryOverride m_hkcu;
    CTestServer m_service;
    CTestMessageWindow m_window;
    SServerUpdateResult m_block;
};

#define QLB_TEST_NS "http://www.quellbrook.com/Ferrowick"

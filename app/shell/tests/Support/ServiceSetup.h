#pragma once
// The local test service as the application sets it up: its address in the
// settings and the client's texts of the requests.
// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/store/QlbRegistryManager.h"

inline void UseService(CTestServer& service)
{
    ASSERT_TRUE(service.Start()) << service.Error();
    const std::wstring url = FromUtf8(service.Url());
    CQlbRegistryManager store;
    ASSERT_TRUE(store.WriteString(SET_SERVER, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
    ASSERT_TRUE(store.WriteString(SET_SERVERSEC, url, static_cast<DWORD>((url.size() + 1) * sizeof(wchar_t))));
    ASSERT_TRUE(store.WriteDword(SET_SSL, 0));
    auto texts = std::make_shared<SRequestTexts>();
    texts->m_sLanguage = L"1033";
    texts->m_sUserGuid = L"{11111111-2222-3333-4444-555555555555}";
    texts->m_sPartnerId = L"default";
    texts->m_sProgramVersion = L"15.0.1962";
    SetAppRequestTexts(texts);
}

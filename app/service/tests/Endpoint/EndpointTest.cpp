// Endpoint and proxy choice over registry fixtures (HKCU redirected to a
// scratch key for each case).
#include "service/ServiceEndpoint.h"

#include "foundation/SettingsStore.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

SServiceHosts TestHosts()
{
    SServiceHosts hosts;
    hosts.m_primaryHost = L"127.0.0.1";
    hosts.m_backupHost = L"localhost";
    hosts.m_httpPort = 8080;
    hosts.m_httpsPort = 8443;
    return hosts;
}

void SetText(const wchar_t* name, const std::wstring& text)
{
    // A store is opened for each write while the calling row's CScopedRegistryOverride is in
    // scope, so the value lands in that row's scratch key.
    CQlbSettingsStore registry;
    // The byte count includes the terminating null: for L"3128" it is (4 + 1) * sizeof(wchar_t). A
    // failed ASSERT_TRUE here leaves only this helper, so the row still runs to its own
    // expectation.
    ASSERT_TRUE(registry.WriteString(name, text, static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
}

void SetDword(const wchar_t* name, DWORD value)
{
    CQlbSettingsStore registry;
    ASSERT_TRUE(registry.WriteDword(name, value));
}

} // namespace

TEST(ServiceEndpoint, UrlTable)
{
    // One case: m_settings writes the registry values, m_backup asks for a failed call on the
    // primary before the URL is read, and m_url is the expected UTF-8 result.
    struct SRow {
        const char* m_name;
        std::function<void()> m_settings;
        bool m_backup;
        std::string m_url;
    };
    // With both own endpoints stored, SSL chooses between them and a failover does not change the
    // choice; with only Server stored, the hosts given to the endpoint are used; an SSL value
    // stored as text counts as not set.
    const SRow rows[] = {
        { "nothing set: HTTP, primary host", [] {}, false, "http://127.0.0.1:8080/Updates.asmx" },
        { "own endpoints, SSL 1",
            [] {
                SetText(SET_SERVER, L"http://own/a");
                SetText(SET_SERVERSEC, L"https://own/b");
                SetDword(SET_SSL, 1);
            },
            false, "https://own/b" },
        { "own endpoints, SSL 0",
            [] {
                SetText(SET_SERVER, L"http://own/a");
                SetText(SET_SERVERSEC, L"https://own/b");
                SetDword(SET_SSL, 0);
            },
            false, "http://own/a" },
        { "own endpoints win over the toggle",
            [] {
                SetText(SET_SERVER, L"http://own/a");
                SetText(SET_SERVERSEC, L"https://own/b");
            },
            true, "http://own/a" },
        { "an empty own endpoint is taken as it is",
            [] {
                SetText(SET_SERVER, L"");
                SetText(SET_SERVERSEC, L"https://own/b");
            },
            false, "" },
        { "only Server: the built-in endpoints",
            [] {
                SetText(SET_SERVER, L"http://own/a");
                SetDword(SET_SSL, 1);
            },
            false, "https://127.0.0.1:8443/Updates.asmx" },
        { "SSL stored as the text 1 is no DWORD: HTTP", [] { SetText(SET_SSL, L"1"); }, false,
            "http://127.0.0.1:8080/Updates.asmx" },
        { "SSL 1 after a failed call: HTTPS on the backup host", [] { SetDword(SET_SSL, 1); }, true,
            "https://localhost:8443/Updates.asmx" },
        { "SSL 0 after a failed call: HTTP on the backup host", [] { SetDword(SET_SSL, 0); }, true,
            "http://localhost:8080/Updates.asmx" },
        { "a non-ASCII endpoint comes as UTF-8",
            [] {
                SetText(SET_SERVER,
                    L"http://b\u00FC"
                    L"cher.example/s");
                SetText(SET_SERVERSEC, L"https://x/");
            },
            false,
            "http://b\xC3\xBC"
            "cher.example/s" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        // A fresh override for each row, made before its settings are written, so no row sees
        // values left by another.
        CScopedRegistryOverride hkcu;
        row.m_settings();
        CServiceEndpoint endpoint(TestHosts());
        // SwitchAwayFrom(0) stands for a failed call on the primary host (index 0), which moves
        // the endpoint to the backup.
        if (row.m_backup)
            endpoint.SwitchAwayFrom(0);
        EXPECT_EQ(row.m_url, endpoint.GetServiceUrl());
    }
}

// The default-constructed endpoint uses its built-in hosts with the standard ports 80 and 443. SSL
// written after construction still changes the next GetServiceUrl, and UseSSL then reports 1.
TEST(ServiceEndpoint, BuiltInHosts)
{
    CScopedRegistryOverride hkcu;
    CServiceEndpoint endpoint;
    EXPECT_EQ("http://service.quellbrook.com:80/Updates.asmx", endpoint.GetServiceUrl());
    SetDword(SET_SSL, 1);
    endpoint.SwitchAwayFrom(0);
    EXPECT_EQ("https://service2.quellbrook.com:443/Updates.asmx", endpoint.GetServiceUrl());
    EXPECT_EQ(1u, endpoint.UseSSL());
}

TEST(ServiceEndpoint, ProxyTable)
{
    // One case: m_result is GetProxy's expected return, and m_port, m_user and m_password are the
    // expected out values.
    struct SRow {
        const char* m_name;
        std::function<void()> m_settings;
        BOOL m_result;
        int m_port;
        const wchar_t* m_user;
        const wchar_t* m_password;
    };
    // Writes a complete proxy setup without authentication (the proxy flag, Auth 0, host
    // proxy.local, the port as text); rows then add or overwrite single values.
    auto base = [](DWORD proxy, const wchar_t* port) {
        SetDword(SET_PROXY, proxy);
        SetDword(SET_AUTH, 0);
        SetText(SET_HOST, L"proxy.local");
        SetText(SET_PORT, port);
    };
    // The port text gives its leading digits, so "8080abc" reads as 8080 and "abc" as 0. Proxy 0
    // returns FALSE yet still fills the port with 3128, while a missing Auth or Host returns FALSE
    // with the port left at 0.
    const SRow rows[] = {
        { "nothing set", [] {}, FALSE, 0, L"", L"" },
        { "a proxy without authentication", [&] { base(1, L"3128"); }, TRUE, 3128, L"", L"" },
        { "a port with trailing letters gives its number", [&] { base(1, L"8080abc"); }, TRUE, 8080, L"", L"" },
        { "a port without digits gives 0", [&] { base(1, L"abc"); }, TRUE, 0, L"", L"" },
        { "Proxy 0", [&] { base(0, L"3128"); }, FALSE, 3128, L"", L"" },
        { "Proxy 1 without Auth",
            [] {
                SetDword(SET_PROXY, 1);
                SetText(SET_HOST, L"proxy.local");
                SetText(SET_PORT, L"3128");
            },
            FALSE, 0, L"", L"" },
        { "Proxy 1 without Host",
            [] {
                SetDword(SET_PROXY, 1);
                SetDword(SET_AUTH, 0);
                SetText(SET_PORT, L"3128");
            },
            FALSE, 0, L"", L"" },
        { "with user and password",
            [&] {
                base(1, L"3128");
                SetDword(SET_AUTH, 1);
                SetText(SET_USER, L"anna");
                CQlbSettingsStore registry;
                // The password goes through SecureWrite, and GetProxy is expected to hand it back
                // as the same plain text.
                ASSERT_TRUE(registry.SecureWrite(SET_PASS,
                    L"s\x00E9"
                    L"cret"));
            },
            TRUE, 3128, L"anna",
            L"s\x00E9"
            L"cret" },
        { "a password that cannot be decrypted",
            [&] {
                base(1, L"3128");
                SetDword(SET_AUTH, 1);
                SetText(SET_USER, L"anna");
                CQlbSettingsStore registry;
                const BYTE garbage[] = { 1, 2, 3, 4, 5, 6, 7, 8 };
                // Raw bytes stored through WriteBinary instead of SecureWrite; the row expects
                // FALSE, with the user filled and the password empty.
                ASSERT_TRUE(registry.WriteBinary(SET_PASS, garbage, sizeof(garbage)));
            },
            FALSE, 3128, L"anna", L"" },
        { "Auth 1 without a user",
            [&] {
                base(1, L"3128");
                SetDword(SET_AUTH, 1);
            },
            FALSE, 3128, L"", L"" },
    };
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.m_name);
        CScopedRegistryOverride hkcu;
        row.m_settings();
        CServiceEndpoint endpoint(TestHosts());
        std::wstring host;
        // Out values start at 0 and empty, so a row expecting port 0 passes only when GetProxy
        // writes 0 or leaves the port untouched.
        int port = 0;
        std::wstring user;
        std::wstring password;
        EXPECT_EQ(row.m_result, endpoint.GetProxy(host, port, user, password));
        EXPECT_EQ(row.m_port, port);
        // Host, user and password are compared only on success; on failure only the return and the
        // port are checked, since the port can be filled even then.
        if (row.m_result) {
            EXPECT_EQ(L"proxy.local", host);
            EXPECT_EQ(row.m_user, user);
            EXPECT_EQ(row.m_password, password);
        }
    }
}

// A failed call switches away from the host it used only while the toggle
// still names that host: two jobs failing on the same dead primary switch
// once, and neither sends its retry back to the dead host.
TEST(ServiceEndpoint, AFailureSwitchesAwayFromTheHostItUsedOnce)
{
    CServiceEndpoint endpoint(TestHosts());
    EXPECT_EQ(0, endpoint.CurrentHost());
    endpoint.SwitchAwayFrom(0);
    // The toggle already names host 1, so a failure reported for host 0 leaves it there.
    endpoint.SwitchAwayFrom(0); // a second job's failure on the primary
    EXPECT_EQ(1, endpoint.CurrentHost());
    // A failure on the backup while the backup is current moves the toggle back to the primary.
    endpoint.SwitchAwayFrom(1);
    EXPECT_EQ(0, endpoint.CurrentHost());
    endpoint.SwitchAwayFrom(1); // late news of a failed backup
    EXPECT_EQ(0, endpoint.CurrentHost());

    std::vector<std::thread> threads;
    // Eight threads report 8000 failures on host 0 in all; the first to find the toggle on 0 moves
    // it to 1 and every later report is stale, so the end state is 1 whatever the interleaving.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&endpoint] {
            for (int i = 0; i < 1000; ++i)
                endpoint.SwitchAwayFrom(0);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, endpoint.CurrentHost());
}

// Only the first connection of a quiet process starts on the primary host: no
// connection that opens or ends resets the fail-over of another that is open.
TEST(ServiceEndpoint, OpenConnectionsKeepTheFailover)
{
    CServiceEndpoint endpoint(TestHosts());
    // Job A's connection is open when it fails on the primary, so the toggle moves to the backup.
    endpoint.BeginConnection(); // job A
    endpoint.SwitchAwayFrom(0);
    // B opens while A is still open, so the toggle is not reset and B starts on the backup.
    endpoint.BeginConnection(); // job B
    EXPECT_EQ(1, endpoint.CurrentHost());
    endpoint.EndConnection(); // A ends while B is in its step
    EXPECT_EQ(1, endpoint.CurrentHost());
    endpoint.EndConnection();
    EXPECT_EQ(1, endpoint.CurrentHost());
    // No connection is open any more, so this one puts the toggle back on the primary.
    endpoint.BeginConnection(); // the next step of a quiet process
    EXPECT_EQ(0, endpoint.CurrentHost());
    EXPECT_EQ("http://127.0.0.1:8080/Updates.asmx", endpoint.GetServiceUrl());
    // An explicit host index builds that host's URL whatever the toggle says.
    EXPECT_EQ("http://localhost:8080/Updates.asmx", endpoint.GetServiceUrl(1));
    endpoint.EndConnection();
}

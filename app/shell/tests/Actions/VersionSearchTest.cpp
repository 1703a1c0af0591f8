// The executable version search of a rescan runs as a job of its own, with
// the read of the product cache: the program list comes first, a search for
// updates waits for the versions and the cached data and sends them (taking
// over a job that runs), Stop ends the wait only, and a rescan lets a running
// search go on unless it finds programs it has not seen before.

// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include "ActionsFixture.h"
#include "ServiceSetup.h"
#include "VersionSearchGate.h"

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/FileManager.h"
#include "foundation/QlbDefs.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/ResourceChain.h"
#include "kit/frame/KitIds.h"

namespace {

std::wstring OwnPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class VersionSearchTest : public ActionsTest {
protected:
    void SetUp() override
    {
        ActionsTest::SetUp();
        // A program whose version comes from an executable: this test program's own.
        ASSERT_TRUE(CFileManager().GetExeVersion(OwnPath(), m_version).m_bOk);
        AddProgram(L"Versioned", L"Versioned", { Sz(L"DisplayIcon", OwnPath()) });
    }

    void TearDown() override
    {
        SetAppRequestTexts(nullptr);
        ActionsTest::TearDown();
        EXPECT_TRUE(CServerUpdate::Join(10000));
    }

    // The service as the application sets it up, knowing one program.
    void UseService()
    {
        ASSERT_NO_FATAL_FAILURE(::UseService(m_service));
        ASSERT_TRUE(m_service.SetCatalogue(
            "\"messages\": [], \"products\": {\"Versioned\": {\"ProductId\": 31, \"LastVersion\": \"99.0\"}}"));
    }

    size_t Requests(const char* operation) const
    {
        size_t count = 0;
        for (const SLoggedRequest& request : m_service.Requests())
            count += request.Header("SOAPAction").find(std::string("/") + operation + "\"") != std::string::npos;
        return count;
    }

    // The product requests that carried the program's file version.
    size_t VersionsSent() const
    {
        const std::string version = ">" + ToUtf8(m_version) + "<";
        size_t sent = 0;
        for (const SLoggedRequest& request : m_service.Requests())
            if (request.Header("SOAPAction").find("/GetProductsInfosV4\"") != std::string::npos)
                sent += request.m_body.find(version) != std::string::npos;
        return sent;
    }

    // The next search sends every program, as with a service whose data is newer.
    static void ForgetLastServerUpdate()
    {
        CRegKey key;
        if (key.Open(HKEY_CURRENT_USER, REG_KEY_SETTINGS, KEY_READ | KEY_WRITE) == ERROR_SUCCESS)
            key.DeleteValue(SET_SERVERUPDATE);
    }

    std::wstring Notes(const wchar_t* key = L"Versioned") const
    {
        const CSoftwareItem* item = m_doc->FindItemByKey(key);
        return item != nullptr ? item->GetNotes() : L"(gone)";
    }

    std::wstring FileVersion(const wchar_t* key = L"Versioned") const
    {
        const CSoftwareItem* item = m_doc->FindItemByKey(key);
        return item != nullptr ? item->GetFileVersion() : L"(gone)";
    }

    // A cache entry with notes for a program of the list.
    static void CacheNotes(const wchar_t* key, const wchar_t* notes)
    {
        CSoftwareItem cached;
        cached.SetRegKey(key);
        cached.SetDisplayName(key);
        cached.SetNotes(notes);
        CQlbRegistryManager store;
        ASSERT_TRUE(store.WriteProductValues(cached));
        store.WriteNotes(cached);
    }

    size_t ListRefreshes() const
    {
        return static_cast<size_t>(std::count(m_upper->calls.begin(), m_upper->calls.end(), L"refresh 1"));
    }

    std::wstring m_version;
    CTestServer m_service;
};

} // namespace

// A search started while the job of the start's scan still reads, or once it
// has ended but before its message was handled, takes that job's work over:
// its own scan lets the job go on, the job is neither stopped nor run again,
// and the search waits for it, sends the version and keeps the cached data
// the job read.
TEST_F(VersionSearchTest, ASearchStartedMeanwhileTakesOverTheJobOfTheScanBefore)
{
    UseService();
    CacheNotes(L"Versioned", L"my notes");
    const struct {
        const char* when;
        bool jobEnded;
    } rows[] = { { "while the job reads", false }, { "once the job has ended, before its message", true } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        // A start of its own: the program is new to the document.
        ASSERT_NO_FATAL_FAILURE(CreateFrame());
        m_boxes.clear();
        ForgetLastServerUpdate();
        const size_t asked = Requests("GetLastServerUpdate");
        const size_t sent = VersionsSent();
        CVersionSearchGate gate;
        // The list shows the program before its version is known.
        const size_t refreshes = ListRefreshes();
        ASSERT_EQ(0, Rescan());
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
        EXPECT_EQ(refreshes + 1, ListRefreshes());
        EXPECT_EQ(L"", FileVersion());
        EXPECT_EQ(L"", Notes());
        if (row.jobEnded) {
            gate.Release();
            ASSERT_TRUE(SentMessageWaits());
        }

        Command(ID_SEARCH_UPDATES);
        EXPECT_TRUE(m_frame->IsBusy());
        EXPECT_EQ(asked, Requests("GetLastServerUpdate"));
        // Asked for while busy: dropped.
        EXPECT_EQ(1, Rescan());

        gate.Release();
        ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
        EXPECT_EQ(1, gate.Held());
        EXPECT_FALSE(m_frame->IsBusy());
        EXPECT_EQ(m_version, FileVersion());
        EXPECT_EQ(L"my notes", Notes());
        EXPECT_EQ(asked + 1, Requests("GetLastServerUpdate"));
        EXPECT_EQ(sent + 1, VersionsSent());
    }
}

// The status bar shows only a final count: none before the cached data is
// in, which makes one of the two programs a system program (not counted).
TEST_F(VersionSearchTest, TheStatusBarCountsOnlyOnceTheCachedDataIsIn)
{
    AddProgram(L"System", L"System tool");
    CSoftwareItem cached;
    cached.SetRegKey(L"System");
    cached.SetDisplayName(L"System tool");
    cached.SetRegVersionText(L"1.0", false);
    cached.m_nProductId = 41;
    cached.m_nSystemProgram = 1;
    ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(cached));
    const std::wstring idle = kit::ResourceChain::String(kit::kIdStrIdleMessage);
    Pump();
    EXPECT_EQ(idle, m_frame->GetStatusBar().Text()); // no scan yet

    CVersionSearchGate gate;
    ASSERT_EQ(0, Rescan());
    ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
    m_frame->UpdateStatusBar();
    EXPECT_EQ(idle, m_frame->GetStatusBar().Text());
    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return FileVersion() == m_version; }));
    EXPECT_EQ(kit::ResourceChain::Format(IDS_STATUS_INSTALLED, 1), m_frame->GetStatusBar().Text());
}

TEST_F(VersionSearchTest, ARescanLetsItGoOnUnlessAProgramIsNewAndStopEndsOnlyTheWaitOfASearch)
{
    UseService();
    {
        CVersionSearchGate gate;
        const size_t refreshes = ListRefreshes();
        ASSERT_EQ(0, Rescan());
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
        // A rescan meanwhile that finds the same programs: the search goes on.
        ASSERT_EQ(0, Rescan());
        // One that finds a new program: the first search ends without
        // delivering, and a second one reads both.
        AddProgram(L"Early", L"Early", { Sz(L"DisplayIcon", OwnPath()) });
        ASSERT_EQ(0, Rescan());
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 2; }));
        gate.Release();
        ASSERT_TRUE(PumpUntil([&] { return FileVersion() == m_version && FileVersion(L"Early") == m_version; }));
        ASSERT_TRUE(CExeVersionSearch::Join(10000));
        Pump();
        EXPECT_EQ(2, gate.Held());
        EXPECT_EQ(refreshes + 4, ListRefreshes()); // three rescans and one delivery
    }

    // The program is known now: the search's rescan reads nothing again, and
    // the search does not wait.
    CVersionSearchGate gate;
    Command(ID_SEARCH_UPDATES);
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(0, gate.Held());
    EXPECT_EQ(m_version, FileVersion());
    EXPECT_EQ(1u, Requests("GetLastServerUpdate"));
    m_boxes.clear();

    // A new program: the search waits for it; Stop ends that wait only.
    AddProgram(L"Added", L"Added", { Sz(L"DisplayIcon", OwnPath()) });
    CacheNotes(L"Added", L"added notes");
    Command(ID_SEARCH_UPDATES);
    ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
    EXPECT_TRUE(m_frame->IsBusy());
    Command(ID_STOP);
    EXPECT_FALSE(m_frame->IsBusy());
    // The job still delivers the versions and the cached data; the service is
    // not asked, and no result is shown.
    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return Notes(L"Added") == L"added notes"; }));
    EXPECT_EQ(m_version, FileVersion(L"Added"));
    ASSERT_TRUE(CExeVersionSearch::Join(5000));
    Pump();
    EXPECT_EQ(1u, Requests("GetLastServerUpdate"));
    EXPECT_TRUE(m_boxes.empty());

    // The next search runs at once.
    Command(ID_SEARCH_UPDATES);
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(1, gate.Held());
    EXPECT_EQ(2u, Requests("GetLastServerUpdate"));
}

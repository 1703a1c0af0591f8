// The executable version search of a rescan runs as a job of its own, with
// the read of the product cache: the program list comes first, a search for
// updates waits for the versions and the cached data and sends them, Stop
// ends the wait only, and a rescan starts the search again for the programs
// it has not seen before.

// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include "ActionsFixture.h"
#include "ServiceSetup.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

#include "foundation/FileManager.h"
#include "foundation/QlbDefs.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/store/QlbRegistryManager.h"
#include "kit/app/ResourceChain.h"
#include "kit/frame/KitIds.h"

namespace {

// Holds every version search at its start until released (or stopped).
class CSearchGate {
public:
    CSearchGate()
        : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        CExeVersionSearch::SetStartHook([this](HANDLE cancelled) {
            ++m_held;
            HANDLE events[] = { m_release, cancelled };
            WaitForMultipleObjects(2, events, FALSE, 30000);
        });
    }
    ~CSearchGate()
    {
        Release();
        CExeVersionSearch::SetStartHook(nullptr);
        CExeVersionSearch::Join(10000);
        CloseHandle(m_release);
    }
    void Release() { SetEvent(m_release); }
    int Held() const { return m_held; }

private:
    HANDLE m_release;
    std::atomic<int> m_held { 0 };
};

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

TEST_F(VersionSearchTest, ASearchStartedMeanwhileWaitsForTheVersionsAndSendsThem)
{
    UseService();
    CacheNotes(L"Versioned", L"my notes");
    CSearchGate gate;
    // The list shows the program before its version is known.
    const size_t refreshes = ListRefreshes();
    ASSERT_EQ(0, Rescan());
    ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
    EXPECT_EQ(refreshes + 1, ListRefreshes());
    EXPECT_EQ(L"", FileVersion());
    EXPECT_EQ(L"", Notes());

    // The search's own rescan starts the version search again; the search waits for it.
    Command(ID_SEARCH_UPDATES);
    EXPECT_TRUE(m_frame->IsBusy());
    ASSERT_TRUE(WaitFor([&] { return gate.Held() == 2; }));
    Pump();
    EXPECT_EQ(0u, Requests("GetLastServerUpdate"));
    // Asked for while busy: dropped, so the held search is not started again.
    EXPECT_EQ(1, Rescan());

    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return !m_boxes.empty(); }));
    EXPECT_EQ(2, gate.Held());
    EXPECT_FALSE(m_frame->IsBusy());
    EXPECT_EQ(m_version, FileVersion());
    // The search took the cached data merged before it started.
    EXPECT_EQ(L"my notes", Notes());
    const std::string version = ToUtf8(m_version);
    size_t sent = 0;
    for (const SLoggedRequest& request : m_service.Requests())
        if (request.Header("SOAPAction").find("/GetProductsInfosV4\"") != std::string::npos)
            sent += request.m_body.find(">" + version + "<") != std::string::npos;
    EXPECT_EQ(1u, sent);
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

    CSearchGate gate;
    ASSERT_EQ(0, Rescan());
    ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
    m_frame->UpdateStatusBar();
    EXPECT_EQ(idle, m_frame->GetStatusBar().Text());
    gate.Release();
    ASSERT_TRUE(PumpUntil([&] { return FileVersion() == m_version; }));
    EXPECT_EQ(kit::ResourceChain::Format(IDS_STATUS_INSTALLED, 1), m_frame->GetStatusBar().Text());
}

TEST_F(VersionSearchTest, ARescanStartsItAgainForNewProgramsAndStopEndsOnlyTheWaitOfASearch)
{
    UseService();
    {
        CSearchGate gate;
        const size_t refreshes = ListRefreshes();
        ASSERT_EQ(0, Rescan());
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));
        // A rescan meanwhile: the first search ends without delivering.
        ASSERT_EQ(0, Rescan());
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 2; }));
        gate.Release();
        ASSERT_TRUE(PumpUntil([&] { return FileVersion() == m_version; }));
        ASSERT_TRUE(CExeVersionSearch::Join(10000));
        Pump();
        EXPECT_EQ(refreshes + 3, ListRefreshes()); // two rescans and one delivery
    }

    // The program is known now: the search's rescan reads nothing again, and
    // the search does not wait.
    CSearchGate gate;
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

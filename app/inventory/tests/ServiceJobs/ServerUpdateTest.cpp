/*
 * Runs CServerUpdate end to end against the fixture's local service. A run asks
 * GetLastServerUpdate, then GetMessagesV2 when the data is new, then GetProductsInfosV4 in
 * packages. It merges the answers into its own copies of the software and news lists and posts one
 * message to the test window. The registry values SET_SERVERUPDATE and SET_LASTSCAN carry state
 * between runs: the stored server time decides whether every program or only those not yet looked
 * up are sent. Each test builds a list, starts a run through shared_ptr, waits for its message and
 * release, and then inspects the result block, the logged request bodies and the copies.
 */
#include "ServiceJobFixture.h"

#include <ctime>

#include "inventory/jobs/ServerUpdate.h"
#include "service/ServiceEndpoint.h"
#include "inventory/connection/SoapCon.h"

namespace {

// The catalogue's default time of the service's last data update.
const __time64_t kServerTime = 1714564800; // 2024-05-01T12:00:00Z

CSoftwareItem* MakeProgram(const std::wstring& name, int serverUpdateFlag = 0)
{
    CSoftwareItem* item = new CSoftwareItem;
    // The key is "key-" plus the name, so catalogue entries and imports can be matched by name;
    // serverUpdateFlag 1 marks a program as already looked up.
    item->SetRegKey(L"key-" + name);
    item->SetDisplayName(name);
    item->SetRegVersionText(L"1.0", true);
    item->m_nServerUpdate = serverUpdateFlag;
    item->m_nInstalledHere = 1;
    return item;
}

std::string EmptyProductsAnswer()
{
    // A products answer with no products, carrying the same last update time as kServerTime.
    return "<GetProductsInfosV4Response xmlns=\"" QLB_TEST_NS "\"><GetProductsInfosV4Result>"
           "<LastServerUpdate>2024-05-01T12:00:00Z</LastServerUpdate><ProductInfos/></GetProductsInfosV4Result>"
           "</GetProductsInfosV4Response>";
}

class ServerUpdateTest : public ServiceJobTest {
protected:
    std::shared_ptr<CServerUpdate> MakeUpdate(CSoftwareList& installed)
    {
        auto update = std::make_shared<CServerUpdate>(m_window.Handle());
        update->SetSoftware(installed);
        return update;
    }

    // Starts the run and waits until it has reported and let go of the object.
    void RunToEnd(const std::shared_ptr<CServerUpdate>& update, UINT expected = WM_PRODUCTS_RECEIVED)
    {
        // Clearing first means the count below sees only this run's messages.
        m_window.Clear();
        ASSERT_TRUE(update->Start());
        ASSERT_TRUE(m_window.WaitForMessage(expected));
        // When use_count is one, the run's thread has dropped its reference, so its copies no
        // longer change.
        ASSERT_TRUE(WaitFor([&] { return update.use_count() == 1; }));
        m_window.Pump();
        // Exactly one message: the expected report and no second one.
        EXPECT_EQ(1u, m_window.CountAll());
    }

    static void StoreServerTime(__time64_t time)
    {
        // The raw bytes of a __time64_t are stored; the run compares them with the service's last
        // update time.
        ASSERT_TRUE(CQlbRegistryManager().WriteBinary(SET_SERVERUPDATE, &time, sizeof(time)));
    }

    // The names of the programs the service was sent, over all packages.
    std::vector<std::string> SentNames() const
    {
        std::vector<std::string> names;
        for (const std::string& body : Bodies("GetProductsInfosV4"))
            for (const std::string& name : Elements(body, "Name"))
                names.push_back(name);
        return names;
    }
};

} // namespace

TEST_F(ServerUpdateTest, ProgramsGoInPackagesOfTwenty)
{
    struct SPackage {
        int index;
        int count;
        int first;
        int last;
    };
    const struct {
        int programs;
        std::vector<SPackage> packages;
    } rows[] = {
        { 45, { { 1, 2, 0, 19 }, { 2, 2, 20, 39 }, { 3, 2, 40, 44 } } },
        { 40, { { 1, 2, 0, 19 }, { 2, 2, 20, 39 } } },
        { 20, { { 1, 1, 0, 19 } } },
        { 19, { { 1, 1, 0, 18 } } },
    };
    // Programs go in packages of twenty, and RequestId numbers run on across packages from 0: with
    // 45 programs, package 2 carries 20 to 39 and package 3 carries 40 to 44.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.programs);
        ASSERT_TRUE(m_service.Clear());
        CSoftwareList installed;
        for (int i = 0; i < row.programs; ++i)
            installed.Add(MakeProgram(FormatW(L"P%02i", i), 1)); // new data: flags do not matter
        auto update = MakeUpdate(installed);
        RunToEnd(update);

        std::vector<std::string> bodies = Bodies("GetProductsInfosV4");
        ASSERT_EQ(row.packages.size(), bodies.size());
        for (size_t p = 0; p < bodies.size(); ++p) {
            SCOPED_TRACE(p);
            const SPackage& expected = row.packages[p];
            EXPECT_EQ(std::vector<std::string> { std::to_string(expected.index) }, Elements(bodies[p], "PackageIndex"));
            EXPECT_EQ(std::vector<std::string> { std::to_string(expected.count) }, Elements(bodies[p], "PackageCount"));
            std::vector<std::string> ids;
            for (int id = expected.first; id <= expected.last; ++id)
                ids.push_back(std::to_string(id));
            EXPECT_EQ(ids, Elements(bodies[p], "RequestId"));
        }
        EXPECT_EQ(1, m_block.m_bNewData);
        EXPECT_EQ(kServerTime, m_block.m_tServerTime);
        // The default catalogue knows none of the P-names, hence ALL_UNKNOWN.
        EXPECT_EQ(SU_STATUS_ALL_UNKNOWN, m_block.m_nStatus); // the catalogue knows none of them
        EXPECT_TRUE(m_block.m_Result.m_bOk);
    }
}

TEST_F(ServerUpdateTest, NewDataVersusNone)
{
    CSoftwareList installed;
    installed.Add(MakeProgram(L"Looked up", 1));
    installed.Add(MakeProgram(L"Not yet", 0));

    // Nothing stored: everything counts as new.
    RunToEnd(MakeUpdate(installed));
    EXPECT_EQ(1, m_block.m_bNewData);
    EXPECT_EQ(2, m_block.m_nNewsCount);
    EXPECT_EQ(1u, Bodies("GetMessagesV2").size());
    // With no stored time both programs are sent, whatever their flags.
    EXPECT_EQ((std::vector<std::string> { "Looked up", "Not yet" }), SentNames());
    __time64_t lastScan = 0;
    DWORD size = sizeof(lastScan);
    ASSERT_TRUE(CQlbRegistryManager().ReadBinary(SET_LASTSCAN, &lastScan, size));
    // The run writes the current time as the last scan, so it lies within a minute of now.
    EXPECT_LE(_time64(nullptr) - lastScan, 60);

    // An older stored time: new data again.
    ASSERT_TRUE(m_service.Clear());
    // A stored time one second older than the service's still counts as new data.
    StoreServerTime(kServerTime - 1);
    RunToEnd(MakeUpdate(installed));
    EXPECT_EQ(1, m_block.m_bNewData);
    EXPECT_EQ(2u, SentNames().size());

    // The stored time equals the service's: no news, only programs not yet looked up.
    ASSERT_TRUE(m_service.Clear());
    StoreServerTime(kServerTime);
    RunToEnd(MakeUpdate(installed));
    EXPECT_EQ(0, m_block.m_bNewData);
    EXPECT_EQ(0u, Bodies("GetMessagesV2").size());
    EXPECT_EQ(std::vector<std::string> { "Not yet" }, SentNames());
    EXPECT_EQ(SU_STATUS_ALL_UNKNOWN, m_block.m_nStatus); // it was sent, and the service does not know it

    // ...and when every program was looked up, nothing is sent.
    ASSERT_TRUE(m_service.Clear());
    // With no new data and every program flagged, nothing is sent, yet the run succeeds with
    // NO_NEW_UPDATE.
    installed.GetAt(1)->m_nServerUpdate = 1;
    RunToEnd(MakeUpdate(installed));
    EXPECT_EQ(SU_STATUS_NO_NEW_UPDATE, m_block.m_nStatus);
    EXPECT_EQ(0u, Bodies("GetProductsInfosV4").size());
    EXPECT_TRUE(m_block.m_Result.m_bOk);
}

TEST_F(ServerUpdateTest, AFailingPackageStopsTheRun)
{
    CSoftwareList installed;
    for (int i = 0; i < 45; ++i)
        installed.Add(MakeProgram(FormatW(L"P%02i", i)));
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"P03\": {\"ProductId\": 3, \"LastVersion\": \"9.0\"}}"));
    // The first package is answered; the second fails on both attempts.
    ASSERT_TRUE(m_service.QueueAnswers("GetProductsInfosV4",
        "[" + Answer(EmptyProductsAnswer()) + "," + FailingAnswer() + "," + FailingAnswer() + "]"));
    auto update = MakeUpdate(installed);
    RunToEnd(update, WM_REQUEST_FAILED);
    std::vector<std::string> bodies = Bodies("GetProductsInfosV4");
    // Package 2 is tried twice, and after its second failure the run stops without sending package
    // 3.
    ASSERT_EQ(3u, bodies.size()); // package 1, package 2 twice; never package 3
    EXPECT_EQ(std::vector<std::string> { "2" }, Elements(bodies[2], "PackageIndex"));
    EXPECT_EQ(SU_STATUS_NOT_MERGED, m_block.m_nStatus);
    EXPECT_FALSE(m_block.m_Result.m_bOk);
    // After a failed package no copy is marked as known to the service, and the status is
    // NOT_MERGED.
    for (const CSoftwareItem* copy : update->GetSoftware())
        EXPECT_EQ(0, copy->m_nKnownToService);
    EXPECT_TRUE(Bodies("GetLastServerUpdate").size() == 1);
}

TEST_F(ServerUpdateTest, MergeOfTheAnswers)
{
    // Alpha's catalogue entry brings publisher, descriptions, rating, security, an info URL and
    // two messages; Beta is a system program; Gamma's newest version equals the copy's current
    // version; Delta is excluded.
    ASSERT_TRUE(m_service.SetCatalogue(
        "\"products\": {"
        "\"Alpha\": {\"ProductId\": 11, \"IsUpdateAvailable\": true, \"LastVersion\": \"2.0\", \"InstalledVersion\": "
        "\"1.0.1\","
        "  \"CompanyName\": \"Maker Inc\", \"ShortDescription\": \"short\", \"AverageRating\": 4, \"SecurityLevel\": 3,"
        "  \"InfoInfos\": [{\"Url\": \"http://127.0.0.1/i\", \"Type\": \"home\", \"CultureName\": \"en\"}],"
        "  \"MessageInfos\": ["
        "    {\"Url\": \"http://127.0.0.1/m100\", \"ExternUrl\": \"http://127.0.0.1/x\", \"Title\": \"m100\", "
        "\"Date\": \"2024-04-01T00:00:00Z\", \"Type\": \"t\", \"Id\": 100, \"CultureName\": \"en\"},"
        "    {\"Url\": \"http://127.0.0.1/m101\", \"ExternUrl\": \"http://127.0.0.1/x\", \"Title\": \"m101 again\", "
        "\"Date\": \"2024-04-01T00:00:00Z\", \"Type\": \"t\", \"Id\": 101, \"CultureName\": \"en\"}]},"
        "\"Beta\": {\"ProductId\": 12, \"IsUpdateAvailable\": true, \"IsSystem\": true, \"LastVersion\": \"3.0\"},"
        "\"Gamma\": {\"ProductId\": 13, \"IsUpdateAvailable\": true, \"LastVersion\": \"5.0\"},"
        "\"Delta\": {\"ProductId\": 14, \"IsUpdateAvailable\": true, \"LastVersion\": \"7.0\"}"
        "}"));
    CSoftwareList installed;
    CSoftwareItem* alpha = MakeProgram(L"Alpha");
    alpha->SetPublisher(L"Own Pub");
    alpha->SetHelpLink(L"own help");
    alpha->SetDescription(L"old description");
    alpha->SetCurrentVersion(L"1.5");
    installed.Add(alpha);
    installed.Add(MakeProgram(L"Beta"));
    CSoftwareItem* gamma = MakeProgram(L"Gamma"); // already knew of its update
    gamma->m_nUpdateAvail = 1;
    gamma->SetCurrentVersion(L"5.0");
    // An old found-on time; it must survive because Gamma's newest version does not change.
    gamma->m_tFoundOn = 1000;
    installed.Add(gamma);
    CSoftwareItem* delta = MakeProgram(L"Delta"); // excluded from the search
    delta->m_nIncluded = 0;
    installed.Add(delta);
    installed.Add(MakeProgram(L"Unknown"));

    auto update = MakeUpdate(installed);
    CNewsList news;
    CNewsItem* held = new CNewsItem; // already held, of another program: not added twice
    held->m_nNewsId = 101;
    held->m_nProductId = 999;
    held->SetTitle(L"m101 held");
    news.Add(held);
    CNewsItem* stale = new CNewsItem; // Alpha's old news: replaced
    stale->m_nNewsId = 50;
    stale->m_nProductId = 11;
    news.Add(stale);
    update->SetNews(news);
    // Taken before the run, so Alpha's found-on time can be shown to be set during this run.
    __time64_t before = _time64(nullptr);
    RunToEnd(update);

    EXPECT_EQ(SU_STATUS_NEW_UPDATES, m_block.m_nStatus);
    // Alpha is the normal update and Beta the system one; Gamma is not new and Delta was not
    // merged.
    EXPECT_EQ(1, m_block.m_nNormalUpdates);
    EXPECT_EQ(1, m_block.m_nSystemUpdates);
    EXPECT_EQ(L"Beta", m_block.m_sProgramName); // the later one in list order
    EXPECT_EQ(5u, SentNames().size()); // the excluded one is sent too

    const CSoftwareList& copies = update->GetSoftware();
    const CSoftwareItem& a = *copies.GetAt(0);
    EXPECT_EQ(11u, a.m_nProductId);
    EXPECT_EQ(1, a.m_nKnownToService);
    EXPECT_EQ(1, a.m_nUpdateAvail);
    // The installed version given by the service replaces the copy's own.
    EXPECT_EQ(L"1.0.1", a.GetInstalledVersion().GetText());
    EXPECT_EQ(L"2.0", a.GetCurrentVersion().GetText());
    EXPECT_EQ(1, a.m_nNewUpdate);
    EXPECT_GE(a.m_tFoundOn, before);
    EXPECT_EQ(L"Maker Inc", a.GetPublisher()); // given: replaces
    EXPECT_EQ(L"own help", a.GetHelpLink()); // not given: kept
    // Service texts replace even when empty, so the old description is lost.
    EXPECT_EQ(L"", a.GetDescription()); // service texts replace even when empty
    EXPECT_EQ(L"short", a.GetShortDescription());
    EXPECT_EQ(4, a.m_nAvRating);
    EXPECT_EQ(3, a.m_nSecurity);
    EXPECT_EQ(L"http://127.0.0.1/i", a.GetInfoUrl());
    ASSERT_EQ(2, a.GetNewsIdCount());
    EXPECT_EQ(100u, a.GetNewsId(0));
    // The news ids follow the answer's order, and 101 is listed although the held item 101 belongs
    // to another product.
    EXPECT_EQ(101u, a.GetNewsId(1));

    const CSoftwareItem& b = *copies.GetAt(1);
    EXPECT_EQ(1, b.m_nSystemProgram);
    const CSoftwareItem& g = *copies.GetAt(2);
    EXPECT_EQ(0, g.m_nNewUpdate); // the newest version did not change
    EXPECT_EQ(1000, g.m_tFoundOn);
    const CSoftwareItem& d = *copies.GetAt(3);
    EXPECT_EQ(0u, d.m_nProductId); // excluded: not merged
    EXPECT_EQ(0, d.m_nKnownToService);
    EXPECT_EQ(0, copies.GetAt(4)->m_nKnownToService);

    CNewsList merged;
    update->CopyNewsTo(merged);
    // Alpha's answer names product 11, so the stale item of product 11 is removed.
    EXPECT_EQ(-1, merged.FindById(50));
    int m100 = merged.FindById(100);
    ASSERT_GE(m100, 0);
    EXPECT_EQ(11, merged.GetAt(m100)->m_nProductId);
    EXPECT_EQ(L"m100", merged.GetAt(m100)->GetTitle());
    int m101 = merged.FindById(101);
    ASSERT_GE(m101, 0);
    // The held item keeps its own title; the answer's "m101 again" is not added.
    EXPECT_EQ(L"m101 held", merged.GetAt(m101)->GetTitle());
    size_t count101 = 0;
    for (const CNewsItem* item : merged)
        count101 += item->m_nNewsId == 101 ? 1 : 0;
    EXPECT_EQ(1u, count101);
}

TEST_F(ServerUpdateTest, KnownProgramsWithoutNewUpdatesGiveStatusFour)
{
    ASSERT_TRUE(m_service.SetCatalogue(
        "\"products\": {\"Gamma\": {\"ProductId\": 13, \"IsUpdateAvailable\": true, \"LastVersion\": \"5.0\"}}"));
    CSoftwareList installed;
    CSoftwareItem* gamma = MakeProgram(L"Gamma");
    gamma->m_nUpdateAvail = 1;
    installed.Add(gamma);
    // Gamma already had its update, and the newest version is unchanged, so nothing is new and no
    // program name is set.
    RunToEnd(MakeUpdate(installed));
    EXPECT_EQ(SU_STATUS_NO_NEW_UPDATE, m_block.m_nStatus);
    EXPECT_EQ(0, m_block.m_nNormalUpdates + m_block.m_nSystemUpdates);
    EXPECT_EQ(L"", m_block.m_sProgramName);
}

TEST_F(ServerUpdateTest, ImportedProgramsAreLookedUpWithoutTouchingTheSearchResult)
{
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"Imported\": {\"ProductId\": 21, \"IsUpdateAvailable\": true, "
                                       "\"LastVersion\": \"4.0\", \"InstalledVersion\": \"3.0\"}}"));
    CSoftwareList installed;
    installed.Add(MakeProgram(L"Local"));
    CSoftwareList imported(true, L"office");
    CSoftwareItem* item = MakeProgram(L"Imported");
    item->SetPublisher(L"Pub");
    item->SetContact(L"contact");
    item->m_nInstalledHere = 0;
    imported.Add(item);
    auto update = MakeUpdate(installed);
    // Imports are sent after the installed programs, as a separate series of packages whose index
    // starts again at 1.
    update->AddImportItem(item, &imported);
    RunToEnd(update);

    std::vector<std::string> bodies = Bodies("GetProductsInfosV4");
    ASSERT_EQ(2u, bodies.size()); // the installed, then the imported programs
    EXPECT_EQ(std::vector<std::string> { "Imported" }, Elements(bodies[1], "Name"));
    EXPECT_EQ(std::vector<std::string> { "1" }, Elements(bodies[1], "PackageIndex"));
    EXPECT_EQ(std::vector<std::string> { "Pub" }, Elements(bodies[1], "Publisher"));
    EXPECT_EQ(std::string::npos, bodies[1].find(">contact<")); // an imported program sends only its publisher
    EXPECT_EQ(SU_STATUS_ALL_UNKNOWN, m_block.m_nStatus); // only the installed program counts

    CSoftwareItem result;
    result.SetRegKey(L"key-Imported");
    update->GetImportResult(&result, &imported);
    EXPECT_EQ(21u, result.m_nProductId);
    EXPECT_EQ(L"4.0", result.GetCurrentVersion().GetText());
    // An import result takes the product id and the newest version, but not the update flag or the
    // installed version.
    EXPECT_EQ(0, result.m_nUpdateAvail); // not touched for imports
    EXPECT_EQ(L"", result.GetInstalledVersion().GetText()); // nor the installed version
}

TEST_F(ServerUpdateTest, StopThenANewRunDeliversOnlyTheNewResult)
{
    // The delay holds the first run inside its first call, GetLastServerUpdate.
    ASSERT_TRUE(m_service.QueueAnswers("GetLastServerUpdate",
        "[{\"delay\": 1.5, \"body\": "
            + JsonQuote("<GetLastServerUpdateResponse xmlns=\"" QLB_TEST_NS "\"><GetLastServerUpdateResult>"
                        "2024-05-01T12:00:00Z</GetLastServerUpdateResult></GetLastServerUpdateResponse>")
            + "}]"));
    CSoftwareList first;
    first.Add(MakeProgram(L"First"));
    auto old = MakeUpdate(first);
    ASSERT_TRUE(old->Start());
    // Waiting for the logged request makes the stop fall during that call.
    ASSERT_TRUE(WaitFor([&] { return Bodies("GetLastServerUpdate").size() == 1; }));
    CServerUpdate::Stop(); // the search is stopped while the service is still answering
    EXPECT_FALSE(CServerUpdate::IsRunning());

    CSoftwareList second;
    second.Add(MakeProgram(L"Second"));
    auto current = MakeUpdate(second);
    ASSERT_TRUE(current->Start());
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));
    // Both objects must be released, so the stopped run has ended as well.
    ASSERT_TRUE(WaitFor([&] { return old.use_count() == 1 && current.use_count() == 1; }));
    m_window.Pump();
    // The single message comes from the second run; the stopped one posted nothing.
    EXPECT_EQ(1u, m_window.CountAll());
    EXPECT_FALSE(CServerUpdate::IsRunning());
    // The old run took no further step after its call.
    EXPECT_EQ(std::vector<std::string> { "Second" }, SentNames());
    // Only the second run asked for news.
    EXPECT_EQ(1u, Bodies("GetMessagesV2").size());
}

TEST_F(ServerUpdateTest, WithoutClientInformationTheRunFails)
{
    SetAppRequestTexts(nullptr);
    CSoftwareList installed;
    installed.Add(MakeProgram(L"Any"));
    RunToEnd(MakeUpdate(installed), WM_REQUEST_FAILED);
    EXPECT_FALSE(m_block.m_Result.m_bOk);
    // The failure text names the missing "loginfos" information.
    EXPECT_NE(std::wstring::npos, m_block.m_Result.GetText().find(L"loginfos"));
}

TEST_F(ServerUpdateTest, EachStepStartsOnThePrimaryAndFailsOverToTheBackup)
{
    // The built-in hosts, both on the local service: the primary is
    // "127.0.0.1", the backup "localhost", told apart by the Host header.
    ASSERT_TRUE(CQlbRegistryManager().DeleteValue(SET_SERVER));
    // With both stored server values deleted, the endpoint's hosts below are used.
    ASSERT_TRUE(CQlbRegistryManager().DeleteValue(SET_SERVERSEC));
    SServiceHosts hosts;
    hosts.m_primaryHost = L"127.0.0.1";
    hosts.m_backupHost = L"localhost";
    hosts.m_httpPort = m_service.Port();
    CServiceEndpoint endpoint(hosts);
    SetAppServiceEndpoint(&endpoint);
    struct SRestore {
        // The destructor resets the endpoint when the test ends, even if an ASSERT returns early.
        ~SRestore() { SetAppServiceEndpoint(nullptr); }
    } restore;

    // Each step starts on the primary; within a step a fail-over holds for its later packages.
    const struct {
        const char* failingOperation;
        int programs;
        const char* seen;
    } rows[] = {
        { "GetLastServerUpdate", 1, "pbpp" }, // last update: primary, backup; news and products: primary
        { "GetProductsInfosV4", 21, "pppbb" }, // package 1: primary, backup; package 2: backup
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.failingOperation);
        ASSERT_TRUE(m_service.Clear());
        // One 503 is queued for the failing operation only; its retry and every other call get
        // normal answers.
        ASSERT_TRUE(m_service.QueueAnswers(row.failingOperation, "[{\"status\": 503}]"));
        CSoftwareList installed;
        for (int i = 0; i < row.programs; ++i)
            installed.Add(MakeProgram(FormatW(L"P%02i", i)));
        RunToEnd(MakeUpdate(installed));
        EXPECT_TRUE(m_block.m_Result.m_bOk);
        std::string seen;
        for (const SLoggedRequest& request : m_service.Requests())
            seen += request.Header("Host").compare(0, 9, "127.0.0.1") == 0 ? "p" : "b";
        // In the second row 21 programs make two packages: package 1 fails on the primary and is
        // answered by the backup, and package 2 goes straight to the backup.
        EXPECT_EQ(row.seen, seen);
    }
}

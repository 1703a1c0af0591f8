// The document's scan and jobs: the scan over uninstall entries of a test
// root, the server update and news refresh against the local test service,
// the orphaned-entry search; a message window plays the main frame's
// handlers.

// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeDocFrame.h"
#include "LogCapture.h"
#include "ServiceSetup.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "UninstallFixture.h"
#include "foundation/QlbSettings.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/model/ExportData.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/store/QlbRegistryManager.h"
#include "shell/doc/QlbBrowserDoc.h"

namespace {

// Held back behind a gate by the tests that stop or end a search, so the first run's
// GetLastServerUpdate call stays open until the test releases it.
const char kLastUpdateAnswer[] = "<GetLastServerUpdateResponse xmlns=\"http://www.quellbrook.com/Ferrowick\">"
                                 "<GetLastServerUpdateResult>2024-05-01T12:00:00Z</GetLastServerUpdateResult>"
                                 "</GetLastServerUpdateResponse>";

// A listed entry needs an uninstall command.
const wchar_t kUninstaller[] = L"\"C:\\QbTest\\uninst.exe\" /S";

// Builds one JSON news entry whose id fills the URLs, title and Id, and whose culture fills
// CultureName; for example, Message(3, "de") gives news 3 in culture de, so a catalogue can mix
// known, new and foreign news.
std::string Message(int id, const char* culture)
{
    std::string n = std::to_string(id);
    return "{\"Url\": \"http://127.0.0.1/n/" + n + "\", \"ExternUrl\": \"http://127.0.0.1/e/" + n
        + "\", \"Title\": \"News " + n + "\", \"Date\": \"2024-04-30T08:00:00Z\", \"Type\": \"news\", \"Id\": " + n
        + ", \"CultureName\": \"" + culture + "\"}";
}

// Opens under HKCU in the 64-bit view with read access and closes the handle at once; any failure
// to open counts as absent, not only a missing key.
bool KeyExists(const std::wstring& path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// Each test gets its own registry override, local service, message window, fake frame and fresh
// document; members are destroyed in reverse order, so the document goes before the frame and
// window it points at.
class DocJobsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Points the document's requests at the local service; this must happen before any job is
        // started.
        UseService(m_service);

        // The frame's window is the test window, so whatever the jobs post to the frame reaches
        // the handlers registered below; it is set before the document is built around the frame.
        m_frame.m_window = m_window.Handle();
        m_doc.reset(new CQlbBrowserDoc(&m_frame));
        // ASSERT_TRUE stops SetUp here, so no test body runs on a document that failed to
        // initialise.
        ASSERT_TRUE(m_doc->OnNewDocument());
        // The frame's handlers, as far as the document is concerned.
        m_window.OnMessage(WM_PRODUCTS_RECEIVED, [this](WPARAM, LPARAM) -> LRESULT {
            // Reset to -1 on every delivery, so a handler that ran and counted zero differs from
            // one that never ran.
            m_newNews = -1;
            m_doc->UpdateSoftwareScanData(m_newNews);
            // Import lists take the search's results right after the merge, in the same handler,
            // as the frame does; AListRefilledDuringASearchKeepsItsNewPrograms depends on this.
            m_doc->TakeImportResults();
            return 0;
        });
        m_window.OnMessage(WM_NEWS_RECEIVED, [this](WPARAM, LPARAM) -> LRESULT {
            m_newNews = -1;
            // The refresh path has its own count, which ignores culture; the search path counts
            // only news in the frame's language.
            m_doc->TakeRefreshedNews(m_newNews);
            return 0;
        });
        m_window.OnMessage(WM_VERSIONS_FOUND, [this](WPARAM, LPARAM) -> LRESULT {
            // The changed flag is not checked; the tests look only at the document's items after
            // this.
            bool changed = false;
            m_doc->TakeExeVersions(changed);
            return 0;
        });
        m_window.OnMessage(WM_CLEANER_DONE, [this](WPARAM, LPARAM) -> LRESULT {
            // Keeps both the result and the count, so OrphanedEntrySearch can check each after the
            // message.
            m_zombieResult = m_doc->TakeZombieResults(m_zombieCount);
            return 0;
        });
    }

    void TearDown() override
    {
        // Jobs are cancelled before the joins, so workers blocked on the service end within the
        // 10-second limit; a join that times out fails the test.
        if (m_doc)
            m_doc->CancelJobs();
        EXPECT_TRUE(CServerUpdate::Join(10000));
        EXPECT_TRUE(CNewsList::JoinRefresh(10000));
        // Clears the process-wide request texts, so no test's setting carries into the next.
        SetAppRequestTexts(nullptr);
    }

    // Builds an item as if the scan had found it: key "key-" plus the name, version 1.0, installed
    // here; the list takes the pointer, and the caller may set ratings on it before a search
    // starts.
    CSoftwareItem* AddInstalled(const std::wstring& name)
    {
        CSoftwareItem* item = new CSoftwareItem;
        item->SetRegKey(L"key-" + name);
        item->SetDisplayName(name);
        item->SetRegVersionText(L"1.0", true);
        item->m_nInstalledHere = 1;
        m_doc->GetSoftwareList()->Add(item);
        return item;
    }

    // Marks a news id as already known, so a later search does not count it as new; for example,
    // AddNews(1, "en") followed by an answer with news 1, 2 and 3 leaves 2 and 3 new.
    void AddNews(int id, const wchar_t* culture)
    {
        CNewsItem* item = new CNewsItem;
        item->m_nNewsId = id;
        item->SetCulture(culture);
        m_doc->GetNews().Add(item);
    }

    // Display names in list order, for comparing the whole list in one assertion.
    std::vector<std::wstring> InstalledNames() const
    {
        std::vector<std::wstring> names;
        for (const CSoftwareItem* item : *m_doc->GetSoftwareList())
            names.push_back(item->GetDisplayName());
        return names;
    }

    // Matches "/" + operation + quote inside the SOAPAction header, so the operation name must end
    // the action; a longer action that merely starts with the same name is not counted.
    size_t RequestCount(const char* operation) const
    {
        size_t count = 0;
        for (const SLoggedRequest& request : m_service.Requests())
            if (request.Header("SOAPAction").find(std::string("/") + operation + "\"") != std::string::npos)
                ++count;
        return count;
    }

    CScopedRegistryOverride m_hkcu;
    CTestServer m_service;
    CTestMessageWindow m_window;
    CFakeDocFrame m_frame;
    std::unique_ptr<CQlbBrowserDoc> m_doc;
    // All three stay -1 or default until the matching handler runs.
    int m_newNews = -1;
    int m_zombieCount = -1;
    CQlbResult m_zombieResult;
};

} // namespace

TEST_F(DocJobsTest, ScanNeedsFrameAndList)
{
    CQlbBrowserDoc noFrame;
    noFrame.CreateLists();
    // With no frame the scan fails even though the lists exist; the error text names the frame.
    CQlbResult result = noFrame.FindInstalledSoftware(1);
    EXPECT_FALSE(result.m_bOk);
    EXPECT_EQ(L"NP: Doc(127) - MainFrm", result.GetText());

    CQlbBrowserDoc noLists(&m_frame);
    result = noLists.FindInstalledSoftware(1);
    EXPECT_EQ(L"NP: Doc(133) - SwList", result.GetText());
    // Without lists a search refuses to start and never tells the frame it is busy.
    EXPECT_FALSE(noLists.StartServerUpdate(m_window.Handle()));
    EXPECT_EQ(0, m_frame.m_busyStarts);
}

TEST_F(DocJobsTest, ScanListsEntriesAndShowsTheStartPageOnlyWhenAsked)
{
    CUninstallFixture fixture(L"docscan");
    ASSERT_TRUE(fixture.Add(kMachine32, L"AppKey",
        { Sz(L"DisplayName", L"App"), Sz(L"DisplayVersion", L"2.0"), Sz(L"UninstallString", kUninstaller) }));
    ASSERT_TRUE(fixture.Add(
        kCurrentUser, L"UserKey", { Sz(L"DisplayName", L"User app"), Sz(L"UninstallString", kUninstaller) }));
    m_doc->SetUninstallKey(fixture.Root());

    // Mode, whether the start page is already shown, and the expected number of shows: only mode 1
    // with the page shown shows it again; mode 0, or a page not shown, gives no show.
    const struct {
        int mode;
        bool startPageShown;
        int shows;
    } rows[] = { { 1, true, 1 }, { 0, true, 0 }, { 1, false, 0 } };
    for (const auto& row : rows) {
        // Encodes the row, for example mode 1 with the page shown gives 11, and mode 1 without it
        // gives 10.
        SCOPED_TRACE(row.mode * 10 + row.startPageShown);
        m_frame.m_startPageShown = row.startPageShown;
        m_frame.m_startPageShows = 0;
        EXPECT_TRUE(m_doc->FindInstalledSoftware(row.mode).m_bOk);
        EXPECT_EQ(row.shows, m_frame.m_startPageShows);
        // Every row lists the entries of both the machine and the user hives.
        EXPECT_NE(nullptr, m_doc->FindItemByKey(L"AppKey"));
        EXPECT_NE(nullptr, m_doc->FindItemByKey(L"UserKey"));
    }
}

TEST_F(DocJobsTest, ProductCacheKeepsItsProgramsAfterAFailedScan)
{
    CSoftwareItem gone;
    gone.SetRegKey(L"GoneKey");
    gone.SetDisplayName(L"Gone");
    gone.m_nProductId = 3;
    // Caches a program that no fixture lists, so its key can only go if a save drops it.
    ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(gone));
    const std::wstring goneKey = std::wstring(REG_KEY_PRODUCTS) + L"\\GoneKey";
    ASSERT_TRUE(KeyExists(goneKey));

    CUninstallFixture fixture(L"doccache");
    ASSERT_TRUE(
        fixture.Add(kMachine32, L"KeptKey", { Sz(L"DisplayName", L"Kept"), Sz(L"UninstallString", kUninstaller) }));
    CUninstallFixture unreadable(L"docunreadable");
    // A root that cannot be read makes the scan fail; the save after a failed scan must keep every
    // cached program.
    ASSERT_TRUE(unreadable.DenyReading(kMachine32));
    m_doc->SetUninstallKey(unreadable.Root());
    EXPECT_FALSE(m_doc->FindInstalledSoftware(0).m_bOk);
    m_doc->SaveProductCache();
    // The save's key changes run on the writer thread; settling them first makes KeyExists see
    // their outcome.
    CQlbRegistryManager::SettleQueuedWrites();
    EXPECT_TRUE(KeyExists(goneKey));

    // The user's entries cannot be read: the scan succeeds, but its list is short.
    ASSERT_TRUE(fixture.Add(
        kCurrentUser, L"UserKey", { Sz(L"DisplayName", L"User app"), Sz(L"UninstallString", kUninstaller) }));
    m_doc->SetUninstallKey(fixture.Root());
    // Denies reading of the root as the comment above describes: the scan reports success with a
    // short list, and the save must still keep the cached program.
    ASSERT_TRUE(SetKeyAccess(HKEY_CURRENT_USER, KEY_WOW64_64KEY, fixture.Root(), L"D:(D;;KR;;;WD)(A;;KA;;;WD)"));
    EXPECT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    EXPECT_EQ(nullptr, m_doc->FindItemByKey(L"UserKey"));
    m_doc->SaveProductCache();
    CQlbRegistryManager::SettleQueuedWrites();
    // Full access is restored before the next scan reads the root again.
    ASSERT_TRUE(SetKeyAccess(HKEY_CURRENT_USER, KEY_WOW64_64KEY, fixture.Root(), L"D:(A;;KA;;;WD)"));
    EXPECT_TRUE(KeyExists(goneKey));

    m_doc->SetUninstallKey(fixture.Root());
    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    // A program is written once it has taken its cached data.
    ASSERT_TRUE(m_window.WaitForMessage(WM_VERSIONS_FOUND));
    m_doc->SaveProductCache();
    CQlbRegistryManager::SettleQueuedWrites();
    EXPECT_FALSE(KeyExists(goneKey));
    EXPECT_TRUE(KeyExists(std::wstring(REG_KEY_PRODUCTS) + L"\\KeptKey"));
}

TEST_F(DocJobsTest, SearchQueuesLocalRatingsAndCountsNewNewsOfTheLanguage)
{
    // One product the service knows and three news items: two in en, one in de.
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"Rated\": {\"ProductId\": 77, \"LastVersion\": \"1.0\"}}, "
                                       "\"messages\": ["
        + Message(1, "en") + ", " + Message(2, "en") + ", " + Message(3, "de") + "]"));
    AddInstalled(L"Rated")->m_nUserRatingLoc = 4;
    AddInstalled(L"Unknown")->m_nUserRatingLoc = 2; // the service does not know it: nothing queued
    // News 1 is known beforehand, so the search finds news 2 and 3 new.
    AddNews(1, L"en");

    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    EXPECT_EQ(1, m_frame.m_busyStarts);
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));
    // Only Rated, product 77, is queued with its local rating 4.
    EXPECT_EQ((std::vector<SQueuedRating> { { 77, 0, 4 } }), m_frame.m_ratings);
    EXPECT_EQ(1, m_newNews); // news 2; news 3 is new but not in the language
    // The job is finished once its results are delivered.
    EXPECT_FALSE(m_doc->HasServerUpdate());
    std::vector<int> fresh;
    for (const CNewsItem* item : m_doc->GetNews())
        if (item->m_bNew)
            fresh.push_back(item->m_nNewsId);
    // Both new items are flagged, though only one was counted, because the count is limited to the
    // language.
    EXPECT_EQ((std::vector<int> { 2, 3 }), fresh);

    // A news refresh counts new news whatever their culture.
    ASSERT_TRUE(m_service.SetCatalogue("\"messages\": [" + Message(1, "en") + ", " + Message(2, "en") + ", "
        + Message(3, "de") + ", " + Message(4, "de") + ", " + Message(5, "fr") + "]"));
    ASSERT_TRUE(m_doc->StartNewsRefresh());
    ASSERT_TRUE(m_window.WaitForMessage(WM_NEWS_RECEIVED));
    // News 4 and 5 are new; their cultures de and fr do not matter on a refresh.
    EXPECT_EQ(2, m_newNews);
    EXPECT_EQ(5u, m_doc->GetNews().GetCount());

    // A library's language code names its locale; news in that locale, in
    // any case, or in its language alone are in the language.
    m_frame.m_language = L"en-us";
    ASSERT_TRUE(m_service.SetCatalogue("\"messages\": [" + Message(6, "en-US") + ", " + Message(7, "en") + ", "
        + Message(8, "en-GB") + ", " + Message(9, "de") + "]"));
    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    // The second WM_PRODUCTS_RECEIVED of the test, since the first search already posted one.
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED, 10000, 2));
    // News 6 (en-US, matching en-us in another case) and news 7 (en) count; news 8 (en-GB) and
    // news 9 (de) do not.
    EXPECT_EQ(2, m_newNews);
}

// The search's copies were made before: a rating or notes given while the
// service answers are kept, shown and stored, not replaced by the copies.
TEST_F(DocJobsTest, RatingsAndNotesGivenDuringASearchSurviveItsMerge)
{
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"Known\": {\"ProductId\": 77, \"LastVersion\": \"2.0\"}}"));
    CSoftwareItem* known = AddInstalled(L"Known");
    known->m_nProductId = 77;
    known->m_nUserRating = 2;
    known->SetNotes(L"old notes");
    // This handler replaces the default one to give a rating and notes after the search has copied
    // the programs but before its answer is merged.
    m_window.OnMessage(WM_PRODUCTS_RECEIVED, [this](WPARAM, LPARAM) -> LRESULT {
        // Returns the product id the rating is queued under: 77 here.
        EXPECT_EQ(77u, m_doc->StoreUserRating(L"key-Known", 4));
        EXPECT_TRUE(m_doc->StoreUserNotes(L"key-Known", L"new notes"));
        m_doc->UpdateSoftwareScanData(m_newNews);
        m_doc->TakeImportResults();
        m_doc->SaveProductCache();
        return 0;
    });

    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));
    // Looked up again rather than reusing the earlier pointer, since the merge works on the list's
    // items.
    known = m_doc->FindItemByKey(L"key-Known");
    ASSERT_NE(nullptr, known);
    EXPECT_EQ(L"2.0", known->GetCurrentVersion().GetText());
    EXPECT_EQ(4, known->m_nUserRating);
    EXPECT_EQ(L"new notes", known->GetNotes());
    // A fresh item with the same key, name and version reads back what the save stored, showing it
    // wrote the new rating and notes.
    CSoftwareItem stored;
    stored.SetRegKey(L"key-Known");
    stored.SetDisplayName(L"Known");
    stored.SetRegVersionText(L"1.0", true);
    stored.SyncRegVersionText();
    CQlbRegistryManager().ReadProductValues(stored);
    EXPECT_EQ(4, stored.m_nUserRating);
    EXPECT_EQ(L"new notes", stored.GetNotes());
}

TEST_F(DocJobsTest, AListRefilledDuringASearchKeepsItsNewPrograms)
{
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"Known\": {\"ProductId\": 88, \"LastVersion\": \"2.0\"}}"));
    AddInstalled(L"Any");
    CExportData record;
    ImportListPos kept = m_doc->AddImportList(L"Kept");
    record.m_sName = L"Known";
    m_doc->AddImportItem(32936, kept, record);
    ImportListPos refilled = m_doc->AddImportList(L"Refilled");
    record.m_sName = L"Old";
    m_doc->AddImportItem(32937, refilled, record);
    // Both lists are matched before the search, so the search holds copies of their programs.
    m_doc->MatchImportList(kept);
    m_doc->MatchImportList(refilled);

    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    // While the search runs, the list is closed and takes a new file's program
    // under the same key.
    m_doc->ClearImportList(refilled);
    record.m_sName = L"New";
    // The refilled list again gets the number used before the search, with a different program.
    m_doc->AddImportItem(32937, refilled, record);
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));

    // Known appears in the catalogue, so the kept list's program takes product id 88 from the
    // merge.
    EXPECT_EQ(88u, m_doc->GetImportSoftwareList(kept)->GetAt(0)->m_nProductId);
    CSoftwareList* list = m_doc->GetImportSoftwareList(refilled);
    ASSERT_EQ(1u, list->GetCount());
    EXPECT_EQ(L"New", list->GetAt(0)->GetDisplayName());
    // The search's copy of Old is not applied to New: the program added during the search keeps
    // product id 0.
    EXPECT_EQ(0u, list->GetAt(0)->m_nProductId);
}

// A program updated while the program runs, its uninstall entry left as it
// was and its version judged by its executable: the rescan that follows finds
// the executable changed (one look at the file), reads its version again,
// and the next search asks the service about it with that version, though
// the service has no newer data; the list shows what the service answers. A
// program whose executable stayed is neither read again nor asked about.
TEST_F(DocJobsTest, AnExecutableReplacedBehindAnUnchangedEntryIsReadAgainAndAskedAbout)
{
    const std::wstring fixtures = TestProgramFolder() + L"\\fixtures\\versionsearch\\";
    CTempFolder folders;
    CUninstallFixture fixture(L"docexe");
    for (const wchar_t* name : { L"Updated", L"Untouched" }) {
        const std::wstring folder = folders.File(name);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW((fixtures + L"main.exe").c_str(), (folder + L"\\app.exe").c_str(), FALSE));
        // No display version: the service judges the installed version by the executable.
        ASSERT_TRUE(fixture.Add(kMachine32, name,
            { Sz(L"DisplayName", name), Sz(L"InstallLocation", folder), Sz(L"UninstallString", kUninstaller) }));
    }
    m_doc->SetUninstallKey(fixture.Root());
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {"
                                       "\"Updated\": {\"ProductId\": 41, \"InstalledVersion\": \"7.1.0.0\", "
                                       "\"LastVersion\": \"9.9.0.0\", \"IsUpdateAvailable\": true}, "
                                       "\"Untouched\": {\"ProductId\": 42, \"InstalledVersion\": \"7.1.0.0\", "
                                       "\"LastVersion\": \"7.1.0.0\", \"IsUpdateAvailable\": false}}"));
    // Adds the key to the failure message when an item is missing, and returns the item either
    // way.
    auto program = [this](const wchar_t* key) {
        const CSoftwareItem* item = m_doc->FindItemByKey(key);
        EXPECT_NE(nullptr, item) << key;
        return item;
    };
    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(m_window.WaitForMessage(WM_VERSIONS_FOUND));
    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));
    ASSERT_EQ(STATE_UPDATE_AVAILABLE, program(L"Updated")->GetState());
    ASSERT_EQ(L"7.1.0.0", program(L"Updated")->GetFileVersion());

    // The user updates the program; the service's data is as the last search saw it.
    const int64_t serviceTime = 1714564800; // the catalogue's last update
    // Stores the catalogue's last-update time, so the next search sees no newer service data; only
    // the changed file can make it ask about Updated.
    ASSERT_TRUE(CQlbRegistryManager().WriteBinary(SET_SERVERUPDATE, &serviceTime, sizeof(serviceTime)));
    ASSERT_TRUE(CopyFileW((fixtures + L"uninst.exe").c_str(), folders.File(L"Updated\\app.exe").c_str(), FALSE));
    ASSERT_TRUE(m_service.SetCatalogue("\"products\": {\"Updated\": {\"ProductId\": 41, "
                                       "\"InstalledVersion\": \"9.9.0.0\", \"LastVersion\": \"9.9.0.0\", "
                                       "\"IsUpdateAvailable\": false}}"));
    // Empties the request log, so the request check below sees only the next search.
    ASSERT_TRUE(m_service.Clear());
    CLogCapture log(LOG_DB1);

    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    // Kept, but not judged until the service answers again.
    EXPECT_EQ(41u, program(L"Updated")->m_nProductId);
    // The product id is kept, but the version is unknown until the service judges the new file;
    // Untouched keeps its state.
    EXPECT_EQ(STATE_VERSION_UNKNOWN, program(L"Updated")->GetState());
    EXPECT_EQ(STATE_CURRENT, program(L"Untouched")->GetState());
    ASSERT_TRUE(m_doc->IsVersionSearchPending());
    // The second WM_VERSIONS_FOUND: the rescan's version read has finished.
    ASSERT_TRUE(m_window.WaitForMessage(WM_VERSIONS_FOUND, 10000, 2));
    EXPECT_EQ(L"9.9.0.0", program(L"Updated")->GetFileVersion());
    EXPECT_EQ(L"7.1.0.0", program(L"Untouched")->GetFileVersion());
    // One program was looked at and one version resource read, so Untouched was not read again.
    EXPECT_NE(std::string::npos, log.Text().find("VersionScan: 1 programs in")) << log.Text();
    EXPECT_NE(std::string::npos, log.Text().find(", 1 version resources read")) << log.Text();

    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED, 10000, 2));
    std::string asked;
    for (const SLoggedRequest& request : m_service.Requests())
        if (request.Header("SOAPAction").find("/GetProductsInfosV4\"") != std::string::npos)
            asked += request.m_body;
    // The request carries the new file version and leaves out Untouched, whose executable did not
    // change.
    EXPECT_NE(std::string::npos, asked.find("FileVersion>9.9.0.0<")) << asked;
    EXPECT_EQ(std::string::npos, asked.find("Untouched")) << asked;
    EXPECT_EQ(L"9.9.0.0", program(L"Updated")->GetInstalledVersion().GetText());
    EXPECT_EQ(STATE_CURRENT, program(L"Updated")->GetState());
    EXPECT_EQ(L"7.1.0.0", program(L"Untouched")->GetInstalledVersion().GetText());

    // Nothing changed since: nothing is read again.
    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    // A rescan with no changed executables starts no version search.
    EXPECT_FALSE(m_doc->IsVersionSearchPending());
    EXPECT_EQ(L"9.9.0.0", program(L"Updated")->GetInstalledVersion().GetText());
}

TEST_F(DocJobsTest, StopThenSearchAtOnceAppliesOnlyTheNewRun)
{
    // The first answer to GetLastServerUpdate waits at gate old, keeping the first run stuck in
    // its call.
    ASSERT_TRUE(m_service.QueueAnswers(
        "GetLastServerUpdate", "[{\"hold\": \"old\", \"body\": " + JsonQuote(kLastUpdateAnswer) + "}]"));
    AddInstalled(L"Old");
    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    // Waits until the first run's call has reached the service, so the cancel below catches it
    // mid-call.
    ASSERT_TRUE(WaitFor([&] { return RequestCount("GetLastServerUpdate") == 1; }));

    // Cancel, swap the list and start again at once, while the old worker is still blocked.
    m_doc->CancelServerUpdate();
    m_doc->GetSoftwareList()->DeleteAll();
    AddInstalled(L"New");
    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    ASSERT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));

    // The old run's service call ends now; the run must deliver nothing.
    ASSERT_TRUE(m_service.Control("{\"op\": \"release\", \"gate\": \"old\"}"));
    // After the gate opens, the old run ends; waiting for the jobs and pumping the window would
    // bring out anything it had posted.
    ASSERT_TRUE(m_doc->WaitForJobs(10000));
    m_window.Pump();
    // Only the new run's WM_PRODUCTS_RECEIVED is delivered; the old run posts nothing.
    EXPECT_EQ(1u, m_window.CountAll());
    EXPECT_EQ((std::vector<std::wstring> { L"New" }), InstalledNames());
    // Only the new run reached the product request; the cancelled run stopped before it.
    EXPECT_EQ(1u, RequestCount("GetProductsInfosV4"));
}

TEST_F(DocJobsTest, EndingDuringASearchLeavesTheWorkerItsObjects)
{
    ASSERT_TRUE(m_service.QueueAnswers(
        "GetLastServerUpdate", "[{\"hold\": \"exit\", \"body\": " + JsonQuote(kLastUpdateAnswer) + "}]"));
    AddInstalled(L"Any");
    ASSERT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
    ASSERT_TRUE(WaitFor([&] { return RequestCount("GetLastServerUpdate") == 1; }));

    // The document is cancelled and destroyed while the worker is still blocked in its call.
    m_doc->CancelJobs();
    m_doc.reset();
    ASSERT_TRUE(m_service.Control("{\"op\": \"release\", \"gate\": \"exit\"}"));
    // Once released, the worker finishes without the document and posts nothing to the window.
    ASSERT_TRUE(CServerUpdate::Join(10000));
    m_window.Pump();
    EXPECT_EQ(0u, m_window.CountAll());
}

TEST_F(DocJobsTest, OrphanedEntrySearch)
{
    CUninstallFixture fixture(L"doczombies");
    // Both entries point at an uninstaller that does not exist.
    const std::wstring missing = L"\"C:\\QbTestMissing\\Gone\\unins000.exe\" /S";
    ASSERT_TRUE(fixture.Add(kMachine32, L"Listed",
        { Sz(L"DisplayName", L"Listed app"), Sz(L"Publisher", L"Pub"), Sz(L"DisplayVersion", L"1.2"),
            Sz(L"UninstallString", missing) }));
    ASSERT_TRUE(
        fixture.Add(kMachine32, L"Unlisted", { Sz(L"DisplayName", L"Unlisted"), Sz(L"UninstallString", missing) }));
    m_doc->SetUninstallKey(fixture.Root());
    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    CSoftwareList* installed = m_doc->GetSoftwareList();
    // Removes Unlisted from the installed list; delete frees the item RemoveAt hands back, and i--
    // keeps the index on the next item.
    for (size_t i = 0; i < installed->GetCount(); ++i)
        if (installed->GetAt(i)->GetRegKey() == L"Unlisted")
            delete installed->RemoveAt(i--);

    CQlbResult result;
    m_doc->StartZombieSearch(result, m_window.Handle());
    ASSERT_TRUE(result.m_bOk);
    CQlbResult second;
    // A second start while the first search runs fails with code 1.
    m_doc->StartZombieSearch(second, m_window.Handle());
    EXPECT_FALSE(second.m_bOk);
    EXPECT_EQ(1, second.m_nCode);
    EXPECT_EQ(L"1: Doc(236) - ", second.GetText());

    ASSERT_TRUE(m_window.WaitForMessage(WM_CLEANER_DONE));
    EXPECT_TRUE(m_zombieResult.m_bOk);
    ASSERT_EQ(1, m_zombieCount); // the entry without an installed program is dropped
    CZombieItem* item = m_doc->GetZombieList()->GetAt(0);
    EXPECT_EQ(L"Listed app", item->GetDisplayName());
    EXPECT_EQ(L"Pub", item->GetPublisher());
    EXPECT_EQ(L"Listed", item->GetKeyName());
    // The entry came from the machine fixture, shown here as hive 1.
    EXPECT_EQ(1, item->m_nMachineHive);
    EXPECT_FALSE(m_doc->HasZombieSearch());

    // An empty path and a path that matches no entry both remove nothing; only the exact full key
    // path removes it.
    m_doc->RemoveZombieEntry(L"");
    m_doc->RemoveZombieEntry(item->GetFullKeyPath() + L"x");
    EXPECT_EQ(1u, m_doc->GetZombieList()->GetCount());
    m_doc->RemoveZombieEntry(item->GetFullKeyPath());
    EXPECT_TRUE(m_doc->GetZombieList()->IsEmpty());

    // Taking without a search names what is missing.
    EXPECT_EQ(L"NP: Doc(256) - Cleaner", m_doc->TakeZombieResults(m_zombieCount).GetText());
    EXPECT_EQ(L"NP: Doc(299) - Cleaner", m_doc->GetZombieSearchResult().GetText());
}

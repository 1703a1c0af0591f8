// The scan lists the programs before their cached data and the versions of
// their executables are known; a job reads both and the document merges them
// in one step, so that what the document ends with is what it was when the
// scan read them itself, and nothing a program holds meanwhile is written
// over the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeDocFrame.h"
#include "LogCapture.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "UninstallFixture.h"
#include "VersionSearchGate.h"
#include "foundation/FileManager.h"
#include "foundation/RegKey.h"
#include "foundation/ScopedHandle.h"
#include "foundation/StrFormat.h"
#include "inventory/jobs/HistoryRefresh.h"
#include "inventory/model/SoftwareItem.h"
#include "inventory/store/QlbRegistryManager.h"
#include "shell/doc/QlbBrowserDoc.h"

namespace {

const wchar_t kUninstaller[] = L"\"C:\\QbTest\\uninst.exe\" /S";

// An executable with a version resource (a fixture of the version search's tests).
std::wstring VersionedExe() { return TestProgramFolder() + L"\\fixtures\\versionsearch\\main.exe"; }

void Cache(const wchar_t* key, const wchar_t* name, const std::wstring& fileVersion, unsigned productId)
{
    CSoftwareItem item;
    item.SetRegKey(key);
    item.SetDisplayName(name);
    item.SetFileVersion(fileVersion);
    // A stored installed version makes the entry one that is judged at all.
    item.SetInstalledVersion(L"1.0");
    item.m_nProductId = productId;
    ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(item));
}

// A program as a search leaves its cache entry, judged by the registry
// version; its display name is its key name.
void MakeCached(CSoftwareItem& item, const wchar_t* key, const wchar_t* regVersion, unsigned productId)
{
    item.SetRegKey(key);
    item.SetDisplayName(key);
    item.SetRegVersionText(regVersion, true);
    item.SyncRegVersionText();
    item.SetInstalledVersion(regVersion);
    item.m_nProductId = productId;
}

// A cache entry judged by the registry version, with the user's notes.
void CacheVersion(const wchar_t* key, const wchar_t* regVersion, unsigned productId, const wchar_t* notes)
{
    CSoftwareItem item;
    MakeCached(item, key, regVersion, productId);
    item.m_nUserRating = 3;
    item.SetNotes(notes);
    CQlbRegistryManager store;
    ASSERT_TRUE(store.WriteProductValues(item));
    store.WriteNotes(item);
}

bool AddEntry(CUninstallFixture& fixture, const wchar_t* key, const wchar_t* version)
{
    return fixture.Add(kMachine32, key,
        { Sz(L"DisplayName", key), Sz(L"DisplayVersion", version), Sz(L"UninstallString", kUninstaller) });
}

// A document whose jobs report to a window of the test, scanning the fixture's key.
struct CDocOnFixture {
    explicit CDocOnFixture(const std::wstring& uninstallKey)
        : doc(&frame)
    {
        frame.m_window = window.Handle();
        created = doc.OnNewDocument();
        doc.SetUninstallKey(uninstallKey);
    }
    // The frame's handling of the job's message, as far as the document goes.
    void MergeVersionsWhenFound()
    {
        window.OnMessage(WM_VERSIONS_FOUND, [this](WPARAM, LPARAM) -> LRESULT {
            bool changed = false;
            doc.TakeExeVersions(changed);
            return 0;
        });
    }
    CTestMessageWindow window;
    CFakeDocFrame frame;
    CQlbBrowserDoc doc;
    bool created = false;
};

} // namespace

TEST(DocVersionSearchTest, TheListHoldsTheScannedProgramsUntilTheJobMergesCachedDataAndVersions)
{
    std::wstring version;
    ASSERT_TRUE(CFileManager().GetExeVersion(VersionedExe(), version).m_bOk);
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docversions");
    const std::wstring icon = L"\"" + VersionedExe() + L"\",0";
    // No display version: the cache entry is judged by name and file version.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Same",
        { Sz(L"DisplayName", L"Same"), Sz(L"DisplayIcon", icon), Sz(L"UninstallString", kUninstaller) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Other",
        { Sz(L"DisplayName", L"Other"), Sz(L"DisplayIcon", icon), Sz(L"UninstallString", kUninstaller) }));
    // Judged by its registry version: merged at once.
    ASSERT_TRUE(fixture.Add(kMachine32, L"Listed",
        { Sz(L"DisplayName", L"Listed"), Sz(L"DisplayVersion", L"2.0"), Sz(L"UninstallString", kUninstaller) }));
    Cache(L"Same", L"Same", version, 41);
    Cache(L"Other", L"Other", L"0.0.0.1", 42);
    CSoftwareItem listed;
    MakeCached(listed, L"Listed", L"2.0", 43);
    ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(listed));

    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CTestMessageWindow& window = scanned.window;
    CQlbBrowserDoc& doc = scanned.doc;
    bool changed = false;
    window.OnMessage(WM_VERSIONS_FOUND, [&](WPARAM, LPARAM) -> LRESULT {
        doc.TakeExeVersions(changed);
        return 0;
    });
    // A stored news of the product that the cache names for Same.
    CNewsItem* news = new CNewsItem;
    news->m_nNewsId = 7;
    news->m_nProductId = 41;
    doc.GetNews().Add(news);
    CLogCapture log(LOG_INF);

    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(doc.IsVersionSearchPending());
    for (const wchar_t* key : { L"Same", L"Other", L"Listed" }) {
        SCOPED_TRACE(key);
        const CSoftwareItem* item = doc.FindItemByKey(key);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(0u, item->m_nProductId);
        EXPECT_EQ(L"", item->GetFileVersion());
    }

    ASSERT_TRUE(window.WaitForMessage(WM_VERSIONS_FOUND));
    EXPECT_TRUE(changed);
    EXPECT_FALSE(doc.IsVersionSearchPending());
    const struct {
        const wchar_t* key;
        unsigned productId;
    } rows[] = { { L"Same", 41 }, { L"Other", 0 }, { L"Listed", 43 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const CSoftwareItem* item = doc.FindItemByKey(row.key);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(row.productId, item->m_nProductId);
        EXPECT_EQ(std::wstring(row.key) == L"Listed" ? L"" : version, item->GetFileVersion());
        EXPECT_EQ(row.productId == 41 ? 1 : 0, item->GetNewsIdCount());
    }

    // The scan's steps, in order, as support reads them in a user's log; the
    // history's refresh ends on a thread of its own.
    ASSERT_TRUE(CHistoryRefresh::Join(10000));
    const std::vector<std::string> expected
        = { "RegScan started", "VersionScan done", "RegLoad done", "NewsLoad done", "HistoryRefresh done" };
    std::vector<std::string> steps;
    for (const std::string& line : log.Lines())
        for (const std::string& step : expected)
            if (line.find("SwScan") != std::string::npos && line.find(step) != std::string::npos)
                steps.push_back(step);
    EXPECT_EQ(expected, steps) << log.Text();
}

// The history is refreshed after the merge on a thread of its own: the merge
// on the window's thread does not wait for it, and it records every program.
TEST(DocVersionSearchTest, TheHistoryIsRefreshedOnAThreadOfItsOwn)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"dochistory");
    const wchar_t* keys[] = { L"First", L"Second" };
    for (const wchar_t* key : keys)
        ASSERT_TRUE(AddEntry(fixture, key, L"1.0"));
    CScopedHandle held(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CScopedHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    CHistoryRefresh::SetStartHook([&](HANDLE cancelled) {
        SetEvent(held.Get());
        const HANDLE wakes[] = { release.Get(), cancelled };
        WaitForMultipleObjects(2, wakes, FALSE, INFINITE);
    });
    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    scanned.MergeVersionsWhenFound();
    ASSERT_TRUE(scanned.doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held.Get(), 10000));
    CQlbRegistryManager store;
    for (const wchar_t* key : keys)
        EXPECT_FALSE(store.IsInHistory(*scanned.doc.FindItemByKey(key))) << "recorded on the window's thread";

    SetEvent(release.Get());
    ASSERT_TRUE(CHistoryRefresh::Join(10000));
    CHistoryRefresh::SetStartHook(nullptr);
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(store.IsInHistory(*scanned.doc.FindItemByKey(key)));
    }
}

// A program whose cached data still waits for the job's merge has not taken
// its notes yet: ending the program meanwhile must not write its empty notes
// or its unmerged data over the stored ones, whether its entry is judged by
// the file version or by the registry version.
TEST(DocVersionSearchTest, NotesAndDataOfProgramsStillWaitingForTheMergeAreKept)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docnotes");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Noted",
        { Sz(L"DisplayName", L"Noted"), Sz(L"DisplayIcon", L"\"" + VersionedExe() + L"\",0"),
            Sz(L"UninstallString", kUninstaller) }));
    ASSERT_TRUE(fixture.Add(kMachine32, L"Listed",
        { Sz(L"DisplayName", L"Listed"), Sz(L"DisplayVersion", L"2.0"), Sz(L"UninstallString", kUninstaller) }));
    CQlbRegistryManager store;
    const struct {
        const wchar_t* key;
        const wchar_t* regVersion;
    } rows[] = { { L"Noted", L"" }, { L"Listed", L"2.0" } };
    for (const auto& row : rows) {
        CSoftwareItem noted;
        noted.SetRegKey(row.key);
        noted.SetDisplayName(row.key);
        noted.SetRegVersionText(row.regVersion, true);
        noted.SyncRegVersionText();
        noted.SetInstalledVersion(L"1.0");
        noted.SetDescription(L"cached");
        noted.SetNotes(L"my notes");
        ASSERT_TRUE(store.WriteProductValues(noted));
        store.WriteNotes(noted);
    }

    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CQlbBrowserDoc& doc = scanned.doc;
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(doc.IsVersionSearchPending());
    // What the quit step does.
    doc.CancelJobs();
    doc.SaveNotes();
    doc.SaveProductCache();
    CQlbRegistryManager::SettleQueuedWrites();

    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        CSoftwareItem read;
        read.SetRegKey(row.key);
        read.SetDisplayName(row.key);
        read.SetRegVersionText(row.regVersion, true);
        read.SyncRegVersionText();
        store.ReadProductValues(read);
        EXPECT_EQ(L"my notes", read.GetNotes());
        EXPECT_EQ(L"cached", read.GetDescription());
        EXPECT_EQ(L"1.0", read.GetInstalledVersion().GetText());
    }
}

// At exit only the notes that differ from what the cache held at the merge
// are written: one write per program would keep the quit waiting.
TEST(DocVersionSearchTest, NotesAtExitAreWrittenOnlyWhereTheyChanged)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docnoteswrites");
    const wchar_t* keys[] = { L"Same", L"Edited", L"Cleared", L"New" };
    CQlbRegistryManager store;
    for (const wchar_t* key : keys) {
        ASSERT_TRUE(fixture.Add(kMachine32, key,
            { Sz(L"DisplayName", key), Sz(L"DisplayVersion", L"2.0"), Sz(L"UninstallString", kUninstaller) }));
        if (std::wstring(key) == L"New")
            continue;
        CSoftwareItem cached;
        cached.SetRegKey(key);
        cached.SetDisplayName(key);
        cached.SetRegVersionText(L"2.0", true);
        cached.SyncRegVersionText();
        cached.SetNotes(L"stored");
        ASSERT_TRUE(store.WriteProductValues(cached));
        store.WriteNotes(cached);
    }

    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CTestMessageWindow& window = scanned.window;
    CQlbBrowserDoc& doc = scanned.doc;
    scanned.MergeVersionsWhenFound();
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(window.WaitForMessage(WM_VERSIONS_FOUND));
    ASSERT_EQ(L"stored", doc.FindItemByKey(L"Same")->GetNotes());
    doc.FindItemByKey(L"Edited")->SetNotes(L"edited");
    doc.FindItemByKey(L"Cleared")->SetNotes(L"");
    doc.FindItemByKey(L"New")->SetNotes(L"new");
    // Changed in the store behind the document's back: an unchanged program does not write it over.
    CSoftwareItem behind;
    behind.SetRegKey(L"Same");
    behind.SetNotes(L"written elsewhere");
    store.WriteNotes(behind);

    doc.SaveNotes();

    const struct {
        const wchar_t* key;
        const wchar_t* notes;
    } rows[] = { { L"Same", L"written elsewhere" }, { L"Edited", L"edited" }, { L"Cleared", L"" }, { L"New", L"new" } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        CSoftwareItem read;
        read.SetRegKey(row.key);
        read.SetDisplayName(row.key);
        read.SetRegVersionText(L"2.0", true);
        read.SyncRegVersionText();
        store.ReadProductValues(read);
        EXPECT_EQ(row.notes, read.GetNotes());
    }
}

// A rescan gives the programs it finds again what they held, without reading
// the cache: only a new program, or one whose entry changed, waits for the
// job; with none, no job runs and a search need not wait.
TEST(DocVersionSearchTest, ARescanGivesBackWhatProgramsHeldAndReadsOnlyNewOrChangedOnes)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docrescan");
    ASSERT_TRUE(AddEntry(fixture, L"Kept", L"1.0"));
    ASSERT_TRUE(AddEntry(fixture, L"Updated", L"1.0"));
    CacheVersion(L"Kept", L"1.0", 41, L"kept notes");
    CacheVersion(L"Updated", L"1.0", 42, L"");

    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CQlbBrowserDoc& doc = scanned.doc;
    scanned.MergeVersionsWhenFound();
    auto productId = [&](const wchar_t* key) {
        const CSoftwareItem* item = doc.FindItemByKey(key);
        return item != nullptr ? item->m_nProductId : 1u;
    };
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND));
    ASSERT_EQ(41u, productId(L"Kept"));

    // Behind the document's back: the cache changes, one program is updated
    // in place and one is new.
    CacheVersion(L"Kept", L"1.0", 99, L"written elsewhere");
    CacheVersion(L"Updated", L"2.0", 52, L"");
    ASSERT_TRUE(AddEntry(fixture, L"Updated", L"2.0"));
    ASSERT_TRUE(AddEntry(fixture, L"New", L"1.0"));
    CacheVersion(L"New", L"1.0", 43, L"");

    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    EXPECT_TRUE(doc.IsVersionSearchPending());
    EXPECT_EQ(41u, productId(L"Kept"));
    EXPECT_EQ(L"kept notes", doc.FindItemByKey(L"Kept")->GetNotes());
    EXPECT_EQ(3, doc.FindItemByKey(L"Kept")->m_nUserRating);
    EXPECT_EQ(0u, productId(L"Updated"));
    EXPECT_EQ(0u, productId(L"New"));
    ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND, 10000, 2));
    const struct {
        const wchar_t* key;
        unsigned productId;
    } rows[] = { { L"Kept", 41 }, { L"Updated", 52 }, { L"New", 43 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.productId, productId(row.key));
    }

    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    EXPECT_FALSE(doc.IsVersionSearchPending());
    scanned.window.Pump();
    EXPECT_EQ(2u, scanned.window.Count(WM_VERSIONS_FOUND));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.productId, productId(row.key));
    }
}

// A rescan before the job has delivered (while it still reads, or once it has
// ended and its message waits) lets it go on when it finds the programs the
// job was given unchanged, though at other places in the list: what the job
// read reaches them there, and nothing is read again. A program whose entry
// changed makes the job start again.
TEST(DocVersionSearchTest, ARescanLetsTheJobGoOnForTheProgramsItWasGiven)
{
    std::wstring version;
    ASSERT_TRUE(CFileManager().GetExeVersion(VersionedExe(), version).m_bOk);
    const struct {
        const char* when;
        bool jobEnded;
        bool renamed; // an entry the job was given changes its display name
        int searches;
    } rows[] = { { "while the job reads", false, false, 1 },
        { "once the job has ended, before its message", true, false, 1 },
        { "an entry renamed meanwhile", false, true, 2 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.when);
        CScopedRegistryOverride hkcu;
        CUninstallFixture fixture(L"docjobgoeson");
        // Listed first: once it goes, the others move up.
        ASSERT_TRUE(AddEntry(fixture, L"AGone", L"1.0"));
        ASSERT_TRUE(fixture.Add(kMachine32, L"BSearched",
            { Sz(L"DisplayName", L"BSearched"), Sz(L"DisplayIcon", L"\"" + VersionedExe() + L"\",0"),
                Sz(L"UninstallString", kUninstaller) }));
        ASSERT_TRUE(AddEntry(fixture, L"CCached", L"1.0"));
        CacheVersion(L"CCached", L"1.0", 41, L"cached notes");
        CVersionSearchGate gate;
        CDocOnFixture scanned(fixture.Root());
        ASSERT_TRUE(scanned.created);
        CQlbBrowserDoc& doc = scanned.doc;
        scanned.MergeVersionsWhenFound();
        ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
        ASSERT_TRUE(WaitFor([&] { return gate.Held() == 1; }));

        DeleteFixtureTree(
            CUninstallFixture::HiveOf(kMachine32), CUninstallFixture::ViewOf(kMachine32), fixture.Root() + L"\\AGone");
        if (row.renamed) {
            ASSERT_TRUE(fixture.Add(kMachine32, L"CCached", { Sz(L"DisplayName", L"CCached renamed") }));
        }
        if (row.jobEnded) {
            gate.Release();
            ASSERT_TRUE(SentMessageWaits());
        }
        ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
        EXPECT_TRUE(doc.IsVersionSearchPending());
        gate.Release();
        ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND));
        ASSERT_TRUE(CExeVersionSearch::Join(10000));
        scanned.window.Pump();

        EXPECT_EQ(row.searches, gate.Held());
        EXPECT_EQ(1u, scanned.window.Count(WM_VERSIONS_FOUND));
        EXPECT_FALSE(doc.IsVersionSearchPending());
        EXPECT_EQ(nullptr, doc.FindItemByKey(L"AGone"));
        const CSoftwareItem* searched = doc.FindItemByKey(L"BSearched");
        const CSoftwareItem* cached = doc.FindItemByKey(L"CCached");
        ASSERT_NE(nullptr, searched);
        ASSERT_NE(nullptr, cached);
        EXPECT_EQ(version, searched->GetFileVersion());
        EXPECT_EQ(41u, cached->m_nProductId);
        EXPECT_EQ(L"cached notes", cached->GetNotes());
    }
}

// A rating or notes the user gives a program whose cached data waits for the
// merge are what it keeps: shown at once (also after a rescan meanwhile),
// stored, and the rating uploaded once the cache gives the product id; the
// cached values the job read before never replace them.
TEST(DocVersionSearchTest, RatingsAndNotesGivenWhileWaitingWinOverTheCachedOnes)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docedits");
    ASSERT_TRUE(AddEntry(fixture, L"Rated", L"1.0"));
    ASSERT_TRUE(AddEntry(fixture, L"Noted", L"1.0"));
    CacheVersion(L"Rated", L"1.0", 41, L"cached notes");
    CacheVersion(L"Noted", L"1.0", 42, L"cached notes");

    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CQlbBrowserDoc& doc = scanned.doc;
    scanned.window.OnMessage(WM_VERSIONS_FOUND, [&](WPARAM, LPARAM) -> LRESULT {
        // The job has read the cache: these come after that, before the merge.
        EXPECT_EQ(0u, doc.StoreUserRating(L"Rated", 5));
        EXPECT_TRUE(doc.StoreUserNotes(L"Rated", L""));
        bool changed = false;
        doc.TakeExeVersions(changed);
        return 0;
    });
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(doc.IsVersionSearchPending());
    EXPECT_TRUE(doc.StoreUserNotes(L"Noted", L"my notes"));
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    EXPECT_EQ(L"my notes", doc.FindItemByKey(L"Noted")->GetNotes());
    ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND));

    const CSoftwareItem* rated = doc.FindItemByKey(L"Rated");
    ASSERT_NE(nullptr, rated);
    EXPECT_EQ(41u, rated->m_nProductId);
    EXPECT_EQ(0, rated->m_nUserRating);
    EXPECT_EQ(5, rated->m_nUserRatingLoc);
    EXPECT_EQ(L"", rated->GetNotes());
    EXPECT_EQ(42u, doc.FindItemByKey(L"Noted")->m_nProductId);
    EXPECT_EQ(L"my notes", doc.FindItemByKey(L"Noted")->GetNotes());
    ASSERT_EQ(1u, scanned.frame.m_ratings.size());
    EXPECT_EQ((SQueuedRating { 41, 3, 5 }), scanned.frame.m_ratings[0]);

    // What a quit writes keeps them.
    doc.SaveNotes();
    doc.SaveProductCache();
    CQlbRegistryManager::SettleQueuedWrites();
    const struct {
        const wchar_t* key;
        const wchar_t* notes;
        int rating;
        int localRating;
    } rows[] = { { L"Rated", L"", 0, 5 }, { L"Noted", L"my notes", 3, 0 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        CSoftwareItem read;
        read.SetRegKey(row.key);
        read.SetDisplayName(row.key);
        read.SetRegVersionText(L"1.0", true);
        read.SyncRegVersionText();
        CQlbRegistryManager().ReadProductValues(read);
        EXPECT_EQ(row.notes, read.GetNotes());
        EXPECT_EQ(row.rating, read.m_nUserRating);
        EXPECT_EQ(row.localRating, read.m_nUserRatingLoc);
    }
}

// A program's executable out of reach at a rescan (a removable drive, a
// folder replaced during an update) has no version then; it is looked for
// again at the first rescan that can reach it, whichever source led there,
// and not read again while it stays away.
TEST(DocVersionSearchTest, AnExecutableOutOfReachAtARescanIsReadAgainOnceItIsBack)
{
    std::wstring version;
    ASSERT_TRUE(CFileManager().GetExeVersion(VersionedExe(), version).m_bOk);
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docunreached");
    CTempFolder folders;
    const struct {
        const wchar_t* key; // and the name of its folder
        const wchar_t* value; // the entry's value that leads to the executable
        const wchar_t* format; // that value's text; %s: the folder
    } rows[] = {
        { L"ByLocation", L"InstallLocation", L"%s" },
        { L"ByIcon", L"DisplayIcon", L"\"%s\\main.exe\",0" },
        { L"ByUninstaller", L"UninstallString", L"\"%s\\uninst.exe\" /S" },
    };
    for (const auto& row : rows) {
        const std::wstring folder = folders.File(row.key);
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
        ASSERT_TRUE(CopyFileW(VersionedExe().c_str(), (folder + L"\\main.exe").c_str(), FALSE));
        std::vector<SFixtureValue> values
            = { Sz(L"DisplayName", row.key), Sz(row.value, FormatW(row.format, folder.c_str())) };
        if (wcscmp(row.value, L"UninstallString") != 0)
            values.push_back(Sz(L"UninstallString", kUninstaller));
        ASSERT_TRUE(fixture.Add(kMachine32, row.key, values));
    }
    CDocOnFixture scanned(fixture.Root());
    ASSERT_TRUE(scanned.created);
    CQlbBrowserDoc& doc = scanned.doc;
    scanned.MergeVersionsWhenFound();
    size_t merges = 0;
    // A rescan, and the merge of its job when it starts one.
    auto rescan = [&](bool readsAgain) {
        ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
        ASSERT_EQ(readsAgain, doc.IsVersionSearchPending());
        if (readsAgain) {
            ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND, 10000, ++merges));
        }
    };
    auto expectVersions = [&](const std::wstring& expected) {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.key);
            const CSoftwareItem* item = doc.FindItemByKey(row.key);
            ASSERT_NE(nullptr, item);
            EXPECT_EQ(expected, item->GetFileVersion());
        }
    };
    auto moveFolders = [&](const wchar_t* from, const wchar_t* to) {
        for (const auto& row : rows)
            ASSERT_TRUE(MoveFileW((folders.File(row.key) + from).c_str(), (folders.File(row.key) + to).c_str()));
    };
    rescan(true);
    expectVersions(version);

    moveFolders(L"", L".away");
    {
        SCOPED_TRACE("away");
        rescan(true);
        expectVersions(L"");
    }
    {
        SCOPED_TRACE("still away");
        rescan(false);
        expectVersions(L"");
    }
    moveFolders(L".away", L"");
    {
        SCOPED_TRACE("back");
        rescan(true);
        expectVersions(version);
    }
}

// What the user gave a program (notes, a rating, a local rating) survives
// whatever happens to its cache entry while the program runs: the program is
// updated (its entry is stale then), the entry's key or the user's value in
// it is removed from outside, the uninstall entry is renamed (a new key name
// for the same program). After a search's save and the quit, or after the
// quit alone, the next start shows the user's data, and nothing else of a
// stale or renamed entry.
TEST(DocVersionSearchTest, TheUsersNotesAndRatingsSurviveWhatHappensToTheCacheEntry)
{
    enum EEvent { kUpdated, kKeyRemoved, kValueRemoved, kRenamed };
    enum EData { kNotes, kRating, kLocalRating };
    const struct {
        EEvent event;
        const char* what;
    } events[] = { { kUpdated, "the program updated" }, { kKeyRemoved, "the key removed from outside" },
        { kValueRemoved, "the user's value removed from outside" }, { kRenamed, "the uninstall entry renamed" } };
    const struct {
        EData data;
        const wchar_t* value;
    } kinds[] = { { kNotes, L"Notes" }, { kRating, L"UserRating" }, { kLocalRating, L"UserRatingLoc" } };
    for (const auto& event : events) {
        for (const auto& kind : kinds) {
            for (bool saved : { true, false }) {
                SCOPED_TRACE(testing::Message() << event.what << ", " << ToUtf8(kind.value)
                                                << (saved ? ", a search's save and the quit" : ", the quit"));
                CScopedRegistryOverride hkcu;
                CUninstallFixture fixture(L"docuserdata");
                ASSERT_TRUE(AddEntry(fixture, L"Tool", L"1.0"));
                // The entry as a search left it, with the user's data.
                CSoftwareItem cached;
                MakeCached(cached, L"Tool", L"1.0", 41);
                cached.SetDescription(L"from the service");
                cached.SetNotes(kind.data == kNotes ? L"my notes" : L"");
                cached.m_nUserRating = kind.data == kRating ? 4 : 0;
                cached.m_nUserRatingLoc = kind.data == kLocalRating ? 3 : 0;
                ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(cached));
                const auto hasUserData = [&](const CSoftwareItem& item) {
                    return item.GetNotes() == cached.GetNotes() && item.m_nUserRating == cached.m_nUserRating
                        && item.m_nUserRatingLoc == cached.m_nUserRatingLoc;
                };
                std::wstring key = L"Tool";
                {
                    CDocOnFixture scanned(fixture.Root());
                    ASSERT_TRUE(scanned.created);
                    CQlbBrowserDoc& doc = scanned.doc;
                    scanned.MergeVersionsWhenFound();
                    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
                    ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND));
                    ASSERT_TRUE(hasUserData(*doc.FindItemByKey(key)));

                    const std::wstring productPath = std::wstring(REG_KEY_PRODUCTS) + L"\\Tool";
                    bool rescan = true;
                    if (event.event == kUpdated) {
                        ASSERT_TRUE(AddEntry(fixture, L"Tool", L"2.0"));
                    } else if (event.event == kRenamed) {
                        DeleteFixtureTree(CUninstallFixture::HiveOf(kMachine32), CUninstallFixture::ViewOf(kMachine32),
                            fixture.Root() + L"\\Tool");
                        key = L"{B0A5E7C1-0000-4000-8000-000000000002}";
                        ASSERT_TRUE(fixture.Add(kMachine32, key,
                            { Sz(L"DisplayName", L"Tool"), Sz(L"DisplayVersion", L"1.0"),
                                Sz(L"UninstallString", kUninstaller) }));
                    } else if (event.event == kKeyRemoved) {
                        DeleteFixtureTree(HKEY_CURRENT_USER, KEY_WOW64_64KEY, productPath);
                        rescan = false;
                    } else {
                        CRegKey entry;
                        ASSERT_EQ(ERROR_SUCCESS,
                            entry.Open(HKEY_CURRENT_USER, productPath, KEY_READ | KEY_WRITE | KEY_WOW64_64KEY));
                        ASSERT_EQ(ERROR_SUCCESS, entry.DeleteValue(kind.value));
                        rescan = false;
                    }
                    if (rescan) {
                        ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
                        ASSERT_TRUE(scanned.window.WaitForMessage(WM_VERSIONS_FOUND, 10000, 2));
                    }
                    const CSoftwareItem* item = doc.FindItemByKey(key);
                    ASSERT_NE(nullptr, item);
                    EXPECT_TRUE(hasUserData(*item)) << "shown at once";
                    if (saved)
                        doc.SaveProductCache();
                    // What the quit does.
                    doc.CancelJobs();
                    doc.SaveNotes();
                    CQlbRegistryManager::SettleQueuedWrites();
                }

                CDocOnFixture restarted(fixture.Root());
                ASSERT_TRUE(restarted.created);
                restarted.MergeVersionsWhenFound();
                ASSERT_TRUE(restarted.doc.FindInstalledSoftware(0).m_bOk);
                ASSERT_TRUE(restarted.window.WaitForMessage(WM_VERSIONS_FOUND));
                const CSoftwareItem* item = restarted.doc.FindItemByKey(key);
                ASSERT_NE(nullptr, item);
                EXPECT_TRUE(hasUserData(*item))
                    << ToUtf8(item->GetNotes()) << " " << item->m_nUserRating << " " << item->m_nUserRatingLoc;
                // What the service said of another version or entry is not used.
                if (event.event == kUpdated || event.event == kRenamed) {
                    EXPECT_EQ(0u, item->m_nProductId);
                    EXPECT_EQ(L"", item->GetDescription());
                }
                restarted.doc.CancelJobs();
            }
        }
    }
}

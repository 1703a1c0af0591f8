// The scan lists the programs before the versions of their executables are
// known; the cached data that only the file version can judge waits for them,
// so that what the document ends with is what it was when the scan waited for
// the files.
#include <gtest/gtest.h>

#include <string>

#include "FakeDocFrame.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "UninstallFixture.h"
#include "foundation/FileManager.h"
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

} // namespace

TEST(DocVersionSearchTest, CachedDataJudgedByTheFileVersionWaitsForTheVersions)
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
    listed.SetRegKey(L"Listed");
    listed.SetDisplayName(L"Listed");
    listed.SetRegVersionText(L"2.0", true);
    listed.SyncRegVersionText();
    listed.SetInstalledVersion(L"2.0");
    listed.m_nProductId = 43;
    ASSERT_TRUE(CQlbRegistryManager().WriteProductValues(listed));

    CTestMessageWindow window;
    CFakeDocFrame frame;
    frame.m_window = window.Handle();
    CQlbBrowserDoc doc(&frame);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetUninstallKey(fixture.Root());
    bool changed = false;
    window.OnMessage(WM_VERSIONS_FOUND, [&](WPARAM, LPARAM) -> LRESULT {
        doc.TakeExeVersions(changed);
        return 0;
    });

    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(doc.IsVersionSearchPending());
    EXPECT_EQ(43u, doc.FindItemByKey(L"Listed")->m_nProductId);
    EXPECT_EQ(0u, doc.FindItemByKey(L"Same")->m_nProductId);
    EXPECT_EQ(L"", doc.FindItemByKey(L"Same")->GetFileVersion());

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
    }
}

// A program whose cached data still waits for its version has not taken its
// notes yet: ending the program meanwhile must not write its empty notes over
// the stored ones.
TEST(DocVersionSearchTest, NotesOfAProgramStillWaitingForItsVersionAreKept)
{
    CScopedRegistryOverride hkcu;
    CUninstallFixture fixture(L"docnotes");
    ASSERT_TRUE(fixture.Add(kMachine32, L"Noted",
        { Sz(L"DisplayName", L"Noted"), Sz(L"DisplayIcon", L"\"" + VersionedExe() + L"\",0"),
            Sz(L"UninstallString", kUninstaller) }));
    CSoftwareItem noted;
    noted.SetRegKey(L"Noted");
    noted.SetDisplayName(L"Noted");
    noted.SetInstalledVersion(L"1.0");
    noted.SetNotes(L"my notes");
    CQlbRegistryManager store;
    ASSERT_TRUE(store.WriteProductValues(noted));
    store.WriteNotes(noted);

    CTestMessageWindow window;
    CFakeDocFrame frame;
    frame.m_window = window.Handle();
    CQlbBrowserDoc doc(&frame);
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetUninstallKey(fixture.Root());
    ASSERT_TRUE(doc.FindInstalledSoftware(0).m_bOk);
    ASSERT_TRUE(doc.IsVersionSearchPending());
    // What the quit step does.
    doc.CancelJobs();
    doc.SaveNotes();
    doc.SaveProductCache();

    CSoftwareItem read;
    read.SetRegKey(L"Noted");
    read.SetDisplayName(L"Noted");
    store.ReadProductValues(read);
    EXPECT_EQ(L"my notes", read.GetNotes());
    EXPECT_EQ(L"1.0", read.GetInstalledVersion().GetText());
}

// The product cache's save after a search, on the whole road of the data: the
// scan, the job that reads the cache, the search's copies of the programs and
// the merge of its answer. The save writes what the answer changed since the
// data was read or last written, and nothing else.

// The test service's header brings winsock2.h, which must come before windows.h.
#include "TestServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeDocFrame.h"
#include "ServiceSetup.h"
#include "TestFixtures.h"
#include "TestMessageWindow.h"
#include "UninstallFixture.h"
#include "foundation/QlbSettings.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "inventory/connection/RequestTexts.h"
#include "inventory/jobs/ExeVersionSearch.h"
#include "inventory/jobs/ServerUpdate.h"
#include "inventory/store/QlbRegistryManager.h"
#include "shell/doc/QlbBrowserDoc.h"

namespace {

const wchar_t kUninstaller[] = L"\"C:\\QbTest\\uninst.exe\" /S";

std::string Catalogue(int rating, const char* description)
{
    return "\"products\": {"
           "\"Tool\": {\"ProductId\": 11, \"LastVersion\": \"2.0\", \"AverageRating\": "
        + std::to_string(rating) + ", \"Description\": \"" + description
        + "\", \"InfoInfos\": [{\"Url\": \"http://127.0.0.1/tool\", \"Type\": \"home\", \"CultureName\": \"en\"}]},"
          "\"Other\": {\"ProductId\": 12, \"LastVersion\": \"1.0\"}}";
}

bool ProductKeyExists(const wchar_t* name)
{
    CRegKey key;
    return key.Open(HKEY_CURRENT_USER, std::wstring(REG_KEY_PRODUCTS) + L"\\" + name, KEY_READ | KEY_WOW64_64KEY)
        == ERROR_SUCCESS;
}

class DocCacheSaveTest : public testing::Test {
protected:
    void SetUp() override
    {
        UseService(m_service);
        m_frame.m_window = m_window.Handle();
        m_window.OnMessage(WM_VERSIONS_FOUND, [this](WPARAM, LPARAM) -> LRESULT {
            bool changed = false;
            m_doc->TakeExeVersions(changed);
            return 0;
        });
        m_window.OnMessage(WM_PRODUCTS_RECEIVED, [this](WPARAM, LPARAM) -> LRESULT {
            int newNews = 0;
            m_doc->UpdateSoftwareScanData(newNews);
            m_doc->TakeImportResults();
            return 0;
        });
        for (const wchar_t* name : { L"Tool", L"Other", L"Unknown" })
            ASSERT_TRUE(m_fixture.Add(kMachine32, name,
                { Sz(L"DisplayName", name), Sz(L"DisplayVersion", L"1.0"), Sz(L"UninstallString", kUninstaller) }));
    }

    void TearDown() override
    {
        if (m_doc)
            m_doc->CancelJobs();
        EXPECT_TRUE(CServerUpdate::Join(10000));
        EXPECT_TRUE(CExeVersionSearch::Join(10000));
        SetAppRequestTexts(nullptr);
    }

    // A start of the program: a new document scans and takes the cached data.
    void Start()
    {
        if (m_doc)
            m_doc->CancelJobs();
        m_doc.reset(new CQlbBrowserDoc(&m_frame));
        ASSERT_TRUE(m_doc->OnNewDocument());
        m_doc->SetUninstallKey(m_fixture.Root());
        m_window.Clear();
        ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
        ASSERT_TRUE(m_window.WaitForMessage(WM_VERSIONS_FOUND));
    }

    // A search and the save after it; the registry writes of the save.
    unsigned long SearchAndSave()
    {
        m_window.Clear();
        EXPECT_TRUE(m_doc->StartServerUpdate(m_window.Handle()));
        EXPECT_TRUE(m_window.WaitForMessage(WM_PRODUCTS_RECEIVED));
        const unsigned long before = CRegKey::GetWriteCount();
        m_doc->SaveProductCache();
        // New keys are written on the store's writer thread.
        CQlbRegistryManager::SettleQueuedWrites();
        return CRegKey::GetWriteCount() - before;
    }

    CScopedRegistryOverride m_hkcu;
    CTestServer m_service;
    CUninstallFixture m_fixture { L"doccachesave" };
    CTestMessageWindow m_window;
    CFakeDocFrame m_frame;
    std::unique_ptr<CQlbBrowserDoc> m_doc;
};

} // namespace

TEST_F(DocCacheSaveTest, ASaveWritesWhatTheAnswerChangedAndNothingElse)
{
    ASSERT_TRUE(m_service.SetCatalogue(Catalogue(3, "A tool")));
    Start();
    EXPECT_LT(0ul, SearchAndSave()); // the first entries

    // The next start reads them back; the same answer changes nothing.
    Start();
    EXPECT_EQ(0ul, SearchAndSave());
    EXPECT_EQ(0ul, SearchAndSave());
    // A rescan gives the programs back what they held, the record of their entries included.
    ASSERT_TRUE(m_doc->FindInstalledSoftware(0).m_bOk);
    EXPECT_EQ(0ul, SearchAndSave());

    // One program's rating and description.
    ASSERT_TRUE(m_service.SetCatalogue(Catalogue(4, "A better tool")));
    EXPECT_EQ(2ul, SearchAndSave());
    Start();
    const CSoftwareItem* tool = m_doc->FindItemByKey(L"Tool");
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(4, tool->m_nAvRating);
    EXPECT_EQ(L"A better tool", tool->GetDescription());
    EXPECT_EQ(1, tool->GetInfoCount());
    EXPECT_EQ(0ul, SearchAndSave());

    // A program uninstalled meanwhile: its entry goes, the others stay.
    DeleteFixtureTree(
        CUninstallFixture::HiveOf(kMachine32), CUninstallFixture::ViewOf(kMachine32), m_fixture.Root() + L"\\Other");
    Start();
    EXPECT_EQ(1ul, SearchAndSave());
    EXPECT_FALSE(ProductKeyExists(L"Other"));
    EXPECT_TRUE(ProductKeyExists(L"Tool"));
    EXPECT_TRUE(ProductKeyExists(L"Unknown"));
}

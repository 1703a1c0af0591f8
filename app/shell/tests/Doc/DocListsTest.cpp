// The document's selections and imported lists, without jobs or windows.
#include <gtest/gtest.h>

#include "FakeDocFrame.h"
#include "TestFixtures.h"
#include "inventory/model/ExportData.h"
#include "shell/doc/QlbBrowserDoc.h"

namespace {

// Each test gets a fresh document on a fake frame. m_hkcu is declared first, so the registry
// override exists before the document is built and outlives it, because members are destroyed in
// reverse order.
class DocListsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_doc.SetFrame(&m_frame);
        // A fatal failure here makes gtest skip the test body, so no test runs on a document that
        // failed to start.
        ASSERT_TRUE(m_doc.OnNewDocument());
    }

    void AddNews(int id, int productId, const wchar_t* culture, __time64_t date)
    {
        CNewsItem* item = new CNewsItem;
        item->m_nNewsId = id;
        item->m_nProductId = productId;
        item->SetCulture(culture);
        item->m_tDate = date;
        m_doc.GetNews().Add(item);
    }

    // Returns the item already in the list, so a test can set more fields on it afterwards.
    CSoftwareItem* AddInstalled(const wchar_t* key, const wchar_t* name, unsigned productId)
    {
        CSoftwareItem* item = new CSoftwareItem;
        item->SetRegKey(key);
        item->SetDisplayName(name);
        item->m_nProductId = productId;
        item->m_nInstalledHere = 1;
        m_doc.GetSoftwareList()->Add(item);
        return item;
    }

    // Flattens a list to its ids in list order, so a whole ordering can be compared with one
    // EXPECT_EQ.
    static std::vector<int> Ids(const CNewsList& list)
    {
        std::vector<int> ids;
        for (const CNewsItem* item : list)
            ids.push_back(item->m_nNewsId);
        return ids;
    }

    // Every record has the same publisher and locale 1031; the import test checks that both reach
    // the created item.
    static CExportData Record(const wchar_t* name, const wchar_t* productCode = L"", const wchar_t* notes = L"")
    {
        CExportData record;
        record.m_sName = name;
        record.m_sProductCode = productCode;
        record.m_sNotes = notes;
        record.m_sPublisher = L"Imported publisher";
        record.m_nLocaleId = 1031;
        return record;
    }

    CScopedRegistryOverride m_hkcu; // the include list and the stores read and write here
    CFakeDocFrame m_frame;
    CQlbBrowserDoc m_doc;
};

} // namespace

TEST_F(DocListsTest, NewsSelectionByFlags)
{
    // Culture "de" is never shown for "en"; 1989 is older than any place; ids
    // 2 and 6 share a date, so the later one in the list wins.
    AddNews(1, 0, L"", LocalTime(2024, 1, 1, 0, 0));
    AddNews(2, 0, L"en", LocalTime(2024, 3, 1, 0, 0));
    AddNews(3, 0, L"de", LocalTime(2024, 5, 1, 0, 0));
    AddNews(4, 7, L"", LocalTime(2024, 2, 1, 0, 0));
    AddNews(5, 7, L"en", LocalTime(1989, 6, 1, 0, 0));
    AddNews(6, 8, L"", LocalTime(2024, 3, 1, 0, 0));
    AddNews(7, 0, L"", LocalTime(2023, 1, 1, 0, 0));
    AddNews(8, 0, L"", LocalTime(1990, 1, 1, 0, 0)); // exactly the floor: taken

    // Trace for flags 0: ids 6 and 2 (both 1 March) come first, then 4, 1, 7 and 8; ids 3 and 5
    // are dropped. 0x1 keeps only product 0 and 0x2 only nonzero products. 0x10 sorts the product
    // news 6 and 4 by date and then adds the general news 1, 2, 7 and 8 in insertion order.
    const struct {
        int flags;
        std::vector<int> ids;
    } rows[] = {
        { 0, { 6, 2, 4, 1, 7, 8 } }, // the news tab: all, newest first
        { 0x30, { 6, 2, 4, 1, 7 } }, // the start page: five newest only
        { 0x1, { 2, 1, 7, 8 } }, // no program news
        { 0x2, { 6, 4 } }, // no general news
        { 0x10, { 6, 4, 1, 2, 7, 8 } }, // program news compete, general news follow as listed
    };
    for (const auto& row : rows) {
        // Puts the row's flags in any failure message, so the failing row can be found.
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(row.ids, Ids(*m_doc.GetNewsList(row.flags)));
    }
}

TEST_F(DocListsTest, StartPageTakesFiveOfTwenty)
{
    // Odd i gets product 0 and even i gets product 3. The start page (0x30) therefore takes the
    // five latest dates, ids 20 to 16, whatever their category.
    for (int i = 1; i <= 20; ++i)
        AddNews(i, i % 2 ? 0 : 3, L"en", LocalTime(2020, 1, i, 0, 0));
    EXPECT_EQ((std::vector<int> { 20, 19, 18, 17, 16 }), Ids(*m_doc.GetNewsList(0x30)));
    EXPECT_EQ(20u, m_doc.GetNewsList(0)->GetCount());
}

TEST_F(DocListsTest, UpdateListNewestFoundFirst)
{
    const struct {
        const wchar_t* key;
        int update;
        __time64_t foundOn;
    } items[] = {
        { L"old", 1, LocalTime(2020, 1, 1, 0, 0) },
        { L"none", 0, LocalTime(2024, 1, 1, 0, 0) },
        { L"new", 1, LocalTime(2023, 1, 1, 0, 0) },
        { L"tie", 1, LocalTime(2020, 1, 1, 0, 0) },
    };
    for (const auto& item : items) {
        CSoftwareItem* added = AddInstalled(item.key, item.key, 0);
        added->m_nUpdateAvail = item.update;
        added->m_tFoundOn = item.foundOn;
    }
    // Only items with m_nUpdateAvail set are kept, so "none" drops out even though it is the
    // newest. "old" and "tie" share a date, and "tie", added later, comes first.
    std::unique_ptr<CSoftwareList> updates = m_doc.GetUpdateList();
    std::vector<std::wstring> keys;
    for (const CSoftwareItem* item : *updates)
        keys.push_back(item->GetRegKey());
    EXPECT_EQ((std::vector<std::wstring> { L"new", L"tie", L"old" }), keys);
}

TEST_F(DocListsTest, ImportListsReuseTheEmptyFirstOne)
{
    EXPECT_FALSE(m_doc.HasImportItems());
    // A new document already holds one import list. AddImportList hands back that position while
    // it is empty, giving it the new title instead of adding a list.
    ImportListPos first = m_doc.GetImportPositions().front();
    EXPECT_EQ(first, m_doc.AddImportList(L"Office"));
    EXPECT_EQ(1, m_doc.GetImportListCount());
    EXPECT_EQ(L"Office", m_doc.GetImportSoftwareList(first)->GetTitle());

    m_doc.AddImportItem(32936, first, Record(L"No code"));
    m_doc.AddImportItem(32936, first, Record(L"With code", L"{11111111-2222-3333-4444-555555555555}"));
    m_doc.AddImportItem(32936, first, Record(L"Third"));
    m_doc.AddImportItem(0, first, Record(L"No command")); // ignored
    std::vector<std::wstring> keys;
    for (const CSoftwareItem* item : *m_doc.GetImportSoftwareList(first))
        keys.push_back(item->GetRegKey());
    // An item without a product code gets the key "Import;<command>;<index>", where the index is
    // its position: "Third" sits at index 2. An item with a code is keyed by the code. Command 0
    // adds nothing, so the list holds three items.
    EXPECT_EQ(
        (std::vector<std::wstring> { L"Import;32936;0", L"{11111111-2222-3333-4444-555555555555}", L"Import;32936;2" }),
        keys);
    // The first item is created already marked as matched and takes its language from the record's
    // m_nLocaleId.
    const CSoftwareItem* item = m_doc.GetImportSoftwareList(first)->GetAt(0);
    EXPECT_EQ(1, item->m_nMatched);
    EXPECT_EQ(1031u, item->m_nLanguage);
    EXPECT_EQ(L"Imported publisher", item->GetPublisher());
    EXPECT_TRUE(m_doc.HasImportItems());

    // A list with items is not reused.
    ImportListPos second = m_doc.AddImportList(L"Games");
    EXPECT_NE(first, second);
    EXPECT_EQ(2, m_doc.GetImportListCount());

    // Clear keeps the list, Remove drops it; a removed position names nothing.
    m_doc.ClearImportList(first);
    EXPECT_EQ(2, m_doc.GetImportListCount());
    EXPECT_TRUE(m_doc.GetImportSoftwareList(first)->IsEmpty());
    EXPECT_TRUE(m_doc.HasImportItems()); // two lists, even empty ones
    m_doc.RemoveImportList(second);
    EXPECT_EQ(1, m_doc.GetImportListCount());
    EXPECT_EQ(nullptr, m_doc.GetImportSoftwareList(second));
    // Once only the single empty list is left, HasImportItems is false again.
    EXPECT_FALSE(m_doc.HasImportItems());
    m_doc.AddImportItem(32937, second, Record(L"Lost")); // nothing happens
    // A removed position yields nullptr from lookups instead of an item.
    EXPECT_EQ(nullptr, m_doc.FindImportItemByKey(second, L"Import;32937;0"));
}

TEST_F(DocListsTest, ImportedProgramsMatchByNameThenProductId)
{
    CSoftwareItem* alpha = AddInstalled(L"alpha-key", L"Alpha", 5);
    alpha->SetPublisher(L"Alpha Inc.");
    alpha->SetNotes(L"installed notes");
    AddInstalled(L"beta-key", L"Beta", 9);

    ImportListPos pos = m_doc.AddImportList(L"List");
    m_doc.AddImportItem(32936, pos, Record(L"Alpha", L"", L"imported notes"));
    // "beta" fails the name match but is matched by the product id 9 set below. It then takes the
    // installed item's key and its display name "Beta".
    m_doc.AddImportItem(32936, pos, Record(L"beta")); // names match case-sensitively only
    m_doc.AddImportItem(32936, pos, Record(L"Gamma"));
    CSoftwareList* list = m_doc.GetImportSoftwareList(pos);
    list->GetAt(1)->m_nProductId = 9; // as a server update leaves it
    // Marking every item installed first shows that MatchImportList clears the flag on the
    // unmatched "Gamma".
    for (CSoftwareItem* item : *list)
        item->m_nInstalledHere = 1;
    m_doc.MatchImportList(pos);

    // A match by name takes the installed item's key, product id and publisher, but keeps the
    // imported notes.
    const CSoftwareItem* byName = list->GetAt(0);
    EXPECT_EQ(L"alpha-key", byName->GetRegKey());
    EXPECT_EQ(5u, byName->m_nProductId);
    EXPECT_EQ(L"Alpha Inc.", byName->GetPublisher());
    EXPECT_EQ(L"imported notes", byName->GetNotes());
    EXPECT_EQ(1, byName->m_nMatched);
    EXPECT_EQ(1, byName->m_nInstalledHere);

    EXPECT_EQ(L"beta-key", list->GetAt(1)->GetRegKey());
    EXPECT_EQ(L"Beta", list->GetAt(1)->GetDisplayName());

    EXPECT_EQ(L"Import;32936;2", list->GetAt(2)->GetRegKey());
    EXPECT_EQ(0, list->GetAt(2)->m_nInstalledHere);
}

TEST_F(DocListsTest, IncludeInSearchReachesImportsAndTheStore)
{
    AddInstalled(L"shared-key", L"Shared", 0);
    ImportListPos pos = m_doc.AddImportList(L"List");
    m_doc.AddImportItem(32936, pos, Record(L"Shared", L"shared-key"));
    // The flag is set on the installed item and on the imported one with the same key. It is also
    // stored in the overridden HKCU, where a freshly built CIncludeList reads it back as 0.
    m_doc.SetIncludeInSearch(L"shared-key", 0);
    EXPECT_EQ(0, m_doc.FindItemByKey(L"shared-key")->m_nIncluded);
    EXPECT_EQ(0, m_doc.FindImportItemByKey(pos, L"shared-key")->m_nIncluded);
    CIncludeList stored;
    EXPECT_EQ(0, stored.GetCheck(L"shared-key"));
}

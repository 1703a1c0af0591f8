// The cleaner: one row per entry and registry view, the selection handed out
// with full key paths, and removal of exactly the selected entries.
#include "views/cleaner/QlbCleanerView.h"
#include "views/cleaner/QlbCleanerViewRecord.h"

#include "inventory/model/ZombieList.h"
#include "kit/frame/KitIds.h"

#include "ListFixtures.h"

#include <gtest/gtest.h>

namespace {

const wchar_t kMachinePrefix[] = L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t kUserPrefix[] = L"HKEY_CURRENT_USER\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class CleanerViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        Entries().Add(new CZombieItem(L"Old tool", L"Maker", L"1.2", L"OldTool", 0, 1));
        Entries().Add(new CZombieItem(L"Old tool", L"Maker", L"1.2", L"OldTool", 1, 1)); // the same key, 64-bit view
        Entries().Add(new CZombieItem(L"User tool", L"", L"", L"UserTool", 0, 0));
        Entries().Add(new CZombieItem(L"", L"Nameless", L"3", L"Nameless", 0, 1));
        m_view = std::make_unique<CQlbCleanerView>(m_list.m_context);
        RECT client {};
        GetClientRect(m_host.Hwnd(), &client);
        ASSERT_TRUE(m_view->Create(m_host.Hwnd(), client, 0xE903, nullptr));
        m_view->Send(kit::kWmInitialUpdate);
    }
    // Entries sits in the document reached through the frame, and the view reads the same list, so
    // FillList and RemoveCheckedZombies see changes made here.
    CZombieList& Entries() { return m_list.m_frame.m_document.m_zombies; }
    // Selects the rows (top to bottom numbers).
    void Select(std::initializer_list<int> rows)
    {
        HWND grid = m_view->Grid().Hwnd();
        // Index -1 clears the selection on every item first, so each call replaces the earlier
        // selection and Select({}) leaves nothing selected.
        ListView_SetItemState(grid, -1, 0, LVIS_SELECTED);
        for (int row : rows)
            ListView_SetItemState(grid, row, LVIS_SELECTED, LVIS_SELECTED);
    }
    // Reads the report model rather than the list control, so rows come in the model's order;
    // adding " 32" or " 64" keeps the two rows of one key apart, e.g. OldTool in the 64-bit view
    // gives kMachinePrefix + "OldTool 64".
    std::vector<std::wstring> RowTexts() const
    {
        std::vector<std::wstring> texts;
        const kit::ReportModel& model = m_view->Grid().Model();
        for (size_t row = 0; row < model.RowCount(); ++row) {
            const auto* record = static_cast<const CQlbCleanerViewRecord*>(model.RowRecord(row));
            texts.push_back(record->m_sFullKeyPath + (record->m_b64BitView ? L" 64" : L" 32"));
        }
        return texts;
    }

    CTestHost m_host;
    SListContext m_list;
    std::unique_ptr<CQlbCleanerView> m_view;
};

} // namespace

TEST_F(CleanerViewTest, SameKeyInBothViewsIsTwoRowsAndRemovingOneRemovesExactlyIt)
{
    // Rows follow the order the entries were added in. The first two differ only in the fifth
    // constructor argument, which these texts read as the view. The last argument picks the
    // prefix: 1 gives the machine prefix and 0 gives the user prefix.
    const std::wstring oldTool = std::wstring(kMachinePrefix) + L"OldTool";
    const std::vector<std::wstring> all = { oldTool + L" 32", oldTool + L" 64",
        std::wstring(kUserPrefix) + L"UserTool 32", std::wstring(kMachinePrefix) + L"Nameless 32" };
    ASSERT_EQ(all, RowTexts());
    // The list says which view each machine row is of.
    const std::vector<std::wstring> views = { L"32-bit", L"64-bit", L"", L"32-bit" };
    for (size_t row = 0; row < views.size(); ++row)
        EXPECT_EQ(views[row], m_view->Grid().Model().RowRecord(row)->Cell(CLEANER_VIEW)->text) << row;
    // This pointer is kept so that, after the removal, the test can show the surviving record
    // object was reused and not rebuilt.
    const kit::ReportRecord* userRow = m_view->Grid().Model().RowRecord(2);
    // Only row 1, the 64-bit copy of OldTool, is selected. The list drops from 4 entries to 3, and
    // the 32-bit copy of the same key stays.
    Select({ 1 });
    m_view->RemoveCheckedZombies();
    ASSERT_EQ(3u, Entries().GetCount());
    EXPECT_EQ(0, Entries().GetAt(0)->m_n64BitView); // the 32-bit entry stays
    EXPECT_EQ((std::vector<std::wstring> { all[0], all[2], all[3] }), RowTexts());
    EXPECT_EQ(userRow, m_view->Grid().Model().RowRecord(1)); // the remaining rows are kept

    // After the first removal, rows 0 and 1 are OldTool 32 and UserTool. Removing both leaves only
    // the nameless entry.
    Select({ 0, 1 });
    m_view->RemoveCheckedZombies();
    EXPECT_EQ((std::vector<std::wstring> { all[3] }), RowTexts());
    ASSERT_EQ(1u, Entries().GetCount());
    EXPECT_EQ(L"Nameless", Entries().GetAt(0)->GetKeyName());
}

TEST_F(CleanerViewTest, SelectionIsHandedOutWithFullKeyPaths)
{
    Select({});
    // With nothing selected, an empty list is still returned, not null.
    std::unique_ptr<CZombieList> none = m_view->GetCheckedZombies();
    ASSERT_NE(nullptr, none);
    EXPECT_TRUE(none->IsEmpty());
    EXPECT_FALSE(m_view->HasSelection(true));
    EXPECT_FALSE(m_view->HasSelection(false));

    Select({ 2 });
    EXPECT_TRUE(m_view->HasSelection(true));
    EXPECT_TRUE(m_view->HasSelection(false));

    // HasSelection(true) turns false once the nameless entry is among the selected rows, while
    // HasSelection(false) only needs some row selected. The handed list holds 2 of the 3 selected
    // rows.
    Select({ 1, 2, 3 }); // the nameless entry is left out
    EXPECT_FALSE(m_view->HasSelection(true));
    EXPECT_TRUE(m_view->HasSelection(false));
    std::unique_ptr<CZombieList> handed = m_view->GetCheckedZombies();
    ASSERT_EQ(2u, handed->GetCount());
    const CZombieItem& first = *handed->GetAt(0);
    EXPECT_EQ(L"Old tool", first.GetDisplayName());
    // The handed copy carries the full key path instead of the bare key name, and an empty
    // publisher even though the entry has "Maker".
    EXPECT_EQ(std::wstring(kMachinePrefix) + L"OldTool", first.GetKeyName());
    EXPECT_EQ(L"", first.GetPublisher());
    EXPECT_EQ(1, first.m_n64BitView);
    EXPECT_EQ(0, first.m_nMachineHive);
    EXPECT_EQ(std::wstring(kUserPrefix) + L"UserTool", handed->GetAt(1)->GetKeyName());
    EXPECT_EQ(0, handed->GetAt(1)->m_n64BitView);

    // Without a document, null is returned rather than an empty list.
    m_list.m_frame.m_bHasDocument = false;
    EXPECT_EQ(nullptr, m_view->GetCheckedZombies());
}

TEST_F(CleanerViewTest, RefillUpdatesRowsOfTheSameEntry)
{
    const kit::ReportRecord* first = m_view->Grid().Model().RowRecord(0);
    // The new entry is in the machine hive, 64-bit view. The refill adds a fifth row and keeps row
    // 0's record object.
    Entries().Add(new CZombieItem(L"New tool", L"", L"", L"NewTool", 1, 1));
    m_view->FillList();
    EXPECT_EQ(5u, m_view->Grid().Model().RowCount());
    EXPECT_EQ(first, m_view->Grid().Model().RowRecord(0));
    const kit::ReportColumns& columns = m_view->Grid().Model().Columns();
    // After the refill, columns 5 and 6 are hidden and no column is sorted (-1).
    EXPECT_FALSE(columns.At(5).visible);
    EXPECT_FALSE(columns.At(6).visible);
    EXPECT_EQ(-1, m_view->Grid().Model().SortColumn());
}

// The column definitions: the default table, the saved layout taken only as
// a whole, values out of range ignored one by one, and Save -> Load.
#include "views/programlist/ProgramListColumns.h"

#include "foundation/QlbDefs.h"
#include "foundation/RegKey.h"
#include "foundation/StrFormat.h"
#include "kit/app/Dpi.h"

#include "LogCapture.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Each column is stored under this key in its own subkey, col00 to col17, holding the DWORD values
// Position, Size and Visible.
const std::wstring kColumnsKey = std::wstring(REG_KEY_SETTINGS) + L"\\Columns";

// LayoutOf returns {-1, -1, false} when no column has the asked item index.
struct SLayout {
    int position;
    int width;
    bool visible;
};

SLayout LayoutOf(const CProgramListColumns& columns, int itemIndex)
{
    const CProgramListColumn* column = columns.FindByItemIndex(itemIndex);
    return column ? SLayout { column->m_nPosition, column->m_nWidth, column->m_bVisible } : SLayout { -1, -1, false };
}

class ColumnLayoutTest : public testing::Test {
public:
    // Every column saved as the defaults, with its position mirrored
    // (17 - default) so that a taken layout is told from the defaults.
    void SaveMirroredLayout()
    {
        CProgramListColumns defaults;
        defaults.AddDefaults();
        for (size_t i = 0; i < defaults.Count(); ++i) {
            const CProgramListColumn& column = defaults.At(i);
            // A default at position 3 is saved at 14. Width and visibility are saved unchanged, so
            // only the positions tell a taken layout from the defaults.
            WriteColumn(column.m_nItemIndex, 17 - column.m_nPosition, column.m_nWidth, column.m_bVisible ? 1 : 0);
        }
    }
    void WriteColumn(int itemIndex, DWORD position, DWORD size, DWORD visible)
    {
        // An ASSERT failure here returns only from WriteColumn; the calling test goes on.
        CRegKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, ColumnKey(itemIndex)));
        key.SetDword(L"Position", position);
        key.SetDword(L"Size", size);
        key.SetDword(L"Visible", visible);
    }
    // Item index 4 gives "...\Columns\col04".
    static std::wstring ColumnKey(int itemIndex) { return FormatW(L"%s\\col%02i", kColumnsKey.c_str(), itemIndex); }

protected:
    CScopedRegistryOverride m_hkcu;
};

} // namespace

TEST_F(ColumnLayoutTest, DefaultTablePlacesColumnsAndScalesWidths)
{
    CProgramListColumns columns;
    columns.AddDefaults();
    // There are 18 columns, item indexes 0 to 17.
    ASSERT_EQ(18u, columns.Count());
    struct SRow {
        int position;
        int itemIndex;
    };
    // From place 6 on, places and item indexes differ.
    for (const SRow& row : { SRow { 3, 3 }, SRow { 6, 10 }, SRow { 7, 6 }, SRow { 14, 17 }, SRow { 15, 14 },
             SRow { 16, 15 }, SRow { 17, 16 } }) {
        SCOPED_TRACE(row.position);
        ASSERT_NE(nullptr, columns.FindByPosition(row.position));
        EXPECT_EQ(row.itemIndex, columns.FindByPosition(row.position)->m_nItemIndex);
    }
    // The 5 is added after scaling, and for column 15 it is both the width and the minimum. Column
    // 2's minimum of 20 is not scaled.
    EXPECT_EQ(kit::Dpi::Scale(53) + 5, columns.FindByItemIndex(15)->m_nWidth);
    EXPECT_EQ(kit::Dpi::Scale(53) + 5, columns.FindByItemIndex(15)->m_nMinWidth);
    EXPECT_EQ(20, columns.FindByItemIndex(2)->m_nMinWidth);
    EXPECT_EQ(kit::Dpi::Scale(79), columns.FindByItemIndex(12)->m_nMinWidth);
    EXPECT_EQ(5, columns.FindByItemIndex(2)->m_nIcon);
    EXPECT_FALSE(columns.FindByItemIndex(0)->m_bVisible);
    // The sort text contains the column's caption.
    EXPECT_NE(std::wstring::npos, columns.FindByItemIndex(4)->m_sSortText.find(columns.FindByItemIndex(4)->m_sCaption));
}

TEST_F(ColumnLayoutTest, SavedLayoutIsTakenOnlyWhenComplete)
{
    CProgramListColumns defaults;
    defaults.AddDefaults();
    const int rating = 15; // minimum width Scale(53) + 5
    struct SCase {
        const char* name;
        std::function<void(ColumnLayoutTest&)> prepare;
        bool taken; // the mirrored positions are used
        int itemIndex; // a column to look at
        SLayout expected;
    };
    const CProgramListColumn& name = *defaults.FindByItemIndex(4);
    const CProgramListColumn& stars = *defaults.FindByItemIndex(rating);
    // Each case starts with the Columns key deleted (see the loop) and then prepares the registry.
    // It checks one column, and it checks column 7's position to see whether the saved layout was
    // taken.
    const SCase cases[] = {
        { "no key", [](ColumnLayoutTest&) {}, false, 4, { name.m_nPosition, name.m_nWidth, true } },
        { "col17 missing",
            [](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                // With col17 gone the saved layout is incomplete, so every column keeps its
                // default, mirrored positions included.
                RegDeleteTreeW(HKEY_CURRENT_USER, ColumnKey(17).c_str());
            },
            false, 4, { name.m_nPosition, name.m_nWidth, true } },
        { "one value missing",
            [](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                CRegKey key;
                key.Open(HKEY_CURRENT_USER, ColumnKey(9), KEY_WRITE);
                // A single missing value in one column also counts as incomplete.
                key.DeleteValue(L"Visible");
            },
            false, 4, { name.m_nPosition, name.m_nWidth, true } },
        { "complete", [](ColumnLayoutTest& t) { t.SaveMirroredLayout(); }, true, 4,
            { 17 - name.m_nPosition, name.m_nWidth, true } },
        { "size 1600",
            [](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                // Width 1600 is ignored and the default width kept, while position 2 and visible 0
                // of the same column are still taken. Bad values are dropped one by one, not the
                // whole layout.
                t.WriteColumn(4, 2, 1600, 0);
            },
            true, 4, { 2, name.m_nWidth, false } },
        { "size 1599",
            [](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                // Width 1599 is accepted, so 1600 is the first width refused.
                t.WriteColumn(4, 2, 1599, 1);
            },
            true, 4, { 2, 1599, true } },
        { "size below the minimum",
            [&](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                // A width one below the column's minimum is ignored, and the default width stays.
                t.WriteColumn(rating, 3, static_cast<DWORD>(stars.m_nMinWidth - 1), 1);
            },
            true, rating, { 3, stars.m_nWidth, true } },
        { "position 18 and visible 7",
            [](ColumnLayoutTest& t) {
                t.SaveMirroredLayout();
                // Position 18 is outside 0 to 17 and is ignored, so column 0 keeps its default
                // place 0 and not its mirrored 17. Visible 7 still reads as shown, though column 0
                // is hidden by default.
                t.WriteColumn(0, 18, 90, 7);
            },
            true, 0, { 0, 90, true } },
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Clearing before each case stops one case's values from leaking into the next.
        RegDeleteTreeW(HKEY_CURRENT_USER, kColumnsKey.c_str());
        row.prepare(*this);
        CProgramListColumns columns;
        columns.Init();
        ASSERT_EQ(18u, columns.Count());
        const SLayout layout = LayoutOf(columns, row.itemIndex);
        EXPECT_EQ(row.expected.position, layout.position);
        EXPECT_EQ(row.expected.width, layout.width);
        EXPECT_EQ(row.expected.visible, layout.visible);
        // No case writes column 7 on its own, so its position is mirrored only when the saved
        // layout was taken as a whole.
        const int mirrored = 17 - defaults.FindByItemIndex(7)->m_nPosition;
        EXPECT_EQ(row.taken ? mirrored : defaults.FindByItemIndex(7)->m_nPosition, LayoutOf(columns, 7).position);
    }
}

TEST_F(ColumnLayoutTest, IncompleteLayoutGoesBackToTheDefaultsAndSaysSo)
{
    SaveMirroredLayout();
    RegDeleteTreeW(HKEY_CURRENT_USER, ColumnKey(3).c_str());
    CLogCapture log(LOG_INF);
    CProgramListColumns columns;
    columns.Init();
    std::string messages;
    for (const std::string& line : log.Lines()) {
        // Keeps the text after the last "] " on each line that mentions Columns.
        const size_t prefix = line.rfind("] ");
        if (line.find("Columns") != std::string::npos && prefix != std::string::npos)
            messages += line.substr(prefix + 2) + ";";
    }
    // An incomplete layout logs an init, a removal of all columns and a second init from the
    // defaults.
    EXPECT_EQ("init;remove all;init;", messages);
}

TEST_F(ColumnLayoutTest, SaveThenLoadGivesEqualDefinitions)
{
    CProgramListColumns saved;
    saved.AddDefaults();
    for (size_t i = 0; i < saved.Count(); ++i) {
        CProgramListColumn& column = saved.At(i);
        // Positions are mirrored and widths are each above the minimum and all different (min + 10
        // + i). Visibility alternates, so a mix-up between columns would show after Load.
        column.m_nPosition = 17 - column.m_nPosition;
        column.m_nWidth = column.m_nMinWidth + 10 + static_cast<int>(i);
        column.m_bVisible = i % 2 == 0;
    }
    // Writes every column, so the layout read back is complete and taken.
    saved.SaveColumns();
    CProgramListColumns loaded;
    loaded.Init();
    ASSERT_EQ(saved.Count(), loaded.Count());
    for (size_t i = 0; i < saved.Count(); ++i) {
        const CProgramListColumn& expected = saved.At(i);
        SCOPED_TRACE(expected.m_nItemIndex);
        const SLayout layout = LayoutOf(loaded, expected.m_nItemIndex);
        EXPECT_EQ(expected.m_nPosition, layout.position);
        EXPECT_EQ(expected.m_nWidth, layout.width);
        EXPECT_EQ(expected.m_bVisible, layout.visible);
    }
}

TEST_F(ColumnLayoutTest, ItemIndexFrom100HasNoKey)
{
    // An item index of 100 gives no key path, so both Save and Load fail.
    CProgramListColumn column(100, 3, 80, 0, -1, true, L"Extra");
    EXPECT_EQ(L"", column.GetKeyPath());
    EXPECT_FALSE(column.Save());
    EXPECT_FALSE(column.Load());
    CProgramListColumn wide(4, 3, 1600, 0, -1, true, L"Name");
    // A width of 1600, which Load would refuse, is refused at save, and no key is created for the
    // column.
    EXPECT_FALSE(wide.Save()); // a width it could not read back
    CRegKey key;
    EXPECT_NE(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, ColumnKey(4)));
}

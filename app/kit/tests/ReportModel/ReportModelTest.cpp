/*
 * Tests of ReportModel and ReportColumns. The fixture defines five columns, one hidden, and adds
 * records whose cells are text, numbers with a separate sort value, or checks. Sorting, filtering
 * and adding or removing records reach the rows only at Populate, and Keys reads the current rows
 * back as one character per row. The ReportColumns tests cover display order with hidden columns,
 * minimum widths, and fitting the visible columns into a width.
 */
#include "kit/controls/ReportModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kit;

namespace {

// Columns: 0 key (text), 1 name (text), 2 version (number), 3 included (check),
// 4 notes (text, hidden).
class ReportModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_model.Columns().Add({ 0, L"Key", 80 });
        m_model.Columns().Add({ 1, L"Name", 200 });
        m_model.Columns().Add({ 2, L"Version", 70 });
        m_model.Columns().Add({ 3, L"Included", 20 });
        ReportColumn notes { 4, L"Notes", 100 };
        notes.visible = false;
        m_model.Columns().Add(notes);
    }

    ReportRecord& AddRow(const wchar_t* key, const wchar_t* name, const wchar_t* version, double versionKey,
        bool included, const wchar_t* notes = L"")
    {
        // The cells follow column order; Number takes the shown text and a separate value for
        // sorting.
        return m_model.Add({ ReportCell::Text(key), ReportCell::Text(name), ReportCell::Number(version, versionKey),
            ReportCell::Check(included, true), ReportCell::Text(notes) });
    }

    void AddSample()
    {
        // The shown versions "10.0", "9.1" and "100%" have sort values 1000, 901 and 5, so text
        // order and value order differ.
        AddRow(L"a", L"beta tool", L"10.0", 1000, true);
        AddRow(L"b", L"Alpha editor", L"9.1", 901, false, L"needle");
        AddRow(L"c", L"alpha Editor", L"9.1", 901, true);
        AddRow(L"d", L"Gamma", L"100%", 5, false);
    }

    std::wstring Keys() const
    {
        std::wstring keys;
        for (size_t row = 0; row < m_model.RowCount(); ++row) {
            const ReportRecord* record = m_model.RowRecord(row);
            const ReportCell* cell = record ? record->Cell(0) : nullptr;
            // Each key is one character, so the string reads as the row order; "x" marks a row
            // whose record is gone, "-" a record with no cell 0.
            keys += !record ? L"x" : (cell ? cell->text : L"-");
        }
        return keys;
    }

    ReportModel m_model;
};

TEST_F(ReportModelTest, SortsByTextNumberOrCheckKeepingTiesInOrderOfAdding)
{
    AddSample();
    m_model.Add(std::vector<ReportCell> {}); // a record without cells sorts as empty

    struct Case {
        int column;
        bool ascending;
        const wchar_t* keys;
    } cases[] = {
        { -1, true, L"abcd-" }, // no sort column: order of adding
        { 1, true, L"-bcad" }, // text ignores case; equal names keep their order
        { 1, false, L"dabc-" },
        { 2, true, L"-dbca" }, // by value, not by the shown "9.1" / "10.0" / "100%"
        { 2, false, L"abcd-" },
        { 3, true, L"bd-ac" }, // unchecked before checked
        { 3, false, L"acbd-" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << (c.ascending ? " ascending" : " descending"));
        m_model.SetSort(c.column, c.ascending);
        m_model.Populate();
        EXPECT_EQ(c.keys, Keys());
    }
}

TEST_F(ReportModelTest, FiltersOnVisibleColumnsIgnoringCase)
{
    AddSample();
    m_model.SetSort(1, true);
    struct Case {
        const wchar_t* filter;
        const wchar_t* keys;
    } cases[] = {
        { L"", L"bcad" },
        { L"ALPHA", L"bc" },
        { L"9.1", L"bc" }, // number cells filter by their shown text
        { L"100%", L"d" },
        { L"needle", L"" }, // the notes column is hidden
        { L"alpha editor and more", L"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "filter '" << std::string(c.filter, c.filter + wcslen(c.filter)) << "'");
        m_model.SetFilter(c.filter);
        m_model.Populate();
        EXPECT_EQ(c.keys, Keys());
    }

    // Once column 4 is shown, its notes are searched, so "NEEDLE" finds b.
    m_model.Columns().SetVisible(4, true);
    m_model.SetFilter(L"NEEDLE");
    m_model.Populate();
    EXPECT_EQ(L"b", Keys());
}

TEST_F(ReportModelTest, RowsChangeOnlyAtPopulateAndNeverPointToRemovedRecords)
{
    AddSample();
    m_model.Populate();
    ReportRecord* c = m_model.RowRecord(2);
    ASSERT_EQ(2, m_model.RowOf(c));

    // Removing row 1 (b) leaves a null record in its place; rows do not move, so c stays at 2.
    EXPECT_TRUE(m_model.Remove(m_model.RowRecord(1)));
    EXPECT_EQ(L"axcd", Keys()); // an empty row until the next Populate
    EXPECT_EQ(2, m_model.RowOf(c));
    EXPECT_FALSE(m_model.Remove(nullptr));
    m_model.RemoveAt(0);
    EXPECT_EQ(L"xxcd", Keys());

    ReportRecord& e = AddRow(L"e", L"Epsilon", L"1", 1, false);
    // A record added after the last Populate has no row yet.
    EXPECT_EQ(-1, m_model.RowOf(&e));
    m_model.Populate();
    // Populate drops the removed records, so e lands at row 2.
    EXPECT_EQ(L"cde", Keys());
    EXPECT_EQ(2, m_model.RowOf(&e));

    m_model.Clear();
    EXPECT_EQ(0u, m_model.RowCount());
    // After Clear, RowOf reports -1 for a record that had a row before.
    EXPECT_EQ(-1, m_model.RowOf(c));
}

TEST_F(ReportModelTest, SortColumnOutOfRangeMeansNone)
{
    // Only columns 0 to 4 exist, so 5 is out of range and means no sort column.
    m_model.SetSort(5, true);
    EXPECT_EQ(-1, m_model.SortColumn());
    m_model.SetSort(2, false);
    EXPECT_EQ(2, m_model.SortColumn());
    EXPECT_FALSE(m_model.SortAscending());
}

TEST(ReportColumnsTest, ShownOrderKeepsHiddenColumnsInTheirPlaces)
{
    ReportColumns columns;
    for (int i = 0; i < 5; ++i)
        columns.Add({ i * 10, L"c", 50 });
    columns.SetVisible(1, false);
    columns.SetVisible(3, false);
    EXPECT_EQ((std::vector<int> { 0, 2, 4 }), columns.VisibleOrder());

    // The user drags column 4 to the front of what is shown.
    ASSERT_TRUE(columns.SetVisibleOrder({ 4, 0, 2 }));
    EXPECT_EQ((std::vector<int> { 4, 1, 0, 3, 2 }), columns.Order());
    EXPECT_EQ(0, columns.PositionOf(4));
    // Item indices were added as i * 10, so 20 belongs to column 2 and 7 to none.
    EXPECT_EQ(2, columns.FindByItemIndex(20));
    EXPECT_EQ(-1, columns.FindByItemIndex(7));

    struct Bad {
        const char* what;
        std::vector<int> order;
    } bad[] = {
        { "missing one", { 4, 0 } },
        { "a hidden one", { 4, 0, 1 } },
        { "twice", { 4, 4, 2 } },
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        EXPECT_FALSE(columns.SetVisibleOrder(b.order));
        // A refused order changes nothing.
        EXPECT_EQ((std::vector<int> { 4, 1, 0, 3, 2 }), columns.Order());
    }
    // SetOrder needs each of the five column indices exactly once.
    EXPECT_FALSE(columns.SetOrder({ 0, 1, 2, 3 }));
    EXPECT_FALSE(columns.SetOrder({ 0, 1, 2, 3, 3 }));
    EXPECT_TRUE(columns.SetOrder({ 0, 1, 2, 3, 4 }));

    // A target past the end moves column 0 to the last position; an unknown source column (9) is
    // refused.
    EXPECT_TRUE(columns.Move(0, 99));
    EXPECT_EQ((std::vector<int> { 1, 2, 3, 4, 0 }), columns.Order());
    EXPECT_FALSE(columns.Move(9, 0));
}

TEST(ReportColumnsTest, WidthNeverBelowMinimum)
{
    ReportColumns columns;
    ReportColumn button { 11, L"Information", 50 };
    button.minWidth = 79;
    int index = columns.Add(button);
    // Add raises the width of 50 to the minimum width of 79, and SetWidth clamps 10 up to it;
    // index 3 does not exist, so SetWidth fails.
    EXPECT_EQ(79, columns.At(index).width);
    columns.SetWidth(index, 120);
    EXPECT_EQ(120, columns.At(index).width);
    columns.SetWidth(index, 10);
    EXPECT_EQ(79, columns.At(index).width);
    EXPECT_FALSE(columns.SetWidth(3, 10));
}

TEST(ReportColumnsTest, FitToWidthNarrowsVisibleColumnsInProportion)
{
    struct SCase {
        const char* what;
        int width;
        // The visible widths total 550: a width of 550 or more changes nothing, 440 scales each by
        // 0.8, and 437 gives shares of 238.4, 79.5 and 119.2 that round to 238, 80 and 119, adding
        // up to exactly 437.
        std::vector<int> widths; // of columns 300, 100, 150 (hidden 80 after the first)
    } cases[] = {
        { "room enough", 550, { 300, 100, 150 } },
        { "wider", 900, { 300, 100, 150 } },
        { "narrower", 440, { 240, 80, 120 } },
        { "an odd width: the sum is the width", 437, { 238, 80, 119 } },
        { "no room", 0, { 300, 100, 150 } },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReportColumns columns;
        columns.Add({ 0, L"Program", 300 });
        ReportColumn hidden { 3, L"Hidden", 80 };
        hidden.visible = false;
        columns.Add(hidden);
        columns.Add({ 1, L"Version", 100 });
        columns.Add({ 2, L"Installed on", 150 });
        columns.FitToWidth(c.width);
        EXPECT_EQ(c.widths, (std::vector<int> { columns.At(0).width, columns.At(2).width, columns.At(3).width }));
        // The hidden column keeps its 80 and does not count toward the width.
        EXPECT_EQ(80, columns.At(1).width);
    }
    // A minimum width holds even where the columns then need more than the width.
    ReportColumns columns;
    ReportColumn check { 0, L"", 20 };
    check.minWidth = 20;
    columns.Add(check);
    columns.Add({ 1, L"Name", 200 });
    columns.FitToWidth(110);
    EXPECT_EQ(20, columns.At(0).width);
    // 110 less the minimum width of 20 leaves 90 for the name column.
    EXPECT_EQ(90, columns.At(1).width);
}

} // namespace

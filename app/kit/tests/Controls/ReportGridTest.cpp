// The report grid in a window: rows from the model on demand, sorting by the
// header, filtering, hidden and moved columns, hit tests of drawn controls.
#include "TestFrame.h"

#include "kit/controls/ReportGrid.h"

#include "Screenshot.h"
#include "TestFixtures.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kit;

namespace {

const UINT kGridId = 100;
const int kRatingKind = 1;
// Column indexes (order of adding).
const int kKey = 0;
const int kName = 1;
const int kVersion = 2;
const int kIncluded = 3;
const int kRating = 4;

class ReportGridTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_frame.Create(700, 400));
        ASSERT_TRUE(m_grid.Create(m_frame.Hwnd(), kGridId, RECT { 0, 0, 680, 360 }, true));
        // Columns must be in the model before RebuildColumns and records before Populate; both run
        // at the end of SetUp.
        ReportColumns& columns = m_grid.Model().Columns();
        ReportColumn key { 0, L"Key", 60 };
        // Key starts hidden, so list column 0 is Name. While no other column moves, each list
        // index is one less than its model column.
        key.visible = false;
        columns.Add(key);
        columns.Add({ 1, L"Name", 200 });
        columns.Add({ 2, L"Version", 80 });
        ReportColumn included { 3, L"Included", 30 };
        included.format = LVCFMT_CENTER;
        columns.Add(included);
        ReportColumn rating { 4, L"Rating", 90 };
        // This minimum of 60 is what the last check of the column test relies on when the header
        // is asked for a width of 10.
        rating.minWidth = 60;
        columns.Add(rating);
        // The rows make ties and numbers show in sorting. b and c have names equal apart from case
        // and the same version 9.1, so they sort by their order of adding. a's "10.0" sorts after
        // "9.1" only through its numeric key 1000.
        Add(L"a", L"beta tool", L"10.0", 1000, true, 3);
        Add(L"b", L"Alpha editor", L"9.1", 901, false, 5);
        Add(L"c", L"alpha Editor", L"9.1", 901, true, 1);
        Add(L"d", L"Gamma", L"2.0", 200, false, 0);
        Add(L"e", L"delta", L"1.5", 150, true, 2);
        // RebuildColumns makes the list's columns from the model and Populate gives the list its
        // rows. UpdateWindow paints once, so hit and pixel checks start from a drawn list.
        m_grid.RebuildColumns();
        m_grid.Populate();
        UpdateWindow(m_frame.Hwnd());
    }

    // Adds one record whose cells follow the model column order: key text, name (bold only for key
    // "a"), version text with a numeric sort key, a check box, and a rating cell that sorts by its
    // value and carries a drawn control.
    void Add(
        const wchar_t* key, const wchar_t* name, const wchar_t* version, double versionKey, bool included, int rating)
    {
        ReportCell ratingCell;
        ratingCell.value = rating;
        ratingCell.sortByValue = true;
        // The control's size of 53 by 10 is what the hit test reports back in
        // DrawnControlsAreHitTestedAndClicked.
        ratingCell.control = ReportCellControl { kRatingKind, rating, SIZE { 53, 10 } };
        ReportCell nameCell = ReportCell::Text(name);
        nameCell.bold = key[0] == L'a';
        m_grid.Model().Add({ ReportCell::Text(key), nameCell, ReportCell::Number(version, versionKey),
            ReportCell::Check(included, true), ratingCell });
    }

    // The grid's window is the list view itself, and Header returns that list's own header
    // control.
    HWND List() const { return m_grid.Hwnd(); }
    HWND Header() const { return ListView_GetHeader(List()); }

    // Keys of the rows as the list shows them (its texts come from the model on demand).
    std::wstring ShownKeys() const
    {
        // RowRecord maps a list row to the record shown there after sorting and filtering, so the
        // keys come out in display order even though the Key column is hidden.
        std::wstring keys;
        int count = ListView_GetItemCount(List());
        for (int row = 0; row < count; ++row) {
            // Cell 0 is the key by model column. List column 0 holds the name only while Key stays
            // hidden, which is the case wherever ShownKeys is called.
            const ReportCell* cell = m_grid.Model().RowRecord(static_cast<size_t>(row))->Cell(0);
            wchar_t name[64] = L"";
            ListView_GetItemText(List(), row, 0, name, 64);
            // The shown name must be the row's record's name.
            EXPECT_EQ(m_grid.Model().RowRecord(static_cast<size_t>(row))->Cell(1)->text, name);
            keys += cell->text;
        }
        return keys;
    }

    std::vector<std::wstring> HeaderCaptions() const
    {
        std::vector<std::wstring> captions;
        int count = Header_GetItemCount(Header());
        // The order array lists header item indexes from left to right, so captions come out as
        // they are seen. After a drag or a move this differs from item index order.
        std::vector<int> order(static_cast<size_t>(count));
        Header_GetOrderArray(Header(), count, order.data());
        for (int index : order) {
            wchar_t text[64] = L"";
            HDITEMW item {};
            item.mask = HDI_TEXT;
            item.pszText = text;
            item.cchTextMax = 64;
            Header_GetItem(Header(), index, &item);
            captions.push_back(text);
        }
        return captions;
    }

    int SortArrow(int listColumn) const
    {
        HDITEMW item {};
        item.mask = HDI_FORMAT;
        Header_GetItem(Header(), listColumn, &item);
        // Masking leaves 0 for no arrow, or exactly HDF_SORTUP or HDF_SORTDOWN, which the sort
        // test compares directly.
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }

    // A click on a header item, as the mouse does it.
    void ClickHeader(int listColumn)
    {
        RECT rect {};
        Header_GetItemRect(Header(), listColumn, &rect);
        // These are client coordinates of the item's centre. The header gets both button messages
        // itself, as from the mouse, rather than a notification made up for the list.
        LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageW(Header(), WM_LBUTTONDOWN, MK_LBUTTON, point);
        SendMessageW(Header(), WM_LBUTTONUP, 0, point);
        // Pump runs after the button-up, before any check reads the sort.
        Pump();
    }

    // The header tooltip's tools by list column: text and rectangle.
    struct STip {
        std::wstring text;
        RECT rect;
    };
    std::map<UINT_PTR, STip> HeaderTips() const
    {
        std::map<UINT_PTR, STip> tips;
        HWND tooltip = m_grid.HeaderTooltip();
        // Without a tooltip window there are no tools, and the map comes back empty.
        const int count = tooltip ? static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0)) : 0;
        for (int i = 0; i < count; ++i) {
            // Each tool gets its own 1024-character buffer for TTM_ENUMTOOLSW to fill with its
            // text.
            std::vector<wchar_t> text(1024);
            TTTOOLINFOW tool {};
            tool.cbSize = sizeof(tool);
            tool.lpszText = text.data();
            if (SendMessageW(tooltip, TTM_ENUMTOOLSW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&tool))) {
                EXPECT_EQ(Header(), tool.hwnd);
                // Tools are keyed by their id, which the checks treat as the list column index of
                // the header item the tool covers.
                tips[tool.uId] = STip { text.data(), tool.rect };
            }
        }
        return tips;
    }
    // Every shown column with a tooltip has its tool over its header item.
    void ExpectTipsOverTheHeaderItems(const std::map<int, std::wstring>& texts)
    {
        std::map<UINT_PTR, STip> tips = HeaderTips();
        size_t expected = 0;
        for (int listColumn = 0; listColumn < Header_GetItemCount(Header()); ++listColumn) {
            SCOPED_TRACE(listColumn);
            HDITEMW item {};
            wchar_t caption[64] = L"";
            item.mask = HDI_TEXT;
            item.pszText = caption;
            item.cchTextMax = 64;
            Header_GetItem(Header(), listColumn, &item);
            // A header item is matched to its model column by caption, because list indexes shift
            // as columns are hidden and moved. The fixture's captions are all different.
            auto text = std::find_if(texts.begin(), texts.end(), [&](const std::pair<const int, std::wstring>& t) {
                return m_grid.Model().Columns().At(t.first).caption == caption;
            });
            // A shown column with no tooltip text must have no tool at its index.
            if (text == texts.end()) {
                EXPECT_EQ(0u, tips.count(static_cast<UINT_PTR>(listColumn)));
                continue;
            }
            ++expected;
            ASSERT_EQ(1u, tips.count(static_cast<UINT_PTR>(listColumn)));
            const STip& tip = tips[static_cast<UINT_PTR>(listColumn)];
            EXPECT_EQ(text->second, tip.text);
            RECT rect {};
            Header_GetItemRect(Header(), listColumn, &rect);
            EXPECT_TRUE(EqualRect(&rect, &tip.rect))
                << tip.rect.left << ".." << tip.rect.right << " for " << rect.left << ".." << rect.right;
        }
        // Only shown columns with a text are counted, so a tool left behind for a hidden column
        // makes the sizes differ.
        EXPECT_EQ(expected, tips.size());
    }

    // Searches the model's records by their key cell, not the list rows, so a key finds the same
    // record whatever sort or filter is shown. It returns null for an unknown key.
    ReportRecord* Record(const wchar_t* key)
    {
        for (size_t i = 0; i < m_grid.Model().RecordCount(); ++i) {
            if (m_grid.Model().RecordAt(i).Cell(0)->text == key)
                return &m_grid.Model().RecordAt(i);
        }
        return nullptr;
    }

    TestFrame m_frame;
    ReportGrid m_grid;
};

TEST_F(ReportGridTest, HeaderClicksSortKeepingTheSelectionAndShowTheArrow)
{
    std::vector<std::pair<int, bool>> sorts;
    // Each sort change the grid reports is recorded as its model column and direction.
    m_grid.onSortChanged = [&](int column, bool ascending) { sorts.emplace_back(column, ascending); };
    ASSERT_EQ(5, ListView_GetItemCount(List()));
    EXPECT_EQ(L"abcde", ShownKeys());
    // c is selected and focused before any sort. Every case checks that it stays the only selected
    // record and the focused one while the rows move.
    ASSERT_TRUE(m_grid.SelectRecord(Record(L"c")));

    // List column 0 is Name because Key is hidden. The first click sorts ascending, bcaed. A
    // second click on the same item flips to descending, deabc, where the equal names b and c
    // still keep their order of adding. A click on another column starts ascending; for Included,
    // false sorts first: b, d, then a, c, e.
    struct Case {
        int listColumn;
        int column;
        bool ascending;
        const wchar_t* keys;
        int arrow;
    } cases[] = {
        { 0, kName, true, L"bcaed", HDF_SORTUP },
        { 0, kName, false, L"deabc", HDF_SORTDOWN },
        { 1, kVersion, true, L"edbca", HDF_SORTUP }, // by value: "10.0" after "9.1"
        { 2, kIncluded, true, L"bdace", HDF_SORTUP },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        ClickHeader(c.listColumn);
        EXPECT_EQ(std::make_pair(c.column, c.ascending), sorts.back());
        EXPECT_EQ(c.keys, ShownKeys());
        EXPECT_EQ(c.arrow, SortArrow(c.listColumn));
        // Only the clicked item shows an arrow. The loop covers the four shown header items.
        for (int other = 0; other < 4; ++other) {
            if (other != c.listColumn) {
                EXPECT_EQ(0, SortArrow(other)) << other;
            }
        }
        std::vector<ReportRecord*> selected = m_grid.SelectedRecords();
        ASSERT_EQ(1u, selected.size());
        EXPECT_EQ(Record(L"c"), selected[0]);
        EXPECT_EQ(Record(L"c"), m_grid.FocusedRecord());
    }
}

TEST_F(ReportGridTest, FilterShowsMatchingRowsOnly)
{
    // Sorting first fixes the order of the filtered rows: bc, and all five rows in name order once
    // the filter is emptied.
    m_grid.SetSort(kName, true);
    // Matching ignores case: ALPHA finds both alpha names.
    m_grid.SetFilter(L"ALPHA");
    EXPECT_EQ(2, ListView_GetItemCount(List()));
    EXPECT_EQ(L"bc", ShownKeys());
    // The filter also searches the texts of other shown columns. 9.1 appears only in the Version
    // column of b and c.
    m_grid.SetFilter(L"9.1");
    EXPECT_EQ(L"bc", ShownKeys());
    m_grid.SetFilter(L"nothing like it");
    EXPECT_EQ(0, ListView_GetItemCount(List()));
    m_grid.SetFilter(L"");
    EXPECT_EQ(L"bcaed", ShownKeys());

    // Hiding a column takes its texts out of the filter.
    m_grid.SetFilter(L"9.1");
    m_grid.SetColumnVisible(kVersion, false);
    // With Version hidden no shown text holds 9.1, so the list is empty while the filter stays
    // set.
    EXPECT_EQ(0, ListView_GetItemCount(List()));
}

TEST_F(ReportGridTest, ColumnsHideShowMoveAndKeepTheUsersWidthsAndOrder)
{
    using Captions = std::vector<std::wstring>;
    EXPECT_EQ((Captions { L"Name", L"Version", L"Included", L"Rating" }), HeaderCaptions());
    m_grid.SetColumnVisible(kVersion, false);
    EXPECT_EQ((Captions { L"Name", L"Included", L"Rating" }), HeaderCaptions());
    // Showing Key puts it back at its place in the column order, before Name, not at the end.
    m_grid.SetColumnVisible(kKey, true);
    EXPECT_EQ((Captions { L"Key", L"Name", L"Included", L"Rating" }), HeaderCaptions());
    m_grid.SetColumnVisible(kVersion, true);
    m_grid.SetColumnVisible(kKey, false);
    EXPECT_EQ((Captions { L"Name", L"Version", L"Included", L"Rating" }), HeaderCaptions());

    // MoveColumn takes a model column and a shown position; here Rating goes to the front.
    m_grid.MoveColumn(kRating, 0);
    EXPECT_EQ((Captions { L"Rating", L"Name", L"Version", L"Included" }), HeaderCaptions());

    // The user drags Included to the front and widens Name.
    int order[] = { 3, 0, 1, 2 };
    // After the move the list's columns are indexed in shown order: 0 Rating, 1 Name, 2 Version, 3
    // Included. The order array puts item 3, Included, first, and list column 1 is Name.
    ASSERT_TRUE(ListView_SetColumnOrderArray(List(), 4, order));
    ListView_SetColumnWidth(List(), 1, 150);
    // SyncColumnState copies the list's column order and widths into the model.
    m_grid.SyncColumnState();
    const ReportColumns& columns = m_grid.Model().Columns();
    // The hidden Key column keeps a place in the model order, here between Included and Rating.
    EXPECT_EQ((std::vector<int> { kIncluded, kKey, kRating, kName, kVersion }), columns.Order());
    EXPECT_EQ(150, columns.At(kName).width);
    // Rebuilding from the model gives the user's layout back: Name, now third of the shown
    // columns, is still 150 wide.
    m_grid.RebuildColumns();
    EXPECT_EQ((Captions { L"Included", L"Rating", L"Name", L"Version" }), HeaderCaptions());
    EXPECT_EQ(150, ListView_GetColumnWidth(List(), 2));

    // Never narrower than the minimum, however the header is asked.
    HDITEMW narrow {};
    // Header item 1 is Rating, with a minimum of 60. The width of 10 goes straight to the header,
    // not through the list.
    narrow.mask = HDI_WIDTH;
    narrow.cxy = 10;
    Header_SetItem(Header(), 1, &narrow);
    EXPECT_GE(ListView_GetColumnWidth(List(), 1), 60);
}

// The header paints with its list: after a new size (a maximised window) and
// after new columns it has something to paint, however it stood before.
TEST_F(ReportGridTest, TheHeaderRepaintsWithItsList)
{
    // The frame is shown and fully painted first, so any update region on the header afterwards
    // comes from the change alone.
    ShowWindow(m_frame.Hwnd(), SW_SHOW);
    RedrawWindow(m_frame.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    const auto headerToPaint = [&] {
        RECT pending {};
        // FALSE asks for the update region without erasing the background.
        return GetUpdateRect(Header(), &pending, FALSE) != FALSE;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        { "wider and higher", [&] { SetWindowPos(List(), nullptr, 0, 0, 900, 500, SWP_NOMOVE | SWP_NOZORDER); } },
        { "narrower", [&] { SetWindowPos(List(), nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER); } },
        { "a column hidden", [&] { m_grid.SetColumnVisible(kVersion, false); } },
        { "a column shown", [&] { m_grid.SetColumnVisible(kVersion, true); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with nothing pending on the header, so the change itself must
        // invalidate it.
        ValidateRect(Header(), nullptr);
        ASSERT_FALSE(headerToPaint());
        c.change();
        EXPECT_TRUE(headerToPaint());
    }
}

TEST_F(ReportGridTest, ColumnTooltipsShowOverTheirHeadersWhereverTheyAre)
{
    EXPECT_EQ(nullptr, m_grid.HeaderTooltip()); // no column asks for one
    ReportColumns& columns = m_grid.Model().Columns();
    const std::map<int, std::wstring> texts
        = { { kKey, L"Sort by: Key" }, { kName, L"Sort by: Name" }, { kRating, L"Sort by: Rating" } };
    for (const auto& text : texts)
        columns.At(text.first).tooltip = text.second;
    // RebuildColumns makes the header tooltip from the texts just set.
    m_grid.RebuildColumns();
    ASSERT_NE(nullptr, m_grid.HeaderTooltip());
    {
        SCOPED_TRACE("built");
        ExpectTipsOverTheHeaderItems(texts);
    }
    // After these three changes Rating moves from header item 3 to item 0, Key takes item 1, and
    // Name loses its tool.
    m_grid.SetColumnVisible(kKey, true);
    m_grid.SetColumnVisible(kName, false);
    m_grid.MoveColumn(kRating, 0);
    {
        SCOPED_TRACE("shown, hidden and moved");
        ExpectTipsOverTheHeaderItems(texts);
    }
    // The user widens a column: the tools right of it move along.
    ListView_SetColumnWidth(List(), 0, 170);
    // Polls until tool 1 covers item 1's new rectangle, and only then runs the full check.
    EXPECT_TRUE(WaitFor([&] {
        RECT rect {};
        Header_GetItemRect(Header(), 1, &rect);
        std::map<UINT_PTR, STip> tips = HeaderTips();
        return tips.count(1) == 1 && EqualRect(&rect, &tips[1].rect);
    }));
    {
        SCOPED_TRACE("widened");
        ExpectTipsOverTheHeaderItems(texts);
    }
}

TEST_F(ReportGridTest, DrawnControlsAreHitTestedAndClicked)
{
    std::vector<RECT> painted;
    // The paint callback records each control rectangle and fills it red, so both the rectangles
    // and a screen pixel can be checked.
    m_grid.drawControl = [&](const ReportControlPaint& paint) {
        painted.push_back(paint.rect);
        SetBkColor(paint.dc, RGB(255, 0, 0));
        ExtTextOutW(paint.dc, 0, 0, ETO_OPAQUE, &paint.rect, nullptr, 0, nullptr);
    };
    InvalidateRect(List(), nullptr, TRUE);
    UpdateWindow(List());
    // One control is painted per row: all five rows are drawn and each has a rating cell.
    EXPECT_EQ(5u, painted.size());

    // RowOf gives b's list row in the current, unsorted order.
    int row = m_grid.Model().RowOf(Record(L"b"));
    RECT cell {};
    ASSERT_TRUE(m_grid.CellRect(row, kRating, cell));
    POINT centre { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
    // The hit at the rating cell's centre lands on the control. Its rectangle has the 53 by 10
    // size given in Add.
    ReportHit hit = m_grid.HitTest(centre);
    EXPECT_EQ(Record(L"b"), hit.record);
    EXPECT_EQ(kRating, hit.column);
    EXPECT_TRUE(hit.onControl);
    EXPECT_EQ(53, hit.control.right - hit.control.left);
    EXPECT_EQ(10, hit.control.bottom - hit.control.top);
    // Exactly one painted rectangle equals the hit rectangle, so hit testing and painting place
    // the control alike.
    EXPECT_EQ(
        1, std::count_if(painted.begin(), painted.end(), [&](const RECT& r) { return EqualRect(&r, &hit.control); }));
    // The control's pixels reach the screen (under Wine the window's drawing
    // reaches the display a little later on a loaded machine: poll for it).
    POINT screenPoint = centre;
    ClientToScreen(List(), &screenPoint);
    COLORREF seen = CLR_INVALID;
    EXPECT_TRUE(WaitFor([&] {
        HDC screen = GetDC(nullptr);
        seen = GetPixel(screen, screenPoint.x, screenPoint.y);
        ReleaseDC(nullptr, screen);
        return seen == RGB(255, 0, 0);
    }));
    EXPECT_EQ(RGB(255, 0, 0), seen);
    // A screenshot of the frame is saved as a file. A failure to write it marks the test failed
    // but does not stop it.
    EXPECT_TRUE(e2e::Screenshot(m_frame.Hwnd(), e2e::ArtefactFolder() + L"\\report-grid.png"));

    // Two pixels in from the cell's left edge is still the Rating column, but outside the control.
    ReportHit beside = m_grid.HitTest(POINT { cell.left + 2, centre.y });
    EXPECT_EQ(kRating, beside.column);
    EXPECT_FALSE(beside.onControl);

    // A click on the control raises its event.
    std::vector<ReportHit> clicks;
    m_grid.onControlClick = [&](const ReportHit& h) { clicks.push_back(h); };
    // The messages are posted, not sent, so both go through the queue like a real click. The wait
    // below gives them time to be handled.
    PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    PostMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    ASSERT_TRUE(WaitFor([&] { return !clicks.empty(); }, 5000));
    EXPECT_EQ(Record(L"b"), clicks[0].record);
    // The click point is reported in the same coordinates as the control rectangle, so its offset
    // into the control equals the centre's.
    EXPECT_EQ(centre.x - hit.control.left, clicks[0].point.x - clicks[0].control.left);
}

TEST_F(ReportGridTest, ClickOnACheckBoxFlipsIt)
{
    std::vector<std::pair<ReportRecord*, int>> changes;
    m_grid.onCheckChanged = [&](ReportRecord& record, int column) { changes.emplace_back(&record, column); };
    // Record a starts checked, so a working click leaves it unchecked.
    int row = m_grid.Model().RowOf(Record(L"a"));
    RECT cell {};
    ASSERT_TRUE(m_grid.CellRect(row, kIncluded, cell));
    POINT centre { (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 };
    // The cell's centre is on the check box itself, not only in its column.
    EXPECT_TRUE(m_grid.HitTest(centre).onCheck);
    PostMessageW(List(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    PostMessageW(List(), WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    ASSERT_TRUE(WaitFor([&] { return !changes.empty(); }, 5000));
    EXPECT_EQ(Record(L"a"), changes[0].first);
    EXPECT_EQ(kIncluded, changes[0].second);
    // Cell 3 is the Included column; the click turned a's true into false.
    EXPECT_FALSE(Record(L"a")->Cell(3)->IsChecked());
}

TEST_F(ReportGridTest, ContextMenusKnowTheirColumnOrRow)
{
    // -2 stays if no header callback arrives.
    int headerColumn = -2;
    ReportRecord* rowRecord = nullptr;
    m_grid.onHeaderContextMenu = [&](int column, POINT) { headerColumn = column; };
    m_grid.onRowContextMenu = [&](const ReportHit& hit, POINT) { rowRecord = hit.record; };

    RECT item {};
    // Header item 1 is Version because Key is hidden. The callback must report the model column
    // kVersion, not the list index 1.
    Header_GetItemRect(Header(), 1, &item);
    POINT inHeader { (item.left + item.right) / 2, (item.top + item.bottom) / 2 };
    // WM_CONTEXTMENU carries screen coordinates, with wParam naming the window clicked, here the
    // header.
    ClientToScreen(Header(), &inHeader);
    SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Header()), MAKELPARAM(inHeader.x, inHeader.y));
    EXPECT_EQ(kVersion, headerColumn);

    RECT rowRect {};
    // The expectation asks the model for the record at list row 3 rather than naming a key.
    ListView_GetItemRect(List(), 3, &rowRect, LVIR_BOUNDS);
    POINT inRow { rowRect.left + 20, (rowRect.top + rowRect.bottom) / 2 };
    ClientToScreen(List(), &inRow);
    SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), MAKELPARAM(inRow.x, inRow.y));
    EXPECT_EQ(m_grid.Model().RowRecord(3), rowRecord);
}

// The context-menu key and Shift+F10 (a point of -1, -1): below the selected
// row, the one the commands act on, also when another row has the focus; at
// the list's top-left while no row is selected or the selected one is out of view.
TEST_F(ReportGridTest, AContextMenuFromTheKeyboardOpensBelowTheSelectedRow)
{
    ReportHit got;
    POINT at {};
    m_grid.onRowContextMenu = [&](const ReportHit& hit, POINT screen) {
        got = hit;
        at = screen;
    };
    // The expected point for a row is the left and bottom of its label, in screen coordinates.
    auto belowRow = [&](int row) {
        RECT label {};
        ListView_GetItemRect(List(), row, &label, LVIR_LABEL);
        POINT point { label.left, label.bottom };
        ClientToScreen(List(), &point);
        return point;
    };
    auto topLeft = [&] {
        POINT point { 0, 0 };
        ClientToScreen(List(), &point);
        return point;
    };
    RECT full {};
    GetWindowRect(List(), &full);
    // The list's rectangle is kept in the frame's client coordinates, so MoveWindow can restore it
    // exactly.
    MapWindowPoints(nullptr, m_frame.Hwnd(), reinterpret_cast<POINT*>(&full), 2);
    RECT oneRow {};
    // Row 0's bounds are in list client coordinates, so its bottom includes the header's height.
    ListView_GetItemRect(List(), 0, &oneRow, LVIR_BOUNDS);
    const struct {
        const char* name;
        int selected; // -1: none
        int focused;
        bool shortList; // the list shows its header and about one row
        int expectedRow; // -1: at the top-left, no record
    } rows[] = {
        { "a selected row", 2, 2, false, 2 },
        { "another row has the focus", 1, 4, false, 1 },
        { "no row selected", -1, 3, false, -1 },
        { "the selected row out of view", 4, 4, true, -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The short list holds the header, one row and half of the next, so row 4 is out of view.
        // Every other case uses the full height.
        MoveWindow(List(), full.left, full.top, full.right - full.left,
            row.shortList ? oneRow.bottom + (oneRow.bottom - oneRow.top) / 2 : full.bottom - full.top, TRUE);
        // Index -1 clears selection and focus on every row before the case sets its own.
        ListView_SetItemState(List(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (row.selected >= 0)
            ListView_SetItemState(List(), row.selected, LVIS_SELECTED, LVIS_SELECTED);
        ListView_SetItemState(List(), row.focused, LVIS_FOCUSED, LVIS_FOCUSED);
        // Scrolling to row 0 makes each case start from the top of the list.
        ListView_EnsureVisible(List(), 0, FALSE);
        got = ReportHit();
        // The point -1, -1 is what the keyboard sends.
        SendMessageW(List(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List()), MAKELPARAM(-1, -1));
        const POINT expected = row.expectedRow >= 0 ? belowRow(row.expectedRow) : topLeft();
        EXPECT_EQ(expected.x, at.x);
        EXPECT_EQ(expected.y, at.y);
        if (row.expectedRow >= 0) {
            EXPECT_EQ(m_grid.Model().RowRecord(static_cast<size_t>(row.expectedRow)), got.record);
        }
    }
    // Restores the list's full height after the short case.
    MoveWindow(List(), full.left, full.top, full.right - full.left, full.bottom - full.top, TRUE);
}

TEST_F(ReportGridTest, RemovingTheFocusedRecordClearsTheFocus)
{
    std::vector<ReportRecord*> focus;
    m_grid.onFocusChanged = [&](ReportRecord* record) { focus.push_back(record); };
    ASSERT_TRUE(m_grid.SelectRecord(Record(L"d")));
    // SelectRecord focuses d and reports it once.
    ASSERT_EQ((std::vector<ReportRecord*> { Record(L"d") }), focus);
    // Removing d from the model leaves the list with five items until Populate runs.
    m_grid.Model().Remove(Record(L"d"));
    wchar_t text[64] = L"x";
    ListView_GetItemText(List(), 3, 0, text, 64); // the removed record's row shows nothing until Populate
    EXPECT_STREQ(L"", text);
    m_grid.Populate();
    // Populate drops the row. With the focused record gone, the focus is cleared and null is
    // reported as a second event.
    EXPECT_EQ(4, ListView_GetItemCount(List()));
    EXPECT_EQ(nullptr, m_grid.FocusedRecord());
    EXPECT_EQ(2u, focus.size());
    EXPECT_EQ(nullptr, focus.back());
}

// A selected row is highlighted from each cell's start: the list keeps no
// icon room in the cells after the first column, and the grid draws the
// icons of such cells itself.
TEST_F(ReportGridTest, ASelectedRowIsHighlightedFromEachCellsStartAndCellIconsAreDrawn)
{
    const COLORREF red = RGB(255, 0, 0);
    // Builds a 16 by 16 image filled red. The mask colour is magenta, which the bitmap never
    // contains, so the whole icon is opaque.
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 1);
    ASSERT_NE(nullptr, images);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HDC paint = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(paint, bitmap);
    const RECT whole { 0, 0, 16, 16 };
    SetBkColor(paint, red);
    ExtTextOutW(paint, 0, 0, ETO_OPAQUE, &whole, nullptr, 0, nullptr);
    SelectObject(paint, old);
    DeleteDC(paint);
    ReleaseDC(nullptr, screen);
    ImageList_AddMasked(images, bitmap, RGB(255, 0, 255));
    DeleteObject(bitmap);
    m_grid.SetImageList(images);
    // d's Version cell loses its text and shows image 0, giving a cell with only an icon in a
    // column after the first.
    ReportCell& marked = *Record(L"d")->Cell(kVersion);
    marked.text.clear();
    marked.icon = 0;

    // The list has the keyboard focus, so its selected row is drawn in the COLOR_HIGHLIGHT colour
    // the check expects.
    SetFocus(List());
    ASSERT_TRUE(m_grid.SelectRecord(Record(L"b")));
    InvalidateRect(List(), nullptr, TRUE);
    UpdateWindow(List());
    const auto pixel = [&](int row, int column, int offset) -> COLORREF {
        RECT cell {};
        if (!m_grid.CellRect(row, column, cell))
            return CLR_INVALID;
        POINT point { cell.left + offset, (cell.top + cell.bottom) / 2 };
        ClientToScreen(List(), &point);
        HDC dc = GetDC(nullptr);
        const COLORREF seen = GetPixel(dc, point.x, point.y);
        ReleaseDC(nullptr, dc);
        return seen;
    };
    const int selected = m_grid.Model().RowOf(Record(L"b"));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // One pixel in from the Version cell's left edge must already be highlight, so no icon room is
    // left unhighlighted.
    EXPECT_TRUE(WaitFor([&] { return pixel(selected, kVersion, 1) == highlight; }))
        << std::hex << pixel(selected, kVersion, 1) << " for " << highlight;
    RECT bounds {};
    RECT label {};
    const int versionPlace = 1; // the key column is hidden
    ASSERT_TRUE(ListView_GetSubItemRect(List(), selected, versionPlace, LVIR_BOUNDS, &bounds));
    ASSERT_TRUE(ListView_GetSubItemRect(List(), selected, versionPlace, LVIR_LABEL, &label));
    // The label starting at the bounds' left edge shows that the list keeps no icon room in this
    // cell.
    EXPECT_EQ(bounds.left, label.left);
    const int iconRow = m_grid.Model().RowOf(Record(L"d"));
    // Eight pixels in lies inside the 16-pixel icon, which must be drawn red.
    EXPECT_TRUE(WaitFor([&] { return pixel(iconRow, kVersion, 8) == red; })) << std::hex << pixel(iconRow, kVersion, 8);
    // The grid lets go of the image list before the test destroys it.
    m_grid.SetImageList(nullptr);
    ImageList_Destroy(images);
}

TEST_F(ReportGridTest, ImageListStaysTheCallersWhenTheGridGoes)
{
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_NE(nullptr, images);
    {
        ReportGrid grid;
        ASSERT_TRUE(grid.Create(m_frame.Hwnd(), kGridId + 1, RECT { 0, 0, 100, 100 }, false));
        grid.SetImageList(images);
        // The grid's window is destroyed inside the scope, and the grid object itself at the
        // scope's end.
        DestroyWindow(grid.Hwnd());
    }
    int width = 0;
    int height = 0;
    // The image list still answers after both, so neither destroyed it; the test then destroys it
    // once.
    EXPECT_TRUE(ImageList_GetIconSize(images, &width, &height)); // destroyed once, by its owner
    EXPECT_EQ(16, width);
    ImageList_Destroy(images);
}

} // namespace

// The rows of a program list: what each cell shows and sorts by, the status
// cell, and which programs the display filter shows.
#include "inventory/model/DisplayFilter.h"
#include "views/programlist/ProgramListColumns.h"
#include "views/programlist/SoftwareViewRecord.h"
#include "views/controls/ReportButton.h"
#include "views/controls/StarRatingCtrl.h"

#include "kit/app/ResourceChain.h"
#include "kit/controls/ReportModel.h"
#include "res/resource.h"
#include "views/DateText.h"

#include "ListFixtures.h"
#include "TestFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

std::wstring Text(UINT id) { return kit::ResourceChain::String(id); }

// Parses a version text into a CProgramVersion and returns its numeric key, so an expected sort
// value comes from the same parser the record uses rather than from a literal.
double KeyOf(const std::wstring& version)
{
    CProgramVersion parsed;
    parsed.SetText(version, true);
    return parsed.GetKey();
}

// After a search that found no installed version: the registry's stays.
void AsSearchedWithRegistryVersion(CSoftwareItem& item, const wchar_t* version)
{
    // The installed version is cleared before the registry text is set, which leaves
    // HasInstalledVersion false; the filter test asserts exactly that for both searched cases.
    item.SetInstalledVersion(L"");
    item.SetRegVersionText(version, false);
    item.m_nServerUpdate = 1;
}

// Builds one record at a time against the default column set; each record's item is owned by
// m_item.
class SoftwareRecordTest : public testing::Test {
protected:
    // AddDefaults gives the column layout every record here is built against; with it a record has
    // 18 cells.
    SoftwareRecordTest() { m_columns.AddDefaults(); }

    std::unique_ptr<CQlbSoftwareViewRecord> Row(CSoftwareItem* item)
    {
        // reset deletes the item of the previous Row call, so a record from an earlier call must
        // be gone before the next call; the loops below keep that by scoping each record to one
        // iteration.
        m_item.reset(item);
        // The include flag and link mask are handed over when the record is made, so every change
        // to the item must come before Row.
        return std::make_unique<CQlbSoftwareViewRecord>(item, &m_columns, item->m_nIncluded, GetLinkMask(*item));
    }

    CProgramListColumns m_columns;
    std::unique_ptr<CSoftwareItem> m_item;
};

} // namespace

TEST_F(SoftwareRecordTest, CellsShowTheProgram)
{
    // Noon on 15 March 2009 in local time; only an outdated program shows it in the found-on cell.
    const int64_t march15 = LocalTime(2009, 3, 15, 12, 0);
    struct SCase {
        const char* name;
        int state;
        std::function<void(CSoftwareItem&)> prepare;
        int cell;
        std::wstring text;
        double value;
    };
    const std::wstring unknown = Text(IDS_UNKNOWN);
    // A value of -1 means the sort value is not checked. The found-on value packs the date as
    // year*4096 + month*256 + day: 2009*4096 = 8228864, plus 768, plus 15, gives 8229647. A name
    // holding "%" and "%s" must come out verbatim. The default found-on time and a current program
    // both leave the date cell empty with value 0.
    const SCase cases[] = {
        { "current without current version shows installed", STATE_CURRENT, nullptr, CELL_CURRENT_VERSION, L"1.0",
            KeyOf(L"1.0") },
        { "outdated shows current version", STATE_UPDATE_AVAILABLE, nullptr, CELL_CURRENT_VERSION, L"2.0", -1 },
        { "unknown without current version", STATE_UNKNOWN_TO_SERVICE, nullptr, CELL_CURRENT_VERSION, unknown, 0 },
        { "version not detected", STATE_VERSION_UNKNOWN, nullptr, CELL_CURRENT_VERSION, unknown, 0 },
        { "unknown to the service after a search: the registry version", STATE_UNKNOWN_TO_SERVICE,
            [](CSoftwareItem& item) { AsSearchedWithRegistryVersion(item, L"2.5"); }, CELL_INSTALLED_VERSION, L"2.5",
            KeyOf(L"2.5") },
        { "not detected by the service after a search", STATE_VERSION_UNKNOWN,
            [](CSoftwareItem& item) { AsSearchedWithRegistryVersion(item, L"2.5"); }, CELL_INSTALLED_VERSION, L"", -1 },
        { "no minor update", STATE_CURRENT, nullptr, CELL_MINOR_UPDATE, unknown, 0 },
        { "percent in the name", STATE_CURRENT, [](CSoftwareItem& item) { item.SetDisplayName(L"100% Tool %s"); },
            CELL_NAME, L"100% Tool %s", -1 },
        { "found on, outdated", STATE_UPDATE_AVAILABLE, [&](CSoftwareItem& item) { item.m_tFoundOn = march15; },
            CELL_FOUND_ON, FormatCalendarDate(2009, 3, 15, L"%x"), 2009 * 4096 + 3 * 256 + 15 },
        { "found on, current", STATE_CURRENT, [&](CSoftwareItem& item) { item.m_tFoundOn = march15; }, CELL_FOUND_ON,
            L"", 0 },
        { "found on 1 January 1990", STATE_UPDATE_AVAILABLE,
            [](CSoftwareItem& item) { item.m_tFoundOn = CSoftwareItem::DefaultFoundOnTime(); }, CELL_FOUND_ON, L"", 0 },
        { "no news", STATE_CURRENT, nullptr, CELL_NEWS, L"", 0 },
        { "key", STATE_CURRENT, nullptr, CELL_KEY, L"key", 0 },
    };
    // Each case starts from a fresh item, so one case's prepare step never leaks into the next.
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        CSoftwareItem* item = MakeProgram(L"key", L"Name", row.state);
        if (row.prepare)
            row.prepare(*item);
        auto record = Row(item);
        // ASSERT ends the case before Cell could read an index past the record's cells.
        ASSERT_EQ(18u, record->CellCount());
        const kit::ReportCell& cell = *record->Cell(row.cell);
        EXPECT_EQ(row.text, cell.text);
        // Skipped for the -1 cases, whose sort value depends on the version parser or is not
        // defined for the cell.
        if (row.value >= 0) {
            EXPECT_EQ(row.value, cell.value);
        }
        // None of these text cells hosts a drawn control; kind 0 means none.
        EXPECT_EQ(0, cell.control.kind);
    }
}

TEST_F(SoftwareRecordTest, BoldGreyAndEmptyCellsByStatus)
{
    // Walks every status value from STATE_CURRENT to STATE_NOT_INSTALLED, one record per status.
    for (int state = STATE_CURRENT; state <= STATE_NOT_INSTALLED; ++state) {
        SCOPED_TRACE(state);
        CSoftwareItem* item = MakeProgram(L"key", L"Name", state);
        // The parent key name feeds the program cell, which must be blank for a program that is
        // not installed.
        item->SetParentKeyName(L"Parent");
        auto record = Row(item);
        ASSERT_EQ(state, record->GetStatus());
        // Only an outdated program is bold, in all four cells checked.
        for (int cell : { CELL_NAME, CELL_PUBLISHER, CELL_INSTALLED_VERSION, CELL_FOUND_ON })
            EXPECT_EQ(state == STATE_UPDATE_AVAILABLE, record->Cell(cell)->bold) << cell;
        const bool grey = state == STATE_NOT_INSTALLED;
        for (int cell : { CELL_NAME, CELL_PUBLISHER, CELL_INSTALLED_VERSION })
            EXPECT_EQ(grey ? kNotInstalledColor : CLR_DEFAULT, record->Cell(cell)->color) << cell;
        EXPECT_EQ(L"Name", record->Cell(CELL_NAME)->text);
        EXPECT_EQ(L"key", record->Cell(CELL_KEY)->text);
        EXPECT_EQ(grey ? L"" : L"Parent", record->Cell(CELL_PROGRAM)->text);
        // The include cell has no check box for a program that is not installed, is unchecked when
        // it is excluded, and checked otherwise.
        EXPECT_EQ(grey ? kit::CheckState::None
                       : (state == STATE_EXCLUDED ? kit::CheckState::Unchecked : kit::CheckState::Checked),
            record->Cell(CELL_INCLUDE)->check);
        // A program that is not installed here shows nothing beyond its name, publisher and version.
        for (int cell = CELL_CURRENT_VERSION; cell <= CELL_DIRECT_DOWNLOAD && grey; ++cell) {
            const kit::ReportCell& shown = *record->Cell(cell);
            EXPECT_TRUE(shown.text.empty() && shown.control.kind == 0 && shown.value == 0) << cell;
        }
        // These cells are empty exactly when the program is not installed; otherwise they show at
        // least the unknown text.
        for (int cell : { CELL_CURRENT_VERSION, CELL_MINOR_UPDATE })
            EXPECT_EQ(grey, record->Cell(cell)->text.empty()) << cell;
        // These cells host a control, and only a program that is not installed has none.
        for (int cell : { CELL_SECURITY_LEVEL, CELL_YOUR_RATING, CELL_AVERAGE_RATING })
            EXPECT_EQ(grey, record->Cell(cell)->control.kind == 0) << cell;
    }
}

TEST_F(SoftwareRecordTest, LinksNewsAndRatingsHostControls)
{
    // One info link, two download links and a news id; the second download link is what adds
    // LINK_DIRECT_DOWNLOAD to the mask, and its URL ends up on the direct-download button.
    CSoftwareItem* item = MakeProgram(L"key", L"Name", STATE_UPDATE_AVAILABLE);
    SInfoInfos info;
    info.m_sUrl = L"http://info.example/";
    item->AddInfoInfo(info);
    SDownloadInfos download;
    download.m_sUrl = L"http://download.example/";
    item->AddDownloadInfo(download);
    download.m_sUrl = L"http://download.example/direct";
    item->AddDownloadInfo(download);
    item->AddNewsId(42);
    item->m_nUserRating = 0;
    item->m_nUserRatingLoc = 4; // "your rating" falls back to the local one
    item->m_nAvRating = 3;
    // The level strip is expected to read 5 from this security value of 7.
    item->m_nSecurity = 7;
    auto record = Row(item);
    EXPECT_EQ(LINK_INFO | LINK_DOWNLOAD | LINK_NEWS | LINK_DIRECT_DOWNLOAD, record->m_nLinkMask);
    struct SRow {
        int cell;
        int kind;
        UINT tooltip;
    };
    // A row with kind 0 and tooltip 0, the purchase cell, must have no control, an empty tooltip
    // and no hosted control object.
    for (const SRow& row : { SRow { CELL_SECURITY_LEVEL, CONTROL_LEVEL, IDS_COL_SECURITY_LEVEL },
             SRow { CELL_INFO, CONTROL_BUTTON, IDS_COL_INFORMATION }, SRow { CELL_NEWS, CONTROL_BUTTON, IDS_COL_NEWS },
             SRow { CELL_DOWNLOAD, CONTROL_BUTTON, IDS_COL_DOWNLOAD }, SRow { CELL_PURCHASE, 0, 0 },
             SRow { CELL_YOUR_RATING, CONTROL_RATING, IDS_COL_YOUR_RATING },
             SRow { CELL_AVERAGE_RATING, CONTROL_RATING, IDS_COL_AVERAGE_RATING },
             SRow { CELL_DIRECT_DOWNLOAD, CONTROL_BUTTON, IDS_COL_DIRECT_DOWNLOAD } }) {
        SCOPED_TRACE(row.cell);
        const kit::ReportCell& cell = *record->Cell(row.cell);
        EXPECT_EQ(row.kind, cell.control.kind);
        EXPECT_EQ(row.tooltip ? Text(row.tooltip) : L"", record->TooltipOf(row.cell));
        // A hosted control object exists exactly for cells with a non-zero control kind.
        EXPECT_EQ(row.kind != 0, record->HostedControl(row.cell) != nullptr);
    }
    // A rating cell carries a single space as text and the rating as its sort value.
    EXPECT_EQ(L" ", record->Cell(CELL_YOUR_RATING)->text);
    EXPECT_EQ(4, record->Cell(CELL_YOUR_RATING)->value);
    EXPECT_EQ(3, record->Cell(CELL_AVERAGE_RATING)->value);
    // These casts rely on the control kinds checked in the loop above.
    auto* news = static_cast<CReportButton*>(record->HostedControl(CELL_NEWS));
    EXPECT_EQ(42, news->m_nNewsId);
    EXPECT_EQ(BUTTON_NEWS, news->GetKind());
    auto* direct = static_cast<CReportButton*>(record->HostedControl(CELL_DIRECT_DOWNLOAD));
    EXPECT_EQ(L"http://download.example/direct", direct->m_sLink);
    EXPECT_EQ(L"key", direct->m_sKey);
    EXPECT_EQ(CELL_DIRECT_DOWNLOAD, direct->m_nColumn);
    auto* yours = static_cast<CStarRatingCtrl*>(record->HostedControl(CELL_YOUR_RATING));
    EXPECT_TRUE(yours->m_bChangeable);
    EXPECT_FALSE(static_cast<CStarRatingCtrl*>(record->HostedControl(CELL_AVERAGE_RATING))->m_bChangeable);
    EXPECT_EQ(5, static_cast<CRowStripControl*>(record->HostedControl(CELL_SECURITY_LEVEL))->GetValue());
}

TEST_F(SoftwareRecordTest, StatusCellShowsAndSortsByPriority)
{
    struct SRow {
        int status;
        UINT tooltip;
        int icon;
        int priority;
    };
    // Icon -1 means the ignored status draws no icon; priority is the sort value, outdated 1 first
    // and ignored 6 last.
    const SRow rows[] = {
        { STATE_CURRENT, IDS_STATE_CURRENT, 4, 2 },
        { STATE_UPDATE_AVAILABLE, IDS_STATE_OUTDATED, 6, 1 },
        { STATE_VERSION_UNKNOWN, IDS_STATE_NOT_DETECTED, 7, 3 },
        { STATE_UNKNOWN_TO_SERVICE, IDS_STATE_UNKNOWN, 0, 4 },
        { STATE_EXCLUDED, IDS_STATE_IGNORED, -1, 6 },
        { STATE_NOT_INSTALLED, IDS_STATE_NOT_INSTALLED, 8, 5 },
    };
    // A one-column model whose only column reads the status cell; each loop round adds a row with
    // just that cell filled.
    kit::ReportModel model;
    kit::ReportColumn status;
    status.itemIndex = CELL_STATUS;
    model.Columns().Add(status);
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.status);
        kit::ReportCell cell;
        // SetStatusCell must clear this text: the status shows as an icon, and its tooltip comes
        // from the record, not the cell.
        cell.text = L"old";
        SetStatusCell(cell, row.status);
        EXPECT_EQ(L"", cell.text);
        // A record with the same status is made to read the tooltip, which the bare cell cannot
        // give.
        std::unique_ptr<CQlbSoftwareViewRecord> record = Row(MakeProgram(L"key", L"Name", row.status));
        EXPECT_EQ(Text(row.tooltip), record->TooltipOf(CELL_STATUS));
        EXPECT_EQ(row.icon, cell.icon);
        EXPECT_EQ(row.priority, cell.value);
        // CELL_COUNT cells keep the column's item index in range for every row.
        std::vector<kit::ReportCell> cells(CELL_COUNT);
        cells[CELL_STATUS] = cell;
        model.Add(cells);
    }
    // Status 9 is outside the table, so the second call leaves the priority 6 that status 4 set.
    kit::ReportCell other;
    SetStatusCell(other, 4);
    SetStatusCell(other, 9);
    EXPECT_EQ(6, other.value); // kept
    std::unique_ptr<CQlbSoftwareViewRecord> record = Row(MakeProgram(L"key", L"Name", STATE_CURRENT));
    // A record with such a status gives no status tooltip.
    record->SetStatus(9);
    EXPECT_EQ(L"", record->TooltipOf(CELL_STATUS));
    EXPECT_EQ(Text(IDS_INCLUDE_ON_TIP), record->TooltipOf(CELL_INCLUDE));
    // Unchecking the include cell switches its tooltip to the off tip; a cell without a tip, like
    // the name, gives an empty string.
    SetIncludeCell(*record->Cell(CELL_INCLUDE), false);
    EXPECT_EQ(Text(IDS_INCLUDE_OFF_TIP), record->TooltipOf(CELL_INCLUDE));
    EXPECT_EQ(L"", record->TooltipOf(CELL_NAME));

    // Rows were added in table order; sorting column 0 ascending by value puts them in priority
    // order.
    model.SetSort(0, true);
    model.Populate();
    std::vector<int> order;
    for (size_t row = 0; row < model.RowCount(); ++row)
        order.push_back(static_cast<int>(model.RowRecord(row)->Cell(CELL_STATUS)->value));
    EXPECT_EQ((std::vector<int> { 1, 2, 3, 4, 5, 6 }), order); // outdated first, ignored last
}

TEST(DisplayFilterTest, MaskAndFlagsHidePrograms)
{
    // The first value of each filter is the status mask; the cases show the second one deciding
    // rows without an installed version and the third deciding system programs.
    struct SCase {
        int state;
        bool noVersion;
        bool system;
        SFilterSettings filter;
        bool shown;
        bool searched; // searched, no installed version; registry version 2.5
    };
    // 62 is 63 without its lowest bit and hides the current program; 63 & ~16 hides the excluded
    // one, which 16 alone shows. The two searched cases mirror the record test: an unknown program
    // shows its registry version 2.5 and stays, while a not detected one shows an empty version
    // and is hidden.
    const SCase cases[] = {
        { STATE_CURRENT, false, false, { 63, 1, 0 }, true, false },
        { STATE_CURRENT, false, false, { 62, 1, 0 }, false, false },
        { STATE_UPDATE_AVAILABLE, false, false, { 2, 0, 0 }, true, false },
        { STATE_EXCLUDED, false, false, { 63 & ~16u, 1, 0 }, false, false },
        { STATE_EXCLUDED, false, false, { 16, 1, 0 }, true, false },
        { STATE_NOT_INSTALLED, false, false, { 31, 1, 1 }, false, false },
        { STATE_VERSION_UNKNOWN, true, false, { 63, 1, 0 }, true, false },
        { STATE_VERSION_UNKNOWN, true, false, { 63, 0, 0 }, false, false },
        { STATE_UNKNOWN_TO_SERVICE, false, true, { 63, 1, 0 }, false, false },
        { STATE_UNKNOWN_TO_SERVICE, false, true, { 63, 1, 1 }, true, false },
        { STATE_CURRENT, false, true, { 63, 0, 1 }, true, false },
        // The version a row shows decides, not only the service's.
        { STATE_UNKNOWN_TO_SERVICE, true, false, { 63, 0, 0 }, true, true },
        { STATE_VERSION_UNKNOWN, true, false, { 63, 0, 0 }, false, true },
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << " mask " << row.filter.m_mask);
        std::unique_ptr<CSoftwareItem> item(MakeProgram(L"k", L"n", row.state));
        item->m_nSystemProgram = row.system ? 1 : 0;
        if (row.searched)
            AsSearchedWithRegistryVersion(*item, L"2.5");
        // Confirms the item really has, or lacks, an installed version as the case claims before
        // the filter result is judged.
        ASSERT_EQ(row.noVersion, !item->HasInstalledVersion());
        EXPECT_EQ(!row.shown, IsHiddenByDisplayFilter(row.filter, *item));
    }
}

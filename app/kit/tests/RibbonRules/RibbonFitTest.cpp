// The ribbon's layout rules without a window: how groups shrink to fit the
// ribbon's width, and where a group's controls stand at each size.
#include "kit/controls/RibbonFit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using kit::RibbonGroupSize;
using kit::RibbonLook;

namespace {

const RibbonGroupSize F = RibbonGroupSize::Full;
const RibbonGroupSize S = RibbonGroupSize::Small;
const RibbonGroupSize P = RibbonGroupSize::Compact;
const RibbonGroupSize C = RibbonGroupSize::Collapsed;

// Six pixels a character; "&" prefixes do not count.
int Measure(const std::wstring& text) { return static_cast<int>(kit::RemovePrefix(text).size()) * 6; }

TEST(RibbonFitTest, GroupsShrinkFromTheRightStepByStepAndGrowBack)
{
    // Widths at Full, Small, Compact, Collapsed.
    const std::vector<std::array<int, kit::kRibbonGroupSizes>> widths {
        { 200, 150, 80, 60 },
        { 100, 100, 50, 60 }, // no large control; collapsing would widen it
        { 300, 200, 100, 70 },
    };
    const struct {
        int available;
        std::vector<RibbonGroupSize> sizes;
    } rows[] = {
        { 1400, { F, F, F } }, { 600, { F, F, F } }, { 599, { F, F, S } }, // the right end first
        { 500, { F, F, S } }, { 499, { S, F, S } }, // the middle group has nothing large: it stays as it is
        { 450, { S, F, S } }, { 449, { S, F, P } }, // then compact, again from the right
        { 350, { S, F, P } }, { 349, { S, P, P } }, { 300, { S, P, P } }, { 299, { P, P, P } },
        { 229, { P, P, C } }, // then collapsed; the middle one would grow and stays compact
        { 199, { C, P, C } }, { 10, { C, P, C } }, // nothing narrower is left
        { 1000, { F, F, F } }, // growing undoes every step
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.available);
        EXPECT_EQ(row.sizes, kit::FitRibbonGroups(widths, row.available));
    }
    EXPECT_TRUE(kit::FitRibbonGroups({}, 100).empty());
}

TEST(RibbonFitTest, LargeCaptionsTakeTheNarrowerOfOneAndTwoLines)
{
    const struct {
        const wchar_t* caption;
        int maxLines;
        int arrow;
        std::vector<std::wstring> lines;
    } rows[] = {
        { L"&Search for updates", 2, 0, { L"&Search for", L"updates" } },
        { L"Download Quellbrook Packs", 2, 0, { L"Download", L"Quellbrook Packs" } },
        { L"Import", 2, 0, { L"Import" } },
        { L"Search for updates", 1, 0, { L"Search for updates" } },
        // A pop-up's arrow follows the last line, alone on the second one for a word.
        { L"Columns", 2, 10, { L"Columns", L"" } },
        { L"Display filter", 2, 10, { L"Display", L"filter" } },
        { L"Display filter", 1, 10, { L"Display filter" } },
        { L"", 2, 0, { L"" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.caption)));
        EXPECT_EQ(row.lines, kit::SplitLargeCaption(row.caption, row.maxLines, row.arrow, Measure));
    }
}

class RibbonGroupLayoutTest : public testing::Test {
protected:
    RibbonGroupLayoutTest()
    {
        m_metrics.smallImage = 16;
        m_metrics.largeImage = 32;
        m_metrics.lineHeight = 13;
        m_metrics.rowHeight = 22;
        m_metrics.padding = 4;
        m_metrics.columnGap = 2;
        m_metrics.buttonPadding = 4;
        m_metrics.imageGap = 4;
        m_metrics.arrowWidth = 10;
        m_metrics.captionHeight = 17;
        m_metrics.captionMargin = 12;
        // One large button, three small ones (the last a pop-up), a label and an edit box.
        m_controls = {
            { kit::RibbonItemKind::Button, true, L"&Search for updates", 0 },
            { kit::RibbonItemKind::Button, false, L"Refresh news", 0 },
            { kit::RibbonItemKind::Button, false, L"&Stop", 0 },
            { kit::RibbonItemKind::Popup, false, L"Columns", 0 },
            { kit::RibbonItemKind::Label, false, L"Search for software:", 0 },
            { kit::RibbonItemKind::Edit, false, L"", 150 },
        };
    }

    kit::RibbonGroupPlace Layout(RibbonGroupSize size) const
    {
        return kit::LayoutRibbonGroup(m_controls, L"General", size, m_metrics, Measure);
    }

    static int Width(const RECT& rect) { return rect.right - rect.left; }

    kit::RibbonMetrics m_metrics;
    std::vector<kit::RibbonControlSpec> m_controls;
};

TEST_F(RibbonGroupLayoutTest, FullSizeShowsTheLargeCommandBesideColumnsOfThree)
{
    const kit::RibbonGroupPlace place = Layout(F);
    ASSERT_EQ(6u, place.controls.size());
    const auto& large = place.controls[0];
    EXPECT_EQ(RibbonLook::Large, large.look);
    EXPECT_EQ((std::vector<std::wstring> { L"&Search for", L"updates" }), large.lines);
    // Its lines' width (10 characters) and the padding; the whole height of the rows.
    EXPECT_EQ(4, large.rect.left);
    EXPECT_EQ(4 + 60 + 8, large.rect.right);
    EXPECT_EQ(66, large.rect.bottom - large.rect.top);
    // The small ones in one column of equal width beside it, row by row.
    const int column = large.rect.right + 2;
    const int widest = 4 + 16 + 4 + 12 * 6 + 4; // "Refresh news"
    for (size_t i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(RibbonLook::Small, place.controls[i].look);
        EXPECT_EQ(column, place.controls[i].rect.left);
        EXPECT_EQ(widest, Width(place.controls[i].rect));
        EXPECT_EQ(4 + static_cast<int>(i - 1) * 22, place.controls[i].rect.top);
    }
    // The label and the edit box start the next column, each its own width.
    const int next = column + widest + 2;
    EXPECT_EQ(RibbonLook::Label, place.controls[4].look);
    EXPECT_EQ(next, place.controls[4].rect.left);
    EXPECT_EQ(20 * 6 + 4, Width(place.controls[4].rect));
    EXPECT_EQ(RibbonLook::Edit, place.controls[5].look);
    EXPECT_EQ(150, Width(place.controls[5].rect));
    EXPECT_EQ(next + 150 + 4 + 1, place.width);
}

TEST_F(RibbonGroupLayoutTest, EachSmallerSizeIsNarrowerAndShowsLess)
{
    const kit::RibbonGroupPlace full = Layout(F);
    const kit::RibbonGroupPlace small = Layout(S);
    const kit::RibbonGroupPlace compact = Layout(P);
    const kit::RibbonGroupPlace collapsed = Layout(C);
    EXPECT_GT(full.width, small.width);
    EXPECT_GT(small.width, compact.width);
    EXPECT_GT(compact.width, collapsed.width);

    // Small: four commands fill a column of three and start another.
    EXPECT_EQ(RibbonLook::Small, small.controls[0].look);
    EXPECT_EQ(small.controls[0].rect.left, small.controls[2].rect.left);
    EXPECT_GT(small.controls[3].rect.left, small.controls[0].rect.right);
    EXPECT_EQ(4, small.controls[3].rect.top);

    // Compact: images only (a pop-up keeps its arrow), no label, the edit box as it was.
    EXPECT_EQ(RibbonLook::ImageOnly, compact.controls[1].look);
    EXPECT_EQ(4 + 16 + 4, Width(compact.controls[1].rect));
    EXPECT_EQ(4 + 16 + 10 + 4, Width(compact.controls[3].rect));
    EXPECT_EQ(RibbonLook::Hidden, compact.controls[4].look);
    EXPECT_EQ(RibbonLook::Edit, compact.controls[5].look);

    // Collapsed: one button with the group's caption and the arrow; no control shows.
    for (const auto& control : collapsed.controls)
        EXPECT_EQ(RibbonLook::Hidden, control.look);
    EXPECT_EQ((std::vector<std::wstring> { L"General", L"" }), collapsed.collapsedLines);
    EXPECT_EQ(7 * 6 + 8, Width(collapsed.collapsedButton));
    EXPECT_EQ(m_metrics.GroupHeight() - 8, collapsed.collapsedButton.bottom - collapsed.collapsedButton.top);
    EXPECT_EQ(7 * 6 + 8 + 8 + 1, collapsed.width);
}

TEST_F(RibbonGroupLayoutTest, AWideCaptionCentresTheControls)
{
    m_controls = { { kit::RibbonItemKind::Button, false, L"Go", 0 } };
    const kit::RibbonGroupPlace place
        = kit::LayoutRibbonGroup(m_controls, L"Unreferenced entries", P, m_metrics, Measure);
    // 20 characters and the margin; the 24-pixel button in the middle.
    EXPECT_EQ(20 * 6 + 12 + 1, place.width);
    const RECT& button = place.controls[0].rect;
    EXPECT_EQ(24, Width(button));
    EXPECT_NEAR(place.width - 1 - button.right, button.left, 1);
}

TEST(RibbonMetricsTest, RowsMakeRoomForTwoCaptionLinesBelowALargeImage)
{
    const struct {
        int dpi;
        int lineHeight;
        int small;
        int large;
    } rows[]
        = { { 96, 13, 16, 32 }, { 96, 19, 16, 32 }, { 120, 16, 20, 40 }, { 144, 19, 24, 48 }, { 192, 26, 32, 64 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << " DPI, line " << row.lineHeight);
        const kit::RibbonMetrics m = kit::RibbonMetrics::For(row.dpi, row.lineHeight);
        EXPECT_EQ(row.small, m.smallImage);
        EXPECT_EQ(row.large, m.largeImage);
        EXPECT_GE(m.rowHeight, std::max(row.lineHeight, row.small));
        EXPECT_GE(m.ControlsHeight(), 2 * m.largeTop + m.largeImage + 2 * row.lineHeight);
    }
}

TEST(QuickAccessFitTest, TheToolbarTakesWhatTheTabsLeaveAndTheRestGoesIntoItsOverflowMenu)
{
    // Three buttons, 24 + 24 + 60 = 108 pixels; the overflow button is 14.
    const std::vector<int> widths { 24, 24, 60 };
    const struct {
        int available;
        int shown;
        bool overflow;
        int width;
    } rows[] = {
        { 500, 3, false, 108 }, { 108, 3, false, 108 }, // all fit: no overflow button
        { 107, 2, true, 62 }, { 62, 2, true, 62 }, // the last one goes
        { 61, 1, true, 38 }, { 38, 1, true, 38 }, { 37, 0, true, 14 }, { 14, 0, true, 14 }, { 13, 0, false, 0 },
        { 0, 0, false, 0 }, { -50, 0, false, 0 }, // no room even for the overflow button
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.available);
        const kit::QuickAccessFit fit = kit::FitQuickAccess(widths, 14, row.available);
        EXPECT_EQ(row.shown, fit.shown);
        EXPECT_EQ(row.overflow, fit.overflow);
        EXPECT_EQ(row.width, fit.width);
        EXPECT_LE(fit.width, std::max(0, row.available));
        // Placed at its width, the toolbar fits the same way.
        const kit::QuickAccessFit again = kit::FitQuickAccess(widths, 14, fit.width);
        EXPECT_EQ(fit.shown, again.shown);
        EXPECT_EQ(fit.width, again.width);
    }
    const kit::QuickAccessFit empty = kit::FitQuickAccess({}, 14, 100);
    EXPECT_EQ(0, empty.width);
    EXPECT_FALSE(empty.overflow);
}

} // namespace

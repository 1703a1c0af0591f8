// What ends a search or a news refresh: the result text and where it is shown.
#include <gtest/gtest.h>

#include <vector>

#include "res/resource.h"
#include "shell/frame/SearchResult.h"

// withName is true only in rows whose single counted update is a user program. In that case the
// text carries the program's name instead of a number. numbers lists the values put into the text
// in order, so singular texts carry none. For example, {1, 1, true} counts one program and one
// shown system program as 2, which gives IDS_RESULT_N_UPDATES with {2} and no name.
TEST(SearchResultTest, TextByCounts)
{
    const struct {
        int updates;
        int systemUpdates;
        bool showSystem;
        int news;
        bool newsOnly;
        UINT id;
        bool withName;
        std::vector<int> numbers;
    } rows[] = {
        { 0, 0, false, 0, false, IDS_RESULT_NOTHING, false, {} },
        { 1, 0, false, 0, false, IDS_RESULT_1_UPDATE, true, {} },
        { 1, 0, false, 1, false, IDS_RESULT_1_UPDATE_1_NEWS, true, {} },
        { 1, 0, false, 3, false, IDS_RESULT_1_UPDATE_N_NEWS, true, { 3 } },
        { 4, 0, false, 0, false, IDS_RESULT_N_UPDATES, false, { 4 } },
        { 4, 0, false, 1, false, IDS_RESULT_N_UPDATES_1_NEWS, false, { 4 } },
        { 4, 0, false, 2, false, IDS_RESULT_N_UPDATES_N_NEWS, false, { 4, 2 } },
        // System programs count only while the filter shows them.
        { 0, 2, false, 0, false, IDS_RESULT_NOTHING, false, {} },
        { 0, 2, true, 0, false, IDS_RESULT_N_UPDATES, false, { 2 } },
        { 1, 1, true, 0, false, IDS_RESULT_N_UPDATES, false, { 2 } },
        // Nothing updated but news, and the news refresh, speak of news only.
        { 0, 0, false, 1, false, IDS_RESULT_1_NEWS, false, {} },
        { 0, 2, false, 3, false, IDS_RESULT_N_NEWS, false, { 3 } },
        { 0, 0, false, 0, true, IDS_RESULT_NO_NEWS, false, {} },
        { 0, 0, false, 1, true, IDS_RESULT_1_NEWS, false, {} },
        { 0, 0, false, 3, true, IDS_RESULT_N_NEWS, false, { 3 } },
        { 5, 0, false, 3, true, IDS_RESULT_N_NEWS, false, { 3 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.updates << "/" << row.systemUpdates << " system shown " << row.showSystem
                                        << " news " << row.news << " only " << row.newsOnly);
        // Each field is set from the row. Any field left at its default would let one row's
        // meaning depend on SSearchOutcome's initial values.
        SSearchOutcome outcome;
        outcome.updates = row.updates;
        outcome.systemUpdates = row.systemUpdates;
        outcome.showSystemPrograms = row.showSystem;
        outcome.news = row.news;
        outcome.newsOnly = row.newsOnly;
        // In the last row, newsOnly makes the five updates irrelevant: only the three news items
        // decide the text.
        const SResultText text = DecideResultText(outcome);
        EXPECT_EQ(row.id, text.stringId);
        EXPECT_EQ(row.withName, text.withName);
        EXPECT_EQ(row.numbers, text.numbers);
    }
}

// While the window is shown and not minimised, a box appears even with nothing found. When it is
// minimised (SW_MINIMIZE counts too) or hidden, a popup appears only if updates or news are
// non-zero. Otherwise nothing is shown at all.
TEST(SearchResultTest, BoxWhileShownPopupOnlyWithNewsWhileHiddenOrMinimised)
{
    const struct {
        bool hidden;
        UINT showCommand;
        int updates;
        int news;
        EResultDisplay display;
    } rows[] = {
        { false, SW_SHOWNORMAL, 0, 0, RESULT_BOX },
        { false, SW_SHOWMAXIMIZED, 2, 0, RESULT_BOX },
        { false, SW_SHOWMINIMIZED, 1, 0, RESULT_POPUP },
        { false, SW_MINIMIZE, 0, 1, RESULT_POPUP },
        { false, SW_SHOWMINIMIZED, 0, 0, RESULT_NOWHERE },
        { true, SW_SHOWNORMAL, 1, 0, RESULT_POPUP },
        { true, SW_SHOWNORMAL, 0, 0, RESULT_NOWHERE },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(
            testing::Message() << row.hidden << " " << row.showCommand << " " << row.updates << " " << row.news);
        // showCommand is the window's show state, so SW_SHOWMAXIMIZED still counts as shown.
        EXPECT_EQ(row.display, DecideResultDisplay(row.hidden, row.showCommand, row.updates, row.news));
    }
}

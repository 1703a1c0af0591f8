// Tab, Shift+Tab, F6 and Shift+F6 through the main window's places, and
// Ctrl+Tab through the lower pane's tabs.
#include <gtest/gtest.h>

#include "shell/frame/FocusOrder.h"

#include <cstring>

namespace {

const int R = FOCUS_RIBBON_SEARCH;
const int F = FOCUS_FILTER_BOX;
const int P = FOCUS_PAGE;
const int T = FOCUS_DETAIL_TABS;
const int D = FOCUS_DETAIL_PAGE;
const int N = FOCUS_NOWHERE;

// The places shown, by their letters: "RFPTD" is the installed-programs page
// with the lower row and the ribbon's search box.
SFocusContext Context(const char* shown, int focus)
{
    SFocusContext context;
    context.focus = focus;
    const char* const letters = "RFPTD";
    for (int place = 0; place < FOCUS_PLACE_COUNT; ++place)
        context.shown[place] = std::strchr(shown, letters[place]) != nullptr;
    return context;
}

} // namespace

TEST(FocusOrderTest, PlacesInReadingOrderAndPanes)
{
    const EKeyboardMove tab = KEYMOVE_NEXT;
    const EKeyboardMove backTab = KEYMOVE_PREVIOUS;
    const EKeyboardMove f6 = KEYMOVE_NEXT_PANE;
    const EKeyboardMove shiftF6 = KEYMOVE_PREVIOUS_PANE;
    const struct {
        const char* name;
        const char* shown;
        int focus;
        EKeyboardMove move;
        int expected;
    } rows[] = {
        // The installed-programs page: every place, Tab down the window and round again.
        { "list, Tab", "RFPTD", P, tab, T },
        { "tab row, Tab", "RFPTD", T, tab, D },
        { "details page, Tab wraps to the top", "RFPTD", D, tab, R },
        { "ribbon's search box, Tab", "RFPTD", R, tab, F },
        { "filter box, Tab", "RFPTD", F, tab, P },
        { "list, Shift+Tab", "RFPTD", P, backTab, F },
        { "filter box, Shift+Tab", "RFPTD", F, backTab, R },
        { "ribbon's search box, Shift+Tab wraps to the bottom", "RFPTD", R, backTab, D },
        { "details page, Shift+Tab", "RFPTD", D, backTab, T },
        { "nowhere, Tab", "RFPTD", N, tab, R },
        { "nowhere, Shift+Tab", "RFPTD", N, backTab, D },
        { "list, F6", "RFPTD", P, f6, T },
        { "filter box, F6", "RFPTD", F, f6, T },
        { "tab row, F6", "RFPTD", T, f6, R },
        { "details page, F6", "RFPTD", D, f6, R },
        { "ribbon, F6 lands on the list", "RFPTD", R, f6, P },
        { "list, Shift+F6", "RFPTD", P, shiftF6, R },
        { "ribbon, Shift+F6", "RFPTD", R, shiftF6, T },
        { "details page, Shift+F6", "RFPTD", D, shiftF6, P },
        { "nowhere, F6", "RFPTD", N, f6, P },
        { "nowhere, Shift+F6", "RFPTD", N, shiftF6, T },
        // The start page: no filter box, no lower row.
        { "start page, Tab", "RP", P, tab, R },
        { "start page, Shift+Tab", "RP", P, backTab, R },
        { "start page, F6", "RP", P, f6, R },
        { "start page's ribbon, F6", "RP", R, f6, P },
        // The cleaner: its tab has no search box; the list alone keeps the focus.
        { "cleaner, Tab", "P", P, tab, P },
        { "cleaner, Shift+F6", "P", P, shiftF6, P },
        // An imported list: no filter box.
        { "import list, Shift+Tab", "RPTD", P, backTab, R },
        { "import list's ribbon, Tab", "RPTD", R, tab, P },
        // The ribbon minimised (its search box hidden).
        { "minimised ribbon, details page, Tab", "FPTD", D, tab, F },
        { "minimised ribbon, tab row, F6", "FPTD", T, f6, P },
        { "minimised ribbon, filter box, Shift+F6", "FPTD", F, shiftF6, T },
        // A lower pane whose page cannot take the focus.
        { "no details page, tab row, Tab", "RFPT", T, tab, R },
        { "no details page, Shift+F6 from the ribbon", "RFPT", R, shiftF6, T },
        // Nothing to go to; Ctrl+Tab is no place move.
        { "nothing shown", "", P, tab, N },
        { "nothing shown, F6", "", N, f6, N },
        { "Ctrl+Tab", "RFPTD", P, KEYMOVE_NEXT_TAB, N },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, NextFocusPlace(Context(row.shown, row.focus), row.move));
    }
}

TEST(FocusOrderTest, KeysAndTheirMoves)
{
    const struct {
        const char* name;
        WORD key;
        BYTE modifiers;
        EKeyboardMove move;
    } rows[] = {
        { "Tab", VK_TAB, 0, KEYMOVE_NEXT },
        { "Shift+Tab", VK_TAB, FSHIFT, KEYMOVE_PREVIOUS },
        { "Ctrl+Tab", VK_TAB, FCONTROL, KEYMOVE_NEXT_TAB },
        { "Ctrl+Shift+Tab", VK_TAB, FCONTROL | FSHIFT, KEYMOVE_PREVIOUS_TAB },
        { "Alt+Tab", VK_TAB, FALT, KEYMOVE_NONE },
        { "F6", VK_F6, 0, KEYMOVE_NEXT_PANE },
        { "Shift+F6", VK_F6, FSHIFT, KEYMOVE_PREVIOUS_PANE },
        { "Ctrl+F6", VK_F6, FCONTROL, KEYMOVE_NONE },
        { "Alt+F6", VK_F6, FALT, KEYMOVE_NONE },
        { "F5", VK_F5, 0, KEYMOVE_NONE },
        { "Ctrl+Page Down", VK_NEXT, FCONTROL, KEYMOVE_NONE },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.move, KeyboardMoveOf(row.key, row.modifiers));
    }
    EXPECT_TRUE(IsPaneMove(KEYMOVE_NEXT_PANE));
    EXPECT_TRUE(IsPaneMove(KEYMOVE_PREVIOUS_PANE));
    EXPECT_FALSE(IsPaneMove(KEYMOVE_NEXT));
}

TEST(FocusOrderTest, CtrlTabWrapsThroughTheTabs)
{
    const struct {
        int selected;
        int count;
        bool backwards;
        int expected;
    } rows[] = {
        { 0, 2, false, 1 },
        { 1, 2, false, 0 },
        { 0, 2, true, 1 },
        { 2, 3, true, 1 },
        { 0, 1, false, 0 },
        { -1, 2, false, 0 },
        { -1, 2, true, 1 },
        { 0, 0, false, -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.selected << " of " << row.count << (row.backwards ? " back" : ""));
        EXPECT_EQ(row.expected, NextTabIndex(row.selected, row.count, row.backwards));
    }
}

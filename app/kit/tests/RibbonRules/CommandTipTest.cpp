// A command's tooltip laid out without a window: the title over the
// description's lines, wrapped at the tip's width, and the size that holds
// every line.
#include "kit/controls/CommandTip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Six pixels a character, seven in the bold title.
int Width(const std::wstring& text, bool bold) { return static_cast<int>(text.size()) * (bold ? 7 : 6); }

// In every case the width is the widest line plus two paddings. The height is padding, title, gap,
// lines and padding; title and gap drop out without a title, and gap and lines drop out without
// lines.
kit::CommandTipMetrics Metrics()
{
    kit::CommandTipMetrics metrics;
    metrics.maxWidth = 180; // 30 characters
    metrics.padding = 4;
    metrics.gap = 2;
    metrics.titleHeight = 14;
    metrics.lineHeight = 13;
    return metrics;
}

// In "three lines" the widest line, "Scans your computer for", has 23 characters: 138 + 8 = 146
// wide. Adding "installed" would need 33 characters, more than 30, so it wraps. The height is 4 +
// 14 + 2 + 39 + 4 = 63. A description equal to the title, ignoring case and a trailing ellipsis,
// shows no lines. A 49-character word keeps a line of its own and widens the tip past maxWidth.
TEST(CommandTipTest, TheTitleStandsOverEveryLineOfTheDescriptionAndTheSizeHoldsThemAll)
{
    struct SCase {
        const char* what;
        const wchar_t* title;
        const wchar_t* description;
        std::vector<std::wstring> lines;
        SIZE size;
    } cases[] = {
        { "three lines", L"Search for updates", L"Scans your computer for installed programs and possible updates",
            { L"Scans your computer for", L"installed programs and", L"possible updates" },
            { 23 * 6 + 8, 4 + 14 + 2 + 3 * 13 + 4 } },
        { "two lines", L"Columns", L"Shows or hides the table columns", { L"Shows or hides the table", L"columns" },
            { 24 * 6 + 8, 4 + 14 + 2 + 2 * 13 + 4 } },
        { "a title wider than the lines", L"Search for unreferenced entries", L"Finds them", { L"Finds them" },
            { 31 * 7 + 8, 4 + 14 + 2 + 13 + 4 } },
        { "the description repeats the title", L"About Quellbrook", L"About Quellbrook", {},
            { 16 * 7 + 8, 4 + 14 + 4 } },
        { "the same words but for case and an ellipsis", L"Customize...", L"customize", {},
            { 12 * 7 + 8, 4 + 14 + 4 } },
        { "no title", L"", L"Searches for programs", { L"Searches for programs" }, { 21 * 6 + 8, 4 + 13 + 4 } },
        { "a word wider than the tip stands alone", L"Link",
            L"Opens https://www.example.invalid/a/long/path/to/a/page now",
            { L"Opens", L"https://www.example.invalid/a/long/path/to/a/page", L"now" },
            { 49 * 6 + 8, 4 + 14 + 2 + 3 * 13 + 4 } },
        { "line breaks are kept", L"Two", L"first\nsecond", { L"first", L"second" },
            { 6 * 6 + 8, 4 + 14 + 2 + 2 * 13 + 4 } },
        { "nothing to show", L"", L"", {}, { 0, 0 } },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const kit::CommandTipLayout layout = kit::LayoutCommandTip(c.title, c.description, Metrics(), Width);
        EXPECT_EQ(std::wstring(c.title), layout.title);
        EXPECT_EQ(c.lines, layout.lines);
        EXPECT_EQ(c.size.cx, layout.size.cx);
        EXPECT_EQ(c.size.cy, layout.size.cy);
        // With nothing to show the size is zero, and there are no positions to check.
        if (layout.size.cy == 0)
            continue;
        // Nothing above the title but the padding; the last line ends a padding above the bottom.
        EXPECT_EQ(4, layout.title.empty() ? layout.linesTop : layout.titleTop);
        EXPECT_EQ(layout.size.cy - 4, layout.linesTop + static_cast<int>(layout.lines.size()) * 13);
    }
}

} // namespace

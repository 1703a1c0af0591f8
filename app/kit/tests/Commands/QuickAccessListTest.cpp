// The quick access toolbar's commands: each known command once, in the
// user's order, and the saved form read back.
#include "kit/frame/QuickAccessList.h"

#include <gtest/gtest.h>

namespace {

const UINT kExport = 32786;
const UINT kUninstall = 32808;
const UINT kStatusBar = 59393;

// Every list knows the same three commands; only these can be added, so 40000 serves as an unknown
// command throughout.
kit::QuickAccessList MakeList() { return kit::QuickAccessList({ kExport, kUninstall, kStatusBar }); }

TEST(QuickAccessListTest, AddRemoveMoveAndResetKeepEachKnownCommandOnce)
{
    // The steps run in order on one list, so each row's expected list carries over everything the
    // rows before it did.
    enum Op { Add, Remove, Up, Down, Reset };
    const struct {
        const char* name;
        Op op;
        UINT command;
        bool done;
        std::vector<UINT> after;
    } steps[] = {
        { "add", Add, kExport, true, { kExport } },
        { "add twice", Add, kExport, false, { kExport } },
        { "add an unknown command", Add, 40000, false, { kExport } },
        { "add more", Add, kUninstall, true, { kExport, kUninstall } },
        { "and more", Add, kStatusBar, true, { kExport, kUninstall, kStatusBar } },
        { "move up", Up, kStatusBar, true, { kExport, kStatusBar, kUninstall } },
        { "the first cannot move up", Up, kExport, false, { kExport, kStatusBar, kUninstall } },
        { "the last cannot move down", Down, kUninstall, false, { kExport, kStatusBar, kUninstall } },
        { "move down", Down, kExport, true, { kStatusBar, kExport, kUninstall } },
        { "move what is not there", Down, 40000, false, { kStatusBar, kExport, kUninstall } },
        { "remove", Remove, kExport, true, { kStatusBar, kUninstall } },
        { "remove again", Remove, kExport, false, { kStatusBar, kUninstall } },
        { "reset", Reset, 0, true, {} },
    };
    kit::QuickAccessList list = MakeList();
    // A new list starts empty even though it knows three commands.
    EXPECT_TRUE(list.Commands().empty());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Reset returns nothing, so done stays true here and the reset row expects true.
        bool done = true;
        switch (step.op) {
        case Add:
            done = list.Add(step.command);
            break;
        case Remove:
            done = list.Remove(step.command);
            break;
        case Up:
            // Moving by -1 swaps a command with the one before it; the first command cannot move,
            // so the call returns false and leaves the order as it was.
            done = list.Move(step.command, -1);
            break;
        case Down:
            done = list.Move(step.command, 1);
            break;
        case Reset:
            list.Reset();
            break;
        }
        EXPECT_EQ(step.done, done);
        EXPECT_EQ(step.after, list.Commands());
    }
}

TEST(QuickAccessListTest, TheSavedFormReadsBackAndDropsWhatItCannotTake)
{
    kit::QuickAccessList list = MakeList();
    list.Add(kStatusBar);
    list.Add(kExport);
    // The saved form is the ids in list order, in decimal and comma separated: kStatusBar first
    // because it was added first.
    EXPECT_EQ(L"59393,32786", list.Save());
    kit::QuickAccessList readBack = MakeList();
    // Load replaces the whole list, so this kUninstall must be gone after loading.
    readBack.Add(kUninstall); // replaced by what was saved
    EXPECT_TRUE(readBack.Load(list.Save()).empty());
    EXPECT_EQ(list.Commands(), readBack.Commands());

    // The bad entries are dropped and the good ones keep their order. The empty entry between
    // commas gives no report, and the second 32786 is reported as given twice.
    const std::vector<std::wstring> dropped = readBack.Load(L"32786,abc,40000,,32786,0,99999,-5,32808");
    EXPECT_EQ((std::vector<UINT> { kExport, kUninstall }), readBack.Commands());
    const struct {
        const wchar_t* entry;
        const wchar_t* reason;
    } expected[] = {
        { L"abc", L"not a command id" },
        { L"40000", L"no such command" },
        { L"32786", L"given twice" },
        { L"0", L"not a command id" },
        { L"99999", L"not a command id" },
        { L"-5", L"not a command id" },
    };
    // Reports come in the order of the entries, one for each dropped entry.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), dropped.size());
    for (size_t i = 0; i < dropped.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(dropped[i]));
        // Each report must quote its entry in double quotes and contain the reason; the rest of
        // its wording is not checked.
        EXPECT_NE(std::wstring::npos, dropped[i].find(L"\"" + std::wstring(expected[i].entry) + L"\""));
        EXPECT_NE(std::wstring::npos, dropped[i].find(expected[i].reason));
    }

    // An empty string clears the list and reports nothing.
    EXPECT_TRUE(readBack.Load(L"").empty());
    EXPECT_TRUE(readBack.Commands().empty());
}

} // namespace

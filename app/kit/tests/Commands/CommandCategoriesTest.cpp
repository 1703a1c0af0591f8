// Commands grouped by the pop-ups of a menu bar.
#include "kit/frame/CommandCategories.h"

#include "kit/window/Gdi.h"

#include <gtest/gtest.h>

namespace {

// The File pop-up shows that the separator adds no command and that the "\tAlt+F4" key name is cut
// from the text. The View pop-up shows that the nested "Display filter" pop-up makes no category
// of its own: its commands 200 and 201 join View at the sub-menu's place, between 202 and 203.
TEST(CommandCategoriesTest, EachPopupOfTheBarIsACategoryWithItsCommandsInMenuOrder)
{
    kit::ScopedMenu bar(CreateMenu());
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 100, L"&Settings...");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, 101, L"E&xit\tAlt+F4");
    HMENU view = CreatePopupMenu();
    HMENU filter = CreatePopupMenu();
    AppendMenuW(filter, MF_STRING, 200, L"&Current");
    AppendMenuW(filter, MF_STRING, 201, L"&Old");
    AppendMenuW(view, MF_STRING, 202, L"&Start page");
    AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(filter), L"&Display filter");
    AppendMenuW(view, MF_STRING, 203, L"Status &bar");
    AppendMenuW(bar.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar.Get(), MF_STRING, 300, L"&Direct"); // a command on the bar itself is no category
    AppendMenuW(bar.Get(), MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");

    const std::vector<kit::CommandCategory> categories = kit::CategoriesOfMenu(bar.Get());
    ASSERT_EQ(2u, categories.size());
    EXPECT_EQ(L"File", categories[0].name);
    EXPECT_EQ(L"View", categories[1].name);
    const struct {
        size_t category;
        std::vector<UINT> ids;
        std::vector<std::wstring> texts;
    } expected[] = {
        { 0, { 100, 101 }, { L"Settings...", L"Exit" } },
        { 1, { 202, 200, 201, 203 }, { L"Start page", L"Current", L"Old", L"Status bar" } },
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.category);
        std::vector<UINT> ids;
        std::vector<std::wstring> texts;
        for (const kit::CommandItem& command : categories[row.category].commands) {
            ids.push_back(command.id);
            texts.push_back(command.text);
        }
        EXPECT_EQ(row.ids, ids);
        EXPECT_EQ(row.texts, texts);
    }
    // CommandsOf gathers the ids of every category into one set, so 300, which sits on the bar
    // itself, is absent.
    EXPECT_EQ((std::set<UINT> { 100, 101, 200, 201, 202, 203 }), kit::CommandsOf(categories));
    // A null menu gives an empty list rather than a failure.
    EXPECT_TRUE(kit::CategoriesOfMenu(nullptr).empty());
}

TEST(CommandCategoriesTest, PlainTextsLoseTheirMarksAndKeyNames)
{
    // A doubled "&&" becomes one "&" and everything from the tab on is dropped. A lone "&" has no
    // letter to mark, so it stays as text.
    const struct {
        const wchar_t* text;
        const wchar_t* plain;
    } rows[] = {
        { L"&Help topics\tF1", L"Help topics" },
        { L"Save && close", L"Save & close" },
        { L"Status &bar", L"Status bar" },
        { L"", L"" },
        { L"&", L"&" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(row.plain, kit::PlainMenuText(row.text));
    }
}

// A name shown in a menu keeps every "&" as text: back to plain, it is the name.
TEST(CommandCategoriesTest, LiteralTextsKeepTheirAmpersands)
{
    const struct {
        const wchar_t* name;
        const wchar_t* menu;
    } rows[] = {
        { L"Kids & Guests", L"Kids && Guests" },
        { L"&&", L"&&&&" },
        { L"Plain", L"Plain" },
        { L"", L"" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.name)));
        EXPECT_EQ(row.menu, kit::LiteralMenuText(row.name));
        EXPECT_EQ(row.name, kit::PlainMenuText(kit::LiteralMenuText(row.name)));
    }
}

} // namespace

// The resource chain with the accepted "de" library, a refused one and none.
#include "kit/app/ResourceChain.h"

#include "LanguageFixture.h"
#include "TestIds.h"
#include "foundation/MessageSink.h"
#include "foundation/ResourceModule.h"
#include "kit/controls/Menu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The required version for the "de" library; with 1963 in place of 1962 that library is refused.
const SPackedVersion kRequired = MakePackedVersion(15, 0, 1962, 0);

// Reads a menu item's text by its command id, at most 63 characters.
std::wstring MenuText(HMENU menu, UINT id)
{
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, id, text, 64, MF_BYCOMMAND);
    return text;
}

class ResourceChainTest : public testing::Test {
protected:
    // Frees any library, so each test starts with the program's resources alone.
    void TearDown() override { kit::ResourceChain::FreeLanguageLibrary(); }
};

TEST_F(ResourceChainTest, TheAcceptedLibraryComesFirstAndTheProgramFillsItsGaps)
{
    const CQlbResult loaded = kit::ResourceChain::LoadLanguageLibrary(TestLibraryPath(L"de"), kRequired);
    ASSERT_TRUE(loaded.m_bOk) << loaded.GetText();
    const HMODULE library = kit::ResourceChain::LanguageLibrary();
    ASSERT_NE(nullptr, library);
    EXPECT_EQ(library, GetResourceModule());

    // String returns the library's text unformatted; Format fills in the %i afterwards.
    EXPECT_EQ(L"Installierte Programme: %i", kit::ResourceChain::String(IDS_COUNT));
    EXPECT_EQ(L"Installierte Programme: %i", LoadResString(IDS_COUNT));
    // An id the library lacks falls through to the program's English string.
    EXPECT_EQ(L"Only in English", kit::ResourceChain::String(IDS_ENGLISH_ONLY));
    EXPECT_EQ(L"Installierte Programme: 12", kit::ResourceChain::Format(IDS_COUNT, 12));
    // The translation swaps its conversions: the English format is used.
    EXPECT_EQ(L"list.qpl of 3", kit::ResourceChain::Format(IDS_SWAPPED, L"list.qpl", 3));
    const kit::ResourceChain::PromptText prompt = kit::ResourceChain::Prompt(IDS_PROMPT);
    EXPECT_EQ(L"Zeigt die Liste", prompt.description);
    EXPECT_EQ(L"Liste", prompt.caption);

    EXPECT_EQ(library, kit::ResourceChain::DialogModule(IDD_NAME));
    // An id that no module in the chain holds gives null.
    EXPECT_EQ(nullptr, kit::ResourceChain::DialogModule(IDD_NAME + 50));
    kit::Menu menu;
    ASSERT_TRUE(menu.Load(IDM_CONTEXT));
    EXPECT_EQ(L"Oeffnen", MenuText(menu.SubMenu(0), ID_OPEN));

    kit::ResourceChain::FreeLanguageLibrary();
    EXPECT_EQ(nullptr, kit::ResourceChain::LanguageLibrary());
    // Once the library is freed, the program module serves strings, dialogs and menus again.
    EXPECT_EQ(kit::ResourceChain::Program(), GetResourceModule());
    EXPECT_EQ(L"Installed programs: 12", kit::ResourceChain::Format(IDS_COUNT, 12));
    EXPECT_EQ(kit::ResourceChain::Program(), kit::ResourceChain::DialogModule(IDD_NAME));
    ASSERT_TRUE(menu.Load(IDM_CONTEXT));
    EXPECT_EQ(L"Open", MenuText(menu.SubMenu(0), ID_OPEN));
}

TEST_F(ResourceChainTest, ARefusedLibraryLeavesTheChainAsItWas)
{
    struct Case {
        const char* name;
        std::wstring path;
        SPackedVersion required;
    } cases[] = {
        { "another version", TestLibraryPath(L"refused"), kRequired },
        { "another required version", TestLibraryPath(L"de"), MakePackedVersion(15, 0, 1963, 0) },
        { "missing file", TestLibraryPath(L"missing"), kRequired },
        { "relative path", L"fixtures\\kitlang\\de\\qlbrs.dll", kRequired },
    };
    // Each refusal must leave no library loaded and the strings coming from the program.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CQlbResult loaded = kit::ResourceChain::LoadLanguageLibrary(c.path, c.required);
        EXPECT_FALSE(loaded.m_bOk);
        EXPECT_EQ(nullptr, kit::ResourceChain::LanguageLibrary());
        EXPECT_EQ(L"Installed programs: %i", kit::ResourceChain::String(IDS_COUNT));
    }
    // A refusal while a library is loaded keeps that library.
    ASSERT_TRUE(kit::ResourceChain::LoadLanguageLibrary(TestLibraryPath(L"de"), kRequired).m_bOk);
    EXPECT_FALSE(kit::ResourceChain::LoadLanguageLibrary(TestLibraryPath(L"refused"), kRequired).m_bOk);
    // The library's string still answers, so the refusal kept the library that was already loaded.
    EXPECT_EQ(L"Zeigt die Liste\nListe", kit::ResourceChain::String(IDS_PROMPT));
}

TEST_F(ResourceChainTest, AMissingStringIsReportedByMakeStrResource)
{
    std::vector<std::wstring> boxes;
    // The sink records message boxes instead of showing them and answers IDOK; the previous sink
    // is put back before the check.
    const MessageBoxSink previous = SetAppMessageBoxSink([&](const std::wstring& text, const std::wstring&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    EXPECT_EQ(L"", kit::ResourceChain::MakeStrResource(IDS_MISSING));
    // A found id reports nothing, so the single recorded text comes from the missing id.
    EXPECT_EQ(L"Installed programs: %i", kit::ResourceChain::MakeStrResource(IDS_COUNT));
    SetAppMessageBoxSink(previous);
    EXPECT_EQ(std::vector<std::wstring> { L"MAKESTRRESOURCE called with wrong ID" }, boxes);
}

} // namespace

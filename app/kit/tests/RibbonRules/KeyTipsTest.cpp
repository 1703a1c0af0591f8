// Key tip letters: unique on their level, from the captions' mnemonics first.
#include "kit/controls/KeyTips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Tips = std::vector<std::wstring>;

// Each tip is upper case. It is the caption's mnemonic after a single "&" when free, otherwise a
// free first letter of a word, otherwise any other free letter or digit. A mnemonic is held even
// for a later caption: "Purchase" gets U because "&Programs" holds P. Captions with no usable
// character take free letters, here B and C, since "&A" holds A.
TEST(KeyTipsTest, MnemonicsFirstThenLettersOfTheCaption)
{
    const struct {
        const char* what;
        std::vector<std::wstring> captions;
        Tips tips;
    } rows[] = {
        { "the tab row", { L"&File", L"&Start page", L"&Programs", L"&Import", L"&Cleaner", L"&Help" },
            { L"F", L"S", L"P", L"I", L"C", L"H" } },
        { "a taken mnemonic goes to another letter of the caption",
            { L"&Search for updates", L"Refresh news", L"&Stop", L"History" }, { L"S", L"R", L"T", L"H" } },
        { "first letters of words before other letters", { L"Direct download", L"Download", L"More Information" },
            { L"D", L"O", L"M" } },
        { "a later mnemonic wins over an earlier caption's first letter", { L"Purchase", L"&Programs" },
            { L"U", L"P" } },
        { "lower case and digits", { L"&news", L"2 columns" }, { L"N", L"2" } },
        { "&& is no mnemonic", { L"Tom && &Jerry", L"&&Co" }, { L"J", L"C" } },
        { "captions without letters take free ones", { L"", L"--", L"&A" }, { L"B", L"C", L"A" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.tips, kit::AssignKeyTips(row.captions));
    }
}

TEST(KeyTipsTest, BeyondThirtySixCaptionsTipsGetASecondCharacterAndStayUnambiguous)
{
    // Forty identical captions run out of single characters, so later tips need a second one.
    const std::vector<std::wstring> captions(40, L"x");
    const Tips tips = kit::AssignKeyTips(captions);
    ASSERT_EQ(40u, tips.size());
    EXPECT_EQ(L"X", tips[0]);
    std::set<std::wstring> seen;
    for (size_t i = 0; i < tips.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(tips[i].empty());
        EXPECT_TRUE(seen.insert(tips[i]).second) << "twice: " << testing::PrintToString(tips[i]);
        for (size_t k = 0; k < tips.size(); ++k) {
            if (k != i && tips[k].size() > tips[i].size()) {
                // A find result of 0 would mean tips[i] is the start of a longer tip, so typing it
                // could not pick one tip.
                EXPECT_NE(0u, tips[k].find(tips[i])) << "prefix of another tip";
            }
        }
    }
    // The last single character's owner shares it with the four left over.
    EXPECT_EQ((Tips { L"91", L"92", L"93", L"94", L"95" }), Tips(tips.end() - 5, tips.end()));
}

// Matching ignores case: "s" finds "S" at index 0. "9" starts two tips and equals none, so partial
// is set and exact stays -1. "93" and the empty string match nothing.
TEST(KeyTipsTest, TypedCharactersMatchATipOrTheStartOfOne)
{
    const Tips tips { L"S", L"91", L"92" };
    const struct {
        const wchar_t* typed;
        int exact;
        bool partial;
    } rows[] = {
        { L"s", 0, false },
        { L"9", -1, true },
        { L"92", 2, false },
        { L"93", -1, false },
        { L"Q", -1, false },
        { L"", -1, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.typed)));
        const kit::KeyTipMatch match = kit::MatchKeyTips(tips, row.typed);
        EXPECT_EQ(row.exact, match.exact);
        EXPECT_EQ(row.partial, match.partial);
    }
    // MnemonicOf finds "&F" after a leading newline. It gives 0 when there is no "&" or when "&"
    // ends the caption.
    EXPECT_EQ(L'F', kit::MnemonicOf(L"\n&File"));
    EXPECT_EQ(0, kit::MnemonicOf(L"Close"));
    EXPECT_EQ(0, kit::MnemonicOf(L"Trailing&"));
}

} // namespace

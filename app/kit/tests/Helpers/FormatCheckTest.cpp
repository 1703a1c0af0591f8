// A translated format must consume the same arguments as the English one.
#include "kit/app/FormatCheck.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatCheckTest, ConversionsOfTranslationAndOriginalAreCompared)
{
    struct Case {
        const wchar_t* translated;
        const wchar_t* english;
        bool match;
    } cases[] = {
        { L"Installierte Programme: %i", L"Installed programs: %i", true }, { L"%d Elemente", L"%i items", true },
        { L"%5.2f %-10s", L"%f %s", true }, { L"%I64d %ls", L"%lld %s", true },
        { L"100 %% fertig", L"100%% done", true }, { L"Kein Text", L"No text", true },
        { L"%s", L"%i", false }, // a number read as a string
        { L"%s %s", L"%s", false }, // one argument too many
        { L"%s", L"%s %s", false }, // one too few
        { L"%s: %i", L"%i: %s", false }, // swapped order
        { L"%*d", L"%d", false }, // a width taken from the arguments
        { L"%I64d", L"%d", false }, // 64 bits read from a 32-bit argument
        { L"%n%s", L"%s", false }, // writes through an argument
        { L"Ende %", L"End", false }, // unfinished conversion
        { L"%y", L"%i", false }, // unknown conversion
        { L"%hs", L"%s", false }, // narrow string instead of wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "translated: " << testing::PrintToString(std::wstring(c.translated)));
        EXPECT_EQ(c.match, kit::FormatConversionsMatch(c.translated, c.english));
    }
}

} // namespace
